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

namespace {

QString plainTextOfAnyForm(const QByteArray& rtf)
{
    if (plainTextNeedsDocument(rtf)) {
        QTextDocument doc;
        Rtf::read(rtf, doc);
        return doc.toPlainText();
    }
    RtfPlainTextSink sink;
    sink.reserve(rtf.size() / 2);
    parseRtf(rtf, sink);
    return sink.result();
}

} // namespace

namespace Rtf {

QString plainText(const QByteArray& rtf)
{
    QString text;
    plainTextInto(rtf, text);
    return text;
}

void plainTextInto(const QByteArray& rtf, QString& text, Letters letters)
{
    if (looksLikeRtf(rtf) && scanPlainText(rtf, text, letters))
        return;
    text = plainTextOfAnyForm(rtf);
    if (letters == Letters::AsciiLowered)
        lowerAsciiLetters(text);
}

void lowerAsciiLetters(QString& text)
{
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = c + text.size();
    for (; c != end; ++c) {
        if (*c >= u'A' && *c <= u'Z')
            *c += u'a' - u'A';
    }
}

} // namespace Rtf
