#pragma once

#include "exchange/DayFileReader.h"

#include <QDialog>

#include <functional>

class DiaryDatabase;
class IconSets;
class QButtonGroup;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The export of a span of days (FormExport): the format, then where to write it, then the
// work under a progress bar that can be cancelled.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    enum Format { Markdown, PlainText, Html, Pdf };
    // Writes the report of the span as a PDF file; false when it cannot.
    using PdfWriter = std::function<bool(const QString& file)>;

    ExportDialog(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end, const IconSets& iconSets,
                 PdfWriter pdfWriter, QWidget* parent);

    QComboBox* formatBox() const { return m_format; }
    QPushButton* startButton() const { return m_start; }

    void btnExportStartClick();

private:
    QString chooseTarget(Format format);
    bool mayWriteInto(const QString& target, Format format);
    void run(Format format, const QString& target);

    DiaryDatabase& m_database;
    qint64 m_userId;
    qint64 m_startDay;
    qint64 m_endDay;
    const IconSets& m_iconSets;
    PdfWriter m_pdfWriter;
    QComboBox* m_format = nullptr;
    QPushButton* m_start = nullptr;
};

// The import into the logged-in user's diary (FormImport): the source, a preview of the days
// it holds and of what could not be converted, the rule for days that have an entry already,
// then the import under a progress bar, all in one transaction.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    enum Source { DayFiles, Journal, RedNotebook, Almanah };

    ImportDialog(DiaryDatabase& database, qint64 userId, QWidget* parent);

    QComboBox* sourceBox() const { return m_source; }
    QPushButton* chooseButton() const { return m_choose; }
    QListWidget* preview() const { return m_preview; }
    QPlainTextEdit* problems() const { return m_problems; }
    QButtonGroup* conflictRule() const { return m_conflict; }
    QPushButton* startButton() const { return m_start; }

    void btnImportChooseClick();
    // Reads the chosen folder or file and shows what it holds.
    void readSource(const QString& path);
    void btnImportStartClick();

signals:
    // Days were stored: the pages that show them read them again.
    void imported();

private:
    QWidget* buildConflictGroup();
    void showPreview();

    DiaryDatabase& m_database;
    qint64 m_userId;
    DayFileReader::Reading m_reading;
    QComboBox* m_source = nullptr;
    QPushButton* m_choose = nullptr;
    QListWidget* m_preview = nullptr;
    QPlainTextEdit* m_problems = nullptr;
    QButtonGroup* m_conflict = nullptr;
    QPushButton* m_start = nullptr;
};
