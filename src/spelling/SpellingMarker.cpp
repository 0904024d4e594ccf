#include "spelling/SpellingMarker.h"

#include "spelling/Spelling.h"
#include "spelling/WordScan.h"

#include <QTextBlock>
#include <QTextDocument>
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
    if (m_spelling && m_spelling->isActive()) {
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

// Answers the words of the waiting paragraphs, from the top, for one slice of time, and marks
// each paragraph again once all its words are answered.
void SpellingMarker::checkSlice()
{
    QElapsedTimer slice;
    slice.start();
    QTextDocument* text = document();
    for (QTextBlock block = text ? text->begin() : QTextBlock(); block.isValid(); block = block.next()) {
        if (!dynamic_cast<UncheckedWords*>(block.userData()))
            continue;
        if (slice.elapsed() >= SliceMilliseconds)
            return;
        const QString line = block.text();
        if (m_spelling)
            for (const WordSpan& span : checkedWords(line))
                m_spelling->isMisspelt(line.mid(span.start, span.length));
        rehighlightBlock(block); // every word is answered now: this marking asks nothing more
    }
    m_slices->stop();
}

void SpellingMarker::markAll()
{
    rehighlight();
}
