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
    if (m_spelling && m_spelling->isActive() && (!layoutComplete() || !inView(currentBlock()))) {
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
    // Until Qt has laid out the whole text, look again now and then.
    if (!layoutComplete()) {
        m_slices->setInterval(WaitForLayoutMilliseconds);
        return;
    }
    m_slices->setInterval(0);
    QElapsedTimer slice;
    slice.start();
    QList<QTextBlock> answered;
    QTextDocument* text = document();
    bool rest = false;
    for (QTextBlock block = text ? text->begin() : QTextBlock(); block.isValid(); block = block.next()) {
        if (!dynamic_cast<UncheckedWords*>(block.userData()))
            continue;
        if (!inView(block))
            continue;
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
    if (!rest)
        m_slices->stop();
}

void SpellingMarker::setView(std::function<std::pair<int, int>()> shownRange)
{
    m_shownRange = std::move(shownRange);
}

void SpellingMarker::viewChanged()
{
    if (!m_slices->isActive())
        m_slices->start();
}

// Qt lays out a large text a page at a time while it is already shown, and a change of a
// format before it is done makes it lay out all the rest at once (a second for a day of
// 200 KB). Its last paragraph has lines once it is done.
bool SpellingMarker::layoutComplete() const
{
    const QTextBlock last = document() ? document()->lastBlock() : QTextBlock();
    return last.isValid() && last.layout() != nullptr && last.layout()->lineCount() > 0;
}

// Within the shown part of the text, or a screen above or below it.
bool SpellingMarker::inView(const QTextBlock& block) const
{
    if (!m_shownRange)
        return true;
    // Before Qt has laid out the text, the view may report all of it as shown: a screen never
    // holds more than a few thousand letters.
    const auto [first, shownLast] = m_shownRange();
    const int last = std::min(shownLast, first + MostShownLetters);
    const int margin = last - first;
    return block.position() + block.length() >= first - margin && block.position() <= last + margin;
}

void SpellingMarker::markAll()
{
    rehighlight();
}
