#pragma once

#include <QWidget>

class QTextEdit;

// The Diary page pnlDiary: the calendar bar and the day editor.
class DiaryPage : public QWidget
{
    Q_OBJECT
public:
    explicit DiaryPage(QWidget* parent);

    QTextEdit* dayText() const { return m_dayText; }

    // True while the day's title or text holds changes that are not stored.
    bool unsaved() const { return m_unsaved; }
    void clearUnsaved() { m_unsaved = false; }

private:
    QTextEdit* m_dayText;
    bool m_unsaved = false;
};
