#include "common/Cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 932:
        return QByteArrayLiteral("Shift_JIS");
    case 936:
        return QByteArrayLiteral("GBK");
    case 949:
        return QByteArrayLiteral("EUC-KR");
    case 950:
        return QByteArrayLiteral("Big5");
    case 65001:
        return QByteArrayLiteral("UTF-8");
    case 437:
        return QByteArrayLiteral("IBM437"); // RTF \pc
    case 850:
        return QByteArrayLiteral("IBM850"); // RTF \pca, \fcharset255
    case 10000:
        return QByteArrayLiteral("macintosh"); // RTF \mac, \fcharset77
    default:
        return QByteArrayLiteral("windows-") + QByteArray::number(codePage);
    }
}

// The character of every byte, taken once from ICU's converter. ICU maps the five bytes
// that Windows-1252 leaves undefined to the C1 controls and back. Stored bodies and bound
// values pass through here at every save and load, so the conversion itself is a table
// lookup rather than a call into ICU.
struct Table
{
    char16_t characterOf[256];

    Table()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int byte = 0; byte < 256; ++byte)
            all[byte] = char(byte);
        QStringDecoder decoder("windows-1252");
        const QString characters = decoder.decode(all);
        for (int byte = 0; byte < 256; ++byte)
            characterOf[byte] = characters.size() == 256 ? characters.at(byte).unicode() : char16_t(byte);
    }

    // The byte of a character above 0x7F, or -1 when Windows-1252 has none.
    int byteOf(char16_t character) const
    {
        for (int byte = 0x80; byte < 256; ++byte)
            if (characterOf[byte] == character)
                return byte;
        return -1;
    }
};

const Table& table()
{
    static const Table instance;
    return instance;
}

} // namespace

namespace Cp1252 {

QString decode(const QByteArray& bytes)
{
    const Table& codes = table();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes)
        *out++ = codes.characterOf[static_cast<unsigned char>(byte)];
    return text;
}

QByteArray encode(const QString& text)
{
    const Table& codes = table();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code < 0x80) {
            *out++ = char(code);
            continue;
        }
        const int byte = codes.byteOf(code);
        *out++ = byte >= 0 ? char(byte) : '?'; // as the code page's own converter does
    }
    return bytes;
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
