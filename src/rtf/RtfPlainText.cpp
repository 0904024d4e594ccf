#include "rtf/RtfPlainText.h"

#include "rtf/Rtf.h"

#include <QTextDocument>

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

bool plainTextNeedsDocument(QByteArrayView rtf)
{
    return !looksLikeRtf(rtf) || rtf.contains("\\intbl") || rtf.contains("\\cell");
}

namespace Rtf {

QString plainText(const QByteArray& rtf)
{
    QString text;
    plainTextInto(rtf, text);
    return text;
}

void plainTextInto(const QByteArray& rtf, QString& text)
{
    if (looksLikeRtf(rtf) && scanPlainText(rtf, text))
        return;
    if (plainTextNeedsDocument(rtf)) {
        QTextDocument doc;
        read(rtf, doc);
        text = doc.toPlainText();
        return;
    }
    RtfPlainTextSink sink;
    sink.reserve(rtf.size() / 2);
    parseRtf(rtf, sink);
    text = sink.result();
}

} // namespace Rtf
