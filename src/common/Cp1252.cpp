#include "common/Cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 932: return QByteArrayLiteral("Shift_JIS");
    case 936: return QByteArrayLiteral("GBK");
    case 949: return QByteArrayLiteral("EUC-KR");
    case 950: return QByteArrayLiteral("Big5");
    case 65001: return QByteArrayLiteral("UTF-8");
    case 437: return QByteArrayLiteral("IBM437");      // RTF \pc
    case 850: return QByteArrayLiteral("IBM850");      // RTF \pca, \fcharset255
    case 10000: return QByteArrayLiteral("macintosh"); // RTF \mac, \fcharset77
    default: return QByteArrayLiteral("windows-") + QByteArray::number(codePage);
    }
}

} // namespace

namespace Cp1252 {

QString decode(const QByteArray& bytes)
{
    // ICU maps the five bytes that Windows-1252 leaves undefined to the C1 controls and back.
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

QByteArray encode(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

bool canEncode(const QString& text)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::ConvertInvalidToNull);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    return decode(bytes) == text;
}

QString decode(const QByteArray& bytes, int codePage)
{
    if (codePage == 1252 || codePage <= 0)
        return decode(bytes);
    QStringDecoder decoder(codecName(codePage).constData());
    if (!decoder.isValid())
        return decode(bytes);
    return decoder.decode(bytes);
}

QByteArray encode(const QString& text, int codePage)
{
    if (codePage == 1252 || codePage <= 0)
        return encode(text);
    QStringEncoder encoder(codecName(codePage).constData());
    if (!encoder.isValid())
        return encode(text);
    return encoder.encode(text);
}

} // namespace Cp1252
