#pragma once

#include <QWidget>

class DiaryDatabase;
class Session;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

// The Find tab tabSearch under the diary calendar: the years "from" and "to", the text, the
// start button, the progress bar and the result list lbxSearchResult, whose lines carry their
// entry's id; the Diary page opens the day of a clicked line.
class SearchTab : public QWidget
{
    Q_OBJECT
public:
    SearchTab(DiaryDatabase& database, const Session& session, QWidget* parent);

    void btnStartSearchClick();
    // After a login: no user sees the lines of another.
    void clearResults();

    QSpinBox* yearFrom() const { return m_yearFrom; }
    QSpinBox* yearTo() const { return m_yearTo; }
    QLineEdit* searchText() const { return m_text; }
    QPushButton* startButton() const { return m_start; }
    QProgressBar* progressBar() const { return m_progress; }
    QListWidget* results() const { return m_results; }

private:
    void buildControls();
    void showProgress(int percent);

    DiaryDatabase& m_database;
    const Session& m_session;
    QSpinBox* m_yearFrom = nullptr;
    QSpinBox* m_yearTo = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_start = nullptr;
    QProgressBar* m_progress = nullptr;
    QListWidget* m_results = nullptr;
};
