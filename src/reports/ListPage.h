#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class DiaryDatabase;
class IconSets;
class ListGrid;
class QPushButton;
class QSpinBox;
class QTextDocument;
class QTextEdit;
class QLabel;
class QToolButton;
class Session;
class TNewCal;

// The List page pnlList: the entries of a span of days between two calendars, listed with
// their texts and rating pictures, and the printed report of such a span (or of one day of
// the Diary page), previewed in the desktop's RTF program or printed.
class ListPage : public QWidget
{
    Q_OBJECT
public:
    // The work files DiaryDay.rtf and DiaryReport.rtf handed to the word processor go to the
    // run's private work folder (PrivateFiles::workFolder), never into dataFolder.
    ListPage(DiaryDatabase& database, const Session& session, const IconSets& iconSets,
             const QString& dataFolder, QWidget* parent);

    TNewCal* calStart() const { return m_calStart; }
    TNewCal* calEnd() const { return m_calEnd; }
    QSpinBox* listYear() const { return m_listYear; }
    ListGrid* grid() const { return m_grid; }
    QPushButton* generateButton() const { return m_generate; }
    QToolButton* previewButton() const { return m_preview; }
    QToolButton* printButton() const { return m_print; }
    QTextDocument& reportDocument() const;

    // The twelve month names of the captions, January first.
    void setMonthNames(const QStringList& names);
    // The seven weekday names, Sunday first, whose first letters the list shows.
    void setWeekDayNames(std::function<QStringList()> source);
    // "Day", "Date" and "Content" from the language script, then the three set titles.
    void setColumnHeaders();

    void brnGenerateListClick();
    void sgrListDblClick();
    // btnPreviewList and btnPrintList: the report of the calendars' span as they stand now.
    void btnPrintListClick(bool preview);
    // The report of the user's entries from start to end (day serials): saved as DiaryReport.rtf
    // and opened, or printed on the default printer without a dialog.
    void BuildReport(qint64 start, qint64 end, bool preview);
    // After a login: one empty row and no print buttons, so no user sees the list of another.
    void resetList();
    // btnExportList: the export of the calendars' span as they stand now.
    void btnExportListClick();
    // The report of the user's entries from start to end written as a PDF file, without a
    // printer dialog; false when it cannot be written.
    bool writeReportPdf(qint64 start, qint64 end, const QString& file);
    QPushButton* exportButton() const { return m_export; }

private:
    QWidget* buildCalendarGroup(const QString& prefix, const QString& caption, TNewCal*& calendar,
                                QLabel*& monthCaption);
    QWidget* buildYearColumn();
    QWidget* buildResult();
    void showMonthCaptions();
    void speListYearChange(int year);
    void printReport();
    void offerPdfInstead(const QString& jobName);
    QString weekDayOf(const QDate& day) const;

    DiaryDatabase& m_database;
    const Session& m_session;
    const IconSets& m_iconSets;
    QString m_dataFolder;
    QStringList m_monthNames;
    std::function<QStringList()> m_weekDayNames;
    TNewCal* m_calStart = nullptr;
    TNewCal* m_calEnd = nullptr;
    QLabel* m_startMonth = nullptr; // the month shown; a caption, not a command
    QLabel* m_endMonth = nullptr;
    QSpinBox* m_listYear = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_export = nullptr;
    ListGrid* m_grid = nullptr;
    QToolButton* m_preview = nullptr;
    QToolButton* m_print = nullptr;
    QTextEdit* m_redPrint = nullptr;
};
