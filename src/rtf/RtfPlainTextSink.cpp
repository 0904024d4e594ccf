/*
 * Appends each run of parsed text, then, only within the new part, turns line separators into
 * newlines and non-breaking spaces into spaces.
 */
#include "rtf/RtfPlainTextSink.h"

void RtfPlainTextSink::text(const QString& text, const RtfCharState&)
{
    const qsizetype start = m_text.size();
    m_text += text;
    QChar* p = m_text.data() + start;
    QChar* const end = m_text.data() + m_text.size();
    for (; p != end; ++p) {
        if (*p == QChar::LineSeparator)
            *p = u'\n';
        else if (*p == QChar::Nbsp)
            *p = u' ';
    }
}
