#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <functional>
#include <utility>

class QTimer;
class Spelling;

// Underlines the misspelt words of a document with the red wave. Only how the text is shown
// changes: the document, its modified flag and its undo history stay as they are.
//
// Checking stays out of the way of the writer: a changed paragraph is checked at once (Qt
// hands only that one over), but a whole new document is not. Words the checker has not
// answered yet cost a dictionary look-up each; once a burst of marking has spent its share of
// time, the paragraphs left are only marked as far as the answers are known and are checked
// afterwards, a slice at a time, from the top of the part in view, between the events of the
// window.
class SpellingMarker : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    SpellingMarker(QTextDocument* document, Spelling* spelling);

    // Whether paragraphs in view are still waiting for their check.
    bool isPending() const;

    // The part of the text that is shown (first and last position). Qt lays out a large text a
    // page at a time while it is already shown; a mark on a paragraph it has not laid out yet
    // would make it lay out the whole text up to there at once (a second for a day of 200 KB).
    // So only the paragraphs in view and a screen around them are marked, the others when they
    // come into view: the text's view calls viewChanged() when it scrolls or changes size.
    void setView(std::function<std::pair<int, int>()> shownRange);
    void viewChanged();

    // How long one burst of marking may ask the dictionary, and one later slice take.
    static constexpr int BurstMilliseconds = 4;
    static constexpr int SliceMilliseconds = 8;
    static constexpr int MostShownLetters = 6000;
    static constexpr int WaitForLayoutMilliseconds = 20;

protected:
    void highlightBlock(const QString& text) override;

private:
    void markMisspellings(const QString& text);
    bool withinBurst();
    void checkSlice();
    void markAll();
    bool inView(const QTextBlock& block);
    std::pair<int, int> shownRange();
    bool mayMark(const QTextBlock& block);
    static bool isLaidOut(const QTextBlock& block);

    QPointer<Spelling> m_spelling;
    std::function<std::pair<int, int>()> m_shownRange;
    QTimer* m_slices = nullptr;
    QElapsedTimer m_burst;
    bool m_burstOpen = false;
    std::pair<int, int> m_shownRangeNow;
    bool m_shownRangeKnown = false;
};
