/*
 * Extracts plain text from RTF. It first tries the one-pass scanner; when that declines, it falls
 * back to a full QTextDocument read for non-RTF input or tables, or to the streaming parser with a
 * text-only sink.
 */
#include "rtf/RtfPlainText.h"

#include "rtf/Rtf.h"
#include "rtf/RtfPlainTextSink.h"

#include <QTextDocument>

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
    // Lowering happens here only on the fallback path; scanPlainText receives letters itself.
    if (letters == Letters::AsciiLowered)
        lowerAsciiLetters(text);
}

} // namespace Rtf
