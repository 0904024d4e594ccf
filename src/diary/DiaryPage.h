#pragma once

#include <QWidget>

class AttributesPanel;
class CalendarBar;
class DayEditor;
class DayPicturePanel;
class DiaryDatabase;
class EntryLists;
class IconSets;
class QAbstractButton;
class QBoxLayout;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

// The Diary page pnlDiary: on one side pnlCalendar (the calendar bar, the tabs with the
// ratings, the month's entries and the favourites, and the picture of the day); on the
// other the day's title memDayTitle over its text redDayText, with the command column
// pnlEditButtons beside the text.
class DiaryPage : public QWidget
{
    Q_OBJECT
public:
    enum Side { Left = 0, Right = 1 };

    DiaryPage(DiaryDatabase& database, IconSets& iconSets, QWidget* parent);
    ~DiaryPage() override;

    DayEditor& editor() const { return *m_editor; }
    EntryLists& entryLists() const { return *m_entryLists; }
    CalendarBar* calendarBar() const { return m_calendarBar; }
    AttributesPanel* attributesPanel() const { return m_attributes; }
    DayPicturePanel* dayPicturePanel() const { return m_dayPicture; }
    QPlainTextEdit* dayTitle() const { return m_dayTitle; }
    QTextEdit* dayText() const { return m_dayText; }
    QListWidget* entryList() const { return m_entryList; }
    QListWidget* bookmarks() const { return m_bookmarks; }
    // The tabs under the calendar; the search adds its own.
    QTabWidget* listTabs() const { return m_tabs; }

    // Options "Managment bar position": the calendar column on the left (0) or right (1).
    void setCalendarSide(int side);
    // The formatting bar goes between the title and the text.
    void insertAboveText(QWidget* bar);

    // True while the day's title, text, ratings or colour hold changes that are not stored.
    bool unsaved() const;
    void clearUnsaved();

private:
    QWidget* buildCalendarColumn(IconSets& iconSets);
    QWidget* buildAttributesTab(IconSets& iconSets);
    QWidget* buildFavouritesTab();
    QWidget* buildEditor();
    QWidget* buildEditButtons();
    void wireCommands();

    DiaryDatabase& m_database;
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
    QTextEdit* m_dayText = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_color = nullptr;
    QToolButton* m_addToFavourites = nullptr;
    DayEditor* m_editor = nullptr;
    EntryLists* m_entryLists = nullptr;
};
