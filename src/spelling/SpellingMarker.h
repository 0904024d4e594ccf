#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QSyntaxHighlighter>

class QTimer;
class Spelling;

// Underlines the misspelt words of a document with the red wave. Only how the text is shown
// changes: the document, its modified flag and its undo history stay as they are.
//
// Checking stays out of the way of the writer: a changed paragraph is checked at once (Qt
// hands only that one over), but a whole new document is not. Words the checker has not
// answered yet cost a dictionary look-up each; once a burst of marking has spent its share of
// time, the paragraphs left are only marked as far as the answers are known and are checked
// afterwards, a slice at a time, from the top of the text, between the events of the window.
class SpellingMarker : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    SpellingMarker(QTextDocument* document, Spelling* spelling);

    // Whether paragraphs are still waiting for their check.
    bool isPending() const;

    // How long one burst of marking may ask the dictionary, and one later slice take.
    static constexpr int BurstMilliseconds = 4;
    static constexpr int SliceMilliseconds = 8;

protected:
    void highlightBlock(const QString& text) override;

private:
    void markMisspellings(const QString& text);
    bool withinBurst();
    void checkSlice();
    void markAll();

    QPointer<Spelling> m_spelling;
    QTimer* m_slices = nullptr;
    QElapsedTimer m_burst;
    bool m_burstOpen = false;
};
