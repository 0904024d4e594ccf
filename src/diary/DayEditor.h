#pragma once

#include "common/ColorValue.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class AttributesPanel;
class DraftFile;
struct DayDraft;
class CalendarBar;
class DayPicturePanel;
class DiaryDatabase;
class QAbstractButton;
class RowSet;
class Session;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;
class QTimer;

// What the day editor knows beyond its controls. The title, the body, the ratings and the
// picture of the day live in their controls; these values say which stored row they belong to.
struct DayEditorState
{
    qint64 daySerial = 0;                           // the day shown; a new row is stored under it
    qint64 entryId = 0;                             // T_DIARY.ID of the row shown, 0 while the day has none
    qint32 dayColor = ColorValue::WindowBackground; // the body's background as stored
    bool unsaved = false;                           // exactly the enabled state of btnSave
    bool dayColorChanged = false;                   // a colour was picked since the last save
    // The stored CONTENT of a day whose body cannot be shown (damaged, or too large): the
    // body stays empty and read-only, and the first save keeps these bytes in a recovery file.
    QByteArray unreadableContent;
};

// The life of one day's T_DIARY row in the editor: loading, noticing changes, asking
// before they are dropped, saving, deleting and the day colour.
//
// Changes are noticed on the document and the title themselves, not on key presses, so
// that paste, drag and drop, undo and input methods count as well; the editor's own loading
// never counts. Nothing but a load or a save clears `unsaved`: a mouse press in the body
// after a title or rating change keeps it.
//
// Each load gives the body a new QTextDocument: connect to the QTextEdit's signals, and take
// body->document() when it is needed rather than keeping it.
class DayEditor : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QPlainTextEdit* title = nullptr; // memDayTitle
        QTextEdit* body = nullptr;       // redDayText
        QAbstractButton* save = nullptr; // btnSave
        AttributesPanel* ratings = nullptr;
        DayPicturePanel* picture = nullptr;
        CalendarBar* calendarBar = nullptr;
    };

    // Recovery files of unreadable bodies are written to dataFolder.
    DayEditor(DiaryDatabase& database, const Session& session, const QString& dataFolder,
              const Controls& controls, QObject* parent);

    // A stored body larger than this is not shown: laying it out would hang the program.
    static constexpr qsizetype MaxShownBodyBytes = 20 * 1024 * 1024;

    const DayEditorState& state() const { return m_state; }
    bool unsaved() const { return m_state.unsaved; }
    // Formatting and editing commands report their changes here.
    void setUnsaved(bool unsaved);

    // Asks "DataNotSaved" while the day holds changes and stores them on Yes. Used before
    // the day is left: another day, the close of the window, the logout. A failing save
    // raises its error with the changes kept.
    void offerToSave();
    // Shows the calendar's date; offers to save the day being left first.
    void LoadDay();
    // Stores the editor's content under the day shown (update, or insert when it has no row).
    void SaveDay();
    // The Save command: save, reload, month list, calendar marks.
    void btnSaveClick();
    // The diary's content was replaced (a backup, the portable copy): the row shown may be gone
    // or belong to another day, so a save looks for the day's row again.
    void databaseReplaced() { m_state.entryId = 0; }
    // The Delete command: after "Are you sure?" the day's row and its favourite go.
    void btnDeleteClick();

    // Drafts: while the day holds changes, it is kept in the account's draft file (see
    // DraftFile) DraftDelayMs after the last change, so that a crash or a kill loses at
    // most those seconds of typing. The stored diary is never touched by a draft.
    static constexpr int DraftDelayMs = 3000;
    DraftFile draftFile() const;
    // Keeps the day at once when it holds changes (the window lost the focus, the desktop
    // session ends).
    void keepDraftNow();
    // After a login: a draft that an abnormal end left behind is offered back; Yes shows
    // its day with the draft's text as unsaved changes, No discards it.
    void offerDraft();
    // The changes were stored or dropped (also at a logout and a normal end): the draft goes.
    void dropDraft();
    // The day colour command.
    void btnColorClick();

    // The seven weekday names, Sunday first, as the Options page lists them.
    void setWeekDayNames(std::function<QStringList()> source);
    // The font and colour that new text of an empty body takes.
    void setDefaultFont(const QFont& font, const QColor& color);
    QFont defaultFont() const { return m_defaultFont; }
    // The background of a day without a colour of its own (the editor options' text field
    // colour). It is only shown: such a day still stores the window background.
    void setBaseColor(qint32 color);

    // The title a day shows while it has none: weekday name, ", ", short date.
    QString defaultTitle(const QDate& day) const;
    // What of a title box is stored: its first line.
    static QString firstLine(const QString& title);
    // The background of the body for a stored DAYCOLOR: only real colours (above 0) are
    // applied, everything else gives the window background.
    static qint32 shownDayColor(qint64 storedColor);

    // Files dropped on the window: the first one, when it is a .TXT or .RTF file, replaces
    // the body. It does not make the day unsaved by itself, but the body counts as modified
    // (a later press in the body enables Save).
    void dropFiles(const QList<QUrl>& urls);
    void replaceBodyWithText(const QString& text);
    void replaceBodyWithRtf(const QByteArray& rtf);

signals:
    // The Save command wants the month list rebuilt (after its reload, before the marks).
    void monthListNeeded();
    // A deleted entry took its favourite with it.
    void favouritesChanged();
    // The body was emptied and took the default font (the font boxes follow it).
    void bodyReset(const QFont& font);
    // A mouse button was pressed in the body (the font boxes take the selection's font).
    void bodyPressed();
    // The body shows a new document (each load brings one).
    void bodyInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Loading;
    class EmptyBodyUnlessShown;

    void resetEditor();
    void resetBody();
    std::unique_ptr<QTextDocument> newBodyDocument() const;
    void installBody(std::unique_ptr<QTextDocument> document);
    // tablesAsText: a table too large to lay out quickly was read as text.
    std::unique_ptr<QTextDocument> readBody(const QByteArray& rtf, bool& tablesAsText) const;
    void loadDroppedFile(const QString& path);
    // Returns true when a table too large to lay out quickly is shown as text.
    bool showBody(const QByteArray& rtf);
    // Fills the title, ratings and colour from the row; returns its body, null when it has
    // none or when it cannot be shown (the notice then says why).
    std::unique_ptr<QTextDocument> showStoredEntry(const RowSet& row, QString& notice);
    std::unique_ptr<QTextDocument> readStoredBody(const QByteArray& content, QString& notice);
    QString keepUnreadableContent();
    void storeRow(const QByteArray& rtf);
    void setDayColor(qint32 color);
    void paintBody(qint32 color);
    void noticeChange();
    qint64 lastEntryOfDay();
    DayDraft currentDraft() const;
    void showDraft(const DayDraft& draft);

    DiaryDatabase& m_database;
    const Session& m_session;
    QString m_dataFolder;
    Controls m_controls;
    DayEditorState m_state;
    std::function<QStringList()> m_weekDayNames;
    QFont m_defaultFont;
    QColor m_defaultColor = Qt::black;
    qint32 m_baseColor = ColorValue::WindowBackground;
    int m_loading = 0;
    QTimer* m_draftTimer = nullptr;
    bool m_draftFailureTold = false;
};
