#include "spelling/SpellingMarker.h"

#include "spelling/Spelling.h"
#include "spelling/WordScan.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace {

// A paragraph that holds words the checker has not answered yet.
class UncheckedWords : public QTextBlockUserData
{
};

QTextCharFormat misspeltFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

} // namespace

SpellingMarker::SpellingMarker(QTextDocument* document, Spelling* spelling)
    : QSyntaxHighlighter(document), m_spelling(spelling)
{
    m_slices = new QTimer(this);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &SpellingMarker::checkSlice);
    if (spelling)
        connect(spelling, &Spelling::changed, this, &SpellingMarker::markAll);
}

void SpellingMarker::highlightBlock(const QString& text)
{
    markMisspellings(text);
}

// A burst is what Qt marks between two turns of the event loop: a typed key, or a whole
// document after a load.
bool SpellingMarker::withinBurst()
{
    if (!m_burstOpen) {
        m_burstOpen = true;
        m_burst.start();
        QTimer::singleShot(0, this, [this] { m_burstOpen = false; });
    }
    return m_burst.elapsed() < BurstMilliseconds;
}

void SpellingMarker::markMisspellings(const QString& text)
{
    bool unchecked = false;
    if (m_spelling && m_spelling->isActive() && !mayMark(currentBlock())) {
        unchecked = !checkedWords(text).isEmpty();
    } else if (m_spelling && m_spelling->isActive()) {
        const QTextCharFormat misspelt = misspeltFormat();
        const bool mayAsk = withinBurst();
        for (const WordSpan& span : checkedWords(text)) {
            const QString word = text.mid(span.start, span.length);
            if (!mayAsk && !m_spelling->isKnown(word)) {
                unchecked = true;
                continue;
            }
            if (m_spelling->isMisspelt(word))
                setFormat(span.start, span.length, misspelt);
        }
    }
    setCurrentBlockUserData(unchecked ? new UncheckedWords : nullptr);
    if (unchecked && !m_slices->isActive())
        m_slices->start();
}

bool SpellingMarker::isPending() const
{
    return m_slices->isActive();
}

// Answers the words of the waiting paragraphs, from the top, for one slice of time, then marks
// those paragraphs again in one edit block: the document is laid out once for all of them,
// where a change of each paragraph on its own would lay it out again and again.
void SpellingMarker::checkSlice()
{
    // A slice is a turn of its own: the view may have moved since the last answer. While Qt is
    // still placing a new text, the view reports its end before its start: look again soon.
    m_shownRangeKnown = false;
    if (m_shownRange && shownRange().first > shownRange().second) {
        m_slices->setInterval(WaitForLayoutMilliseconds);
        return;
    }
    QElapsedTimer slice;
    slice.start();
    QList<QTextBlock> answered;
    QTextDocument* text = document();
    bool rest = false;
    bool awaitingLayout = false;
    for (QTextBlock block = text ? text->begin() : QTextBlock(); block.isValid(); block = block.next()) {
        if (!dynamic_cast<UncheckedWords*>(block.userData()) || !inView(block))
            continue;
        // Qt lays out the text in view first: look again in a moment.
        if (!isLaidOut(block)) {
            awaitingLayout = true;
            continue;
        }
        if (slice.elapsed() >= SliceMilliseconds) {
            rest = true;
            break;
        }
        const QString line = block.text();
        if (m_spelling)
            for (const WordSpan& span : checkedWords(line))
                m_spelling->isMisspelt(line.mid(span.start, span.length));
        answered.append(block);
    }
    if (!answered.isEmpty()) {
        QTextCursor together(text);
        together.beginEditBlock();
        for (const QTextBlock& block : answered)
            rehighlightBlock(block); // every word is answered now: this marking asks nothing more
        together.endEditBlock();
    }
    // The paragraphs out of view wait until they are scrolled to (viewChanged).
    m_slices->setInterval(awaitingLayout && !rest ? WaitForLayoutMilliseconds : 0);
    if (!rest && !awaitingLayout)
        m_slices->stop();
}

void SpellingMarker::setView(std::function<std::pair<int, int>()> shownRange)
{
    m_shownRange = std::move(shownRange);
}

void SpellingMarker::viewChanged()
{
    m_shownRangeKnown = false;
    if (!m_slices->isActive())
        m_slices->start();
}

// Qt lays out a large text a page at a time while it is already shown, and a change of a
// format of a paragraph it has not reached yet makes it lay out everything up to there at once
// (a second for a day of 200 KB). A laid-out paragraph has lines.
bool SpellingMarker::isLaidOut(const QTextBlock& block)
{
    return block.isValid() && block.layout() != nullptr && block.layout()->lineCount() > 0;
}

bool SpellingMarker::mayMark(const QTextBlock& block)
{
    return isLaidOut(block) && inView(block);
}

// Asking the view walks the laid-out text: it is asked once for each turn of the event loop,
// not for each of thousands of paragraphs marked in one turn.
std::pair<int, int> SpellingMarker::shownRange()
{
    if (!m_shownRangeKnown) {
        m_shownRangeNow = m_shownRange();
        m_shownRangeKnown = true;
        QTimer::singleShot(0, this, [this] { m_shownRangeKnown = false; });
    }
    return m_shownRangeNow;
}

// Within the shown part of the text, or a screen above or below it.
bool SpellingMarker::inView(const QTextBlock& block)
{
    if (!m_shownRange)
        return true;
    // Before Qt has laid out the text, the view may report all of it as shown: a screen never
    // holds more than a few thousand letters.
    const auto [first, shownLast] = shownRange();
    const int last = std::min(shownLast, first + MostShownLetters);
    const int margin = last - first;
    return block.position() + block.length() >= first - margin && block.position() <= last + margin;
}

void SpellingMarker::markAll()
{
    rehighlight();
}
