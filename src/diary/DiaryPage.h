#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class AttributesPanel;
class CalendarBar;
class DayEditor;
class DayPicturePanel;
class DayTextEdit;
class EditorCommands;
class EditorOptionsPage;
class FormattingBar;
class DiaryDatabase;
class DiaryShortcuts;
class Session;
class EntryLists;
class IconSets;
class Preferences;
class QAbstractButton;
class QBoxLayout;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class SearchTab;
class Spelling;

// The Diary page pnlDiary: on one side pnlCalendar (the calendar bar, the tabs with the
// ratings, the month's entries and the favourites, and the picture of the day); on the
// other the day's title memDayTitle over its text redDayText, with the command column
// pnlEditButtons beside the text. The page wires its parts and owns its keyboard commands.
class DiaryPage : public QWidget
{
    Q_OBJECT
public:
    enum Side { Left = 0, Right = 1 };

    // The picture of the day keeps its work file in dataFolder.
    DiaryPage(DiaryDatabase& database, const Session& session, IconSets& iconSets, const QString& dataFolder,
              QWidget* parent);
    ~DiaryPage() override;

    DayEditor& editor() const { return *m_editor; }
    EntryLists& entryLists() const { return *m_entryLists; }
    CalendarBar* calendarBar() const { return m_calendarBar; }
    DiaryShortcuts* shortcuts() const { return m_shortcuts; }
    AttributesPanel* attributesPanel() const { return m_attributes; }
    DayPicturePanel* dayPicturePanel() const { return m_dayPicture; }
    QPlainTextEdit* dayTitle() const { return m_dayTitle; }
    QTextEdit* dayText() const;
    FormattingBar* formattingBar() const { return m_formattingBar; }
    EditorOptionsPage* editorOptions() const { return m_editorOptions; }
    EditorCommands* commands() const { return m_commands; }
    QListWidget* entryList() const { return m_entryList; }
    QListWidget* bookmarks() const { return m_bookmarks; }
    // The tabs under the calendar; the search adds its own.
    QTabWidget* listTabs() const { return m_tabs; }
    SearchTab* searchTab() const { return m_searchTab; }
    Spelling* spelling() const { return m_spelling; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* printPreviewButton() const { return m_printPreview; }

    // The page shows the settings of `preferences` from now on and keeps the editor options,
    // edited on its own options page, and the formatting bar's height there.
    void followPreferences(Preferences& preferences);
    // Options "Managment bar position": the calendar column on the left (0) or right (1).
    void setCalendarSide(int side);
    // The formatting bar goes between the title and the text.
    void insertAboveText(QWidget* bar);

    // After a login: the marks, the day, the month list and the favourites of the new user.
    void fillForUser();
    // The seven weekday names, Sunday first, of the default title.
    void setWeekDayNames(std::function<QStringList()> source);
    // Files dropped anywhere on the window; the editor takes the first .TXT or .RTF file.
    void dropFiles(const QList<QUrl>& urls);

    // True while the day's title, text, ratings or colour hold changes that are not stored.
    bool unsaved() const;
    // See DayEditor::offerToSave.
    void offerToSave();
    // Drops the changes (the user's account is gone).
    void clearUnsaved();

    // btnPrint and btnPrintPreview, and F7 and F8: offers to save a changed text (TextNotSaved),
    // then asks for the report of the calendar's day.
    void btnPrintPreviewClick(bool preview);

signals:
    void reportRequested(qint64 daySerial, bool preview);

private:
    void followSpellingChoice(Preferences& preferences);
    void addSearchAndPrint();
    QWidget* buildCalendarColumn(IconSets& iconSets, const QString& dataFolder);
    QWidget* buildAttributesTab(IconSets& iconSets);
    QWidget* buildFavouritesTab();
    QWidget* buildEditor();
    QWidget* buildEditButtons();
    void wireCommands();
    void wireCalendar();
    void wireShortcuts();
    QWidget* buildTextCommands(QWidget* parent);
    void wireTextCommands();
    void wireFormattingBar();
    void wireEditorOptions();
    // btnEditorOptionsClick and its way back.
    void showEditorOptions(bool shown);

    DiaryDatabase& m_database;
    const Session& m_session;
    QBoxLayout* m_layout = nullptr;
    QWidget* m_calendarColumn = nullptr;
    QWidget* m_editorColumn = nullptr;
    QVBoxLayout* m_editorLayout = nullptr;
    CalendarBar* m_calendarBar = nullptr;
    QTabWidget* m_tabs = nullptr;
    AttributesPanel* m_attributes = nullptr;
    QListWidget* m_entryList = nullptr;
    QListWidget* m_bookmarks = nullptr;
    QToolButton* m_delBookmark = nullptr;
    DayPicturePanel* m_dayPicture = nullptr;
    QPlainTextEdit* m_dayTitle = nullptr;
    DayTextEdit* m_dayText = nullptr;
    QStackedWidget* m_editorStack = nullptr;
    QWidget* m_dayEditorPanel = nullptr;
    FormattingBar* m_formattingBar = nullptr;
    EditorOptionsPage* m_editorOptions = nullptr;
    EditorCommands* m_commands = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_color = nullptr;
    QToolButton* m_addToFavourites = nullptr;
    DayEditor* m_editor = nullptr;
    EntryLists* m_entryLists = nullptr;
    DiaryShortcuts* m_shortcuts = nullptr;
    SearchTab* m_searchTab = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_printPreview = nullptr;
    Spelling* m_spelling = nullptr;
};
