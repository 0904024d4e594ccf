/*
 * Converts between RTF picture payloads and QImage in both directions. On the reading side,
 * decode() dispatches on the picture's format: PNG and JPEG go through a size-capped image reader,
 * DIB bytes get a BMP file header so Qt's BMP reader accepts them, device bitmaps are unpacked row
 * by row, and metafiles are walked record by record for the largest embedded bitmap. displaySize()
 * turns the picture's goal, natural size and scale words into 96-dpi pixels. On the writing side,
 * dibOf() builds a bottom-up DIB that wmfOfDib() wraps into a one-record metafile, and the group
 * builders hex-encode PNG, JPEG or metafile bytes into \pict groups with sizes in pixels, twips or
 * HIMETRIC.
 */
#include "rtf/RtfPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace RtfPictures {
namespace {

// 1440 twips per inch divided by 96 pixels per inch gives 15; every twip/pixel conversion below
// multiplies or divides by it.
constexpr int TwipsPerPixel = 15;
// Upper bound used by clampPixels, so a huge goal or scale word cannot produce a display side
// beyond 20000 pixels.
constexpr double MaxDisplayPixels = 20000.0;

// Reads a little-endian 16-bit value at pos with no bounds check; callers must first make sure
// that pos + 2 bytes exist.
quint16 u16(QByteArrayView data, qsizetype pos)
{
    return qFromLittleEndian<quint16>(data.data() + pos);
}

// Same for 32 bits: pos + 4 must lie inside data.
quint32 u32(QByteArrayView data, qsizetype pos)
{
    return qFromLittleEndian<quint32>(data.data() + pos);
}

// Appends the value as little-endian bytes, the byte order of DIB and metafile fields.
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Bytes of the colour table that follows an info header, or -1 when the header makes no sense.
qsizetype colourTableBytes(QByteArrayView dib)
{
    // Both header forms need at least 12 bytes, because the core header's bit count sits at offset
    // 10.
    if (dib.size() < 12)
        return -1;
    const quint32 headerSize = u32(dib, 0);
    // A 12-byte core header has 3-byte colour entries, one per possible value up to 8 bits; for
    // example, 4 bits gives 3 * 16 = 48 bytes.
    if (headerSize == 12) {
        const int bits = u16(dib, 10);
        return bits <= 8 ? 3 * (qsizetype(1) << bits) : 0;
    }
    // Any other header must be 40 to 124 bytes long and fully present.
    if (headerSize < 40 || headerSize > 124 || dib.size() < qsizetype(headerSize))
        return -1;
    const int bits = u16(dib, 14);
    const quint32 compression = u32(dib, 16);
    const quint32 used = u32(dib, 32);
    // The colours-used count is capped at 256 entries. Zero means the full 1 << bits palette for
    // depths up to 8, and no table above that. For example, 8 bits with used 0 gives 256 entries,
    // or 1024 bytes.
    qsizetype entries = used != 0 ? qsizetype(std::min<quint32>(used, 256)) : 0;
    if (used == 0 && bits <= 8)
        entries = qsizetype(1) << bits;
    qsizetype bytes = 4 * entries;
    // Only the plain 40-byte header is followed by separate colour masks (three for compression 3,
    // four for 6); larger headers hold them inside.
    if (headerSize == 40 && (compression == 3 || compression == 6))
        bytes += compression == 3 ? 12 : 16;
    return bytes;
}

// Joins a separately located header and pixel array into one buffer, because imageFromDib expects
// them to be contiguous.
QImage imageFromDibParts(QByteArrayView header, QByteArrayView bits)
{
    QByteArray dib;
    dib.reserve(header.size() + bits.size());
    dib.append(header);
    dib.append(bits);
    return imageFromDib(dib);
}

// Walks the records from pos and keeps the decodable DIB with the largest pixel area; on a tie the
// earlier one stays.
QImage scanWmfRecords(QByteArrayView wmf, qsizetype pos)
{
    QImage best;
    while (pos + 6 <= wmf.size()) {
        // Record sizes count 16-bit words; the 64-bit arithmetic keeps a huge count from
        // overflowing.
        const qint64 recordBytes = qint64(u32(wmf, pos)) * 2;
        const quint16 function = u16(wmf, pos + 4);
        // A size under the 6-byte record header could not advance pos. Function 0 is the end
        // record, as wmfOfDib writes it.
        if (recordBytes < 6 || function == 0)
            break;
        // A record that claims more than is left is clipped to the end of the data, and the loop
        // then stops.
        const qsizetype end = qsizetype(std::min<qint64>(pos + recordBytes, wmf.size()));
        qsizetype dibStart = 0;
        // This is the offset of the DIB after the record's fixed fields. For META_STRETCHDIB, 28 =
        // 6 header bytes + 4 raster-op bytes + 2 usage bytes + 8 two-byte coordinates, the layout
        // that wmfOfDib writes.
        if (function == 0x0F43) // META_STRETCHDIB
            dibStart = 28;
        else if (function == 0x0B41) // META_DIBSTRETCHBLT
            dibStart = 26;
        else if (function == 0x0940) // META_DIBBITBLT
            dibStart = 22;
        if (dibStart != 0 && pos + dibStart < end) {
            const QImage image = imageFromDib(wmf.sliced(pos + dibStart, end - pos - dibStart));
            if (!image.isNull() &&
                qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
                best = image;
        }
        // pos moves forward by at least 6 bytes on each pass, so the loop always ends.
        pos = end;
    }
    return best;
}

// fieldsAt is where four 32-bit fields start: header offset, header size, bits offset and bits
// size, all relative to the start of the record.
QImage bitmapOfEmfRecord(QByteArrayView record, qsizetype fieldsAt)
{
    if (record.size() < fieldsAt + 16)
        return {};
    const quint32 headerAt = u32(record, fieldsAt);
    const quint32 headerBytes = u32(record, fieldsAt + 4);
    const quint32 bitsAt = u32(record, fieldsAt + 8);
    const quint32 bitsBytes = u32(record, fieldsAt + 12);
    // Checks a range against the record in 64-bit arithmetic so that at + bytes cannot wrap
    // around.
    const auto inside = [&](quint32 at, quint32 bytes) {
        return at <= quint64(record.size()) && quint64(at) + bytes <= quint64(record.size());
    };
    // A missing header is refused; an empty bits range is allowed and left to the BMP reader.
    if (headerBytes == 0 || !inside(headerAt, headerBytes) || !inside(bitsAt, bitsBytes))
        return {};
    return imageFromDibParts(record.sliced(headerAt, headerBytes), record.sliced(bitsAt, bitsBytes));
}

// Unpacks rows stored top-down. A 1-bit row is read most significant bit first, with a set bit as
// white; 24- and 32-bit pixels are read as blue, green, red, and the fourth byte of a 32-bit pixel
// is ignored.
QImage imageFromDeviceBitmap(const Picture& picture)
{
    const int width = picture.picW;
    const int height = picture.picH;
    const int bits = picture.bitsPerPixel;
    // The 10000-pixel cap bounds the size of the image allocation.
    if (width <= 0 || height <= 0 || width > 10000 || height > 10000)
        return {};
    if (bits != 1 && bits != 24 && bits != 32)
        return {};
    // A row given narrower than its pixels would send the reading past the data.
    const qsizetype usedBytes = (qsizetype(width) * bits + 7) / 8;
    // Without a widthBytes word, rows are padded to an even byte count: width 3 at 24 bits uses 9
    // bytes and gets 10.
    const qsizetype rowBytes = picture.widthBytes > 0 ? picture.widthBytes : ((usedBytes + 1) / 2) * 2;
    // Every padded row, including the last one's padding, must fit inside the data.
    if (rowBytes < usedBytes || rowBytes * height > picture.data.size())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uchar*>(picture.data.constData()) + rowBytes * y;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bits == 1) {
                const bool set = row[x / 8] & (0x80 >> (x % 8));
                out[x] = set ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            } else {
                const uchar* p = row + x * (bits / 8);
                out[x] = qRgb(p[2], p[1], p[0]);
            }
        }
    }
    return image;
}

// Keeps each displayed side between 1 and MaxDisplayPixels, so a zero or negative scale still
// shows a 1-pixel picture.
double clampPixels(double pixels)
{
    return std::clamp(pixels, 1.0, MaxDisplayPixels);
}

} // namespace

// A DIB is a BMP file without its 14-byte file header, so one is prepended for QImage's BMP
// reader. Data that already starts with "BM" is passed through as a complete file.
QImage imageFromDib(QByteArrayView dib)
{
    if (dib.startsWith("BM"))
        return QImage::fromData(dib, "BMP");
    const qsizetype table = colourTableBytes(dib);
    if (table < 0)
        return {};
    const quint32 headerSize = u32(dib, 0);
    // Pixel data starts after the file header, info header and colour table. For example, a
    // 40-byte header at 8 bits with no used count gives 14 + 40 + 1024 = 1078.
    const quint32 offset = 14 + headerSize + quint32(table);
    QByteArray file;
    file.reserve(14 + dib.size());
    file.append("BM", 2);
    // Total file size, followed by the reserved field set to zero.
    put32(file, quint32(14 + dib.size()));
    put32(file, 0);
    put32(file, offset);
    file.append(dib);
    return QImage::fromData(file, "BMP");
}

// Skips the 22-byte placeable header when its key is present. It then skips the standard header,
// whose size in words sits at offset 2; that size is taken as at least 18 bytes, so a too-small
// value still lands past the header.
QImage imageFromWmf(QByteArrayView wmf)
{
    qsizetype pos = 0;
    if (wmf.size() >= 22 && u32(wmf, 0) == 0x9AC6CDD7u) // placeable metafile header
        pos = 22;
    if (pos + 18 > wmf.size())
        return {};
    const qsizetype headerBytes = qsizetype(u16(wmf, pos + 2)) * 2;
    return scanWmfRecords(wmf, pos + std::max<qsizetype>(headerBytes, 18));
}

// Walks EMF records (type, then size in bytes) until the end record or a malformed size, keeping
// the largest decodable bitmap by area, as scanWmfRecords does.
QImage imageFromEmf(QByteArrayView emf)
{
    QImage best;
    qsizetype pos = 0;
    while (pos + 8 <= emf.size()) {
        const quint32 type = u32(emf, pos);
        const quint32 size = u32(emf, pos + 4);
        if (size < 8 || type == 14) // EMR_EOF
            break;
        const qsizetype end = qsizetype(std::min<quint64>(quint64(pos) + size, quint64(emf.size())));
        const QByteArrayView record = emf.sliced(pos, end - pos);
        QImage image;
        // The four offset fields start at byte 48 in these two record types and at byte 84 in the
        // blit records.
        if (type == 80 || type == 81) // EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS
            image = bitmapOfEmfRecord(record, 48);
        else if (type == 76 || type == 77) // EMR_BITBLT, EMR_STRETCHBLT
            image = bitmapOfEmfRecord(record, 84);
        if (!image.isNull() && qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
        pos = end;
    }
    return best;
}

// Reads the header size first so that handlers able to scale while decoding never allocate the
// full-size picture.
QImage decodeAtMost(const QByteArray& bytes, int largestSide, const char* format)
{
    // A full-size picture of 8192 x 8192 pixels; a bigger one is refused, not decoded.
    constexpr int AllocationLimitMegabytes = 256;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    const QSize size = reader.size();
    // For example, 8000 x 6000 with largestSide 4096 becomes 4096 x 3072. expandedTo keeps a very
    // thin picture, such as 10000 x 1, from scaling to a zero height.
    if (size.isValid() && (size.width() > largestSide || size.height() > largestSide))
        reader.setScaledSize(
            size.scaled(largestSide, largestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // Handlers without scaled reading return the full size.
    if (!image.isNull() && (image.width() > largestSide || image.height() > largestSide))
        image = image.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Only PNG and JPEG are capped at LargestDecodedSide; the other formats decode at their stored
// size.
QImage decode(const Picture& picture)
{
    switch (picture.format) {
    case Format::Png:
        return decodeAtMost(picture.data, LargestDecodedSide, "PNG");
    case Format::Jpeg:
        return decodeAtMost(picture.data, LargestDecodedSide, "JPEG");
    case Format::Dib:
        return imageFromDib(picture.data);
    case Format::DeviceBitmap:
        return imageFromDeviceBitmap(picture);
    case Format::Wmf:
        return imageFromWmf(picture.data);
    case Format::Emf:
        return imageFromEmf(picture.data);
    case Format::Unknown:
        break;
    }
    return {};
}

// Each side in twips comes from the first usable source: the goal word, then the natural size
// (HIMETRIC for metafiles, pixels otherwise), then the decoded image, and finally 32 pixels. The
// scale percent is then applied and the result converted into pixels.
QSizeF displaySize(const Picture& picture, const QImage& image)
{
    const bool metafile = picture.format == Format::Wmf || picture.format == Format::Emf;
    const auto twips = [&](int goal, int natural, int imagePixels) -> double {
        if (goal > 0)
            return goal;
        if (natural > 0)
            return metafile ? natural * 1440.0 / 2540.0 : natural * double(TwipsPerPixel);
        if (imagePixels > 0)
            return imagePixels * double(TwipsPerPixel);
        return 32.0 * TwipsPerPixel;
    };
    // For example, goalW 1440 with scaleX 50 gives 720 twips, shown as 48 pixels.
    const double width = twips(picture.goalW, picture.picW, image.width()) * picture.scaleX / 100.0;
    const double height = twips(picture.goalH, picture.picH, image.height()) * picture.scaleY / 100.0;
    return {clampPixels(width / TwipsPerPixel), clampPixels(height / TwipsPerPixel)};
}

// Picks the DIB depth from the source format. Mono stays 1 bit, converted to
// most-significant-bit-first order, and indexed stays 8 bits. 24-bit RGB or BGR becomes BGR888,
// whose bytes already read blue, green, red, and every other format goes to 32-bit ARGB.
QByteArray dibOf(const QImage& source)
{
    QImage image;
    int depth = 32;
    switch (source.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        image = source.convertToFormat(QImage::Format_Mono);
        depth = 1;
        break;
    case QImage::Format_Indexed8:
        image = source;
        depth = 8;
        break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        image = source.convertToFormat(QImage::Format_BGR888);
        depth = 24;
        break;
    default:
        image = source.convertToFormat(QImage::Format_ARGB32);
        break;
    }
    const int width = image.width();
    const int height = image.height();
    // Rows are padded to 4 bytes: width 3 at 24 bits uses 9 bytes and gets 12.
    const qsizetype rowBytes = ((qsizetype(width) * depth + 31) / 32) * 4;
    QByteArray dib;
    dib.reserve(40 + 1024 + rowBytes * height);
    put32(dib, 40);
    put32(dib, quint32(width));
    put32(dib, quint32(height)); // positive: rows bottom-up
    put16(dib, 1);
    put16(dib, quint16(depth));
    put32(dib, 0); // BI_RGB
    // The image size comes next, then the resolution, colours-used and important-colours fields at
    // zero. With colours-used at zero, a reader expects the full 1 << depth table written below.
    put32(dib, quint32(rowBytes * height));
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    // Entries past the image's own table are filled with black for index 0 and white otherwise;
    // the top byte of each entry is cleared.
    if (depth <= 8) {
        const QList<QRgb> colours = image.colorTable();
        for (int i = 0; i < (1 << depth); ++i) {
            const QRgb colour =
                i < colours.size() ? colours[i] : (i == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            put32(dib, colour & 0x00FFFFFFu);
        }
    }
    const qsizetype usedBytes = (qsizetype(width) * depth + 7) / 8;
    const QByteArray padding(rowBytes - usedBytes, '\0');
    // Writes from the last scan line to the first because a positive height means bottom-up. Only
    // the used bytes of each line are copied, followed by zeros up to rowBytes.
    for (int y = height - 1; y >= 0; --y) {
        dib.append(reinterpret_cast<const char*>(image.constScanLine(y)), usedBytes);
        dib.append(padding);
    }
    return dib;
}

namespace {

// Metafile readers draw the image without transparency; transparent parts become white as on paper.
QImage opaqueOnWhite(const QImage& image)
{
    // The RGB888 result is turned into 24-bit BGR later by dibOf.
    QImage opaque(image.size(), QImage::Format_RGB888);
    opaque.fill(Qt::white);
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < converted.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(converted.constScanLine(y));
        uchar* out = opaque.scanLine(y);
        for (int x = 0; x < converted.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            // Blends each channel over white: alpha 128 with red 0 gives (0 + 255 * 127) / 255 =
            // 127.
            out[3 * x] = uchar((qRed(in[x]) * alpha + 255 * (255 - alpha)) / 255);
            out[3 * x + 1] = uchar((qGreen(in[x]) * alpha + 255 * (255 - alpha)) / 255);
            out[3 * x + 2] = uchar((qBlue(in[x]) * alpha + 255 * (255 - alpha)) / 255);
        }
    }
    return opaque;
}

// Sizes count 16-bit words. The stretch record is 3 words of size and function, 11 words of
// parameters, then the DIB, whose length from dibOf is a multiple of 4 and so divides by 2
// exactly. The total adds the 9-word header, two 5-word window records and the 3-word end record.
QByteArray wmfOfDib(const QByteArray& dib, QSize size)
{
    // Sides are truncated to 16 bits; wmfOf keeps them at or below 8000.
    const auto width = quint16(size.width());
    const auto height = quint16(size.height());
    const quint32 stretchWords = quint32(3 + 11 + dib.size() / 2);
    const quint32 totalWords = 9 + 5 + 5 + stretchWords + 3;
    QByteArray wmf;
    wmf.reserve(qsizetype(totalWords) * 2);
    put16(wmf, 1);      // memory metafile
    put16(wmf, 9);      // header words
    put16(wmf, 0x0300); // version
    // Whole file size in words, then an object count of 0, the largest record size (the stretch
    // record) and a final zero word.
    put32(wmf, totalWords);
    put16(wmf, 0);
    put32(wmf, stretchWords);
    put16(wmf, 0);
    put32(wmf, 5); // META_SETWINDOWORG
    put16(wmf, 0x020B);
    put16(wmf, 0);
    put16(wmf, 0);
    put32(wmf, 5); // META_SETWINDOWEXT
    put16(wmf, 0x020C);
    // The extent parameters go height before width, the same order the stretch record uses below.
    put16(wmf, height);
    put16(wmf, width);
    put32(wmf, stretchWords); // META_STRETCHDIB
    put16(wmf, 0x0F43);
    put32(wmf, 0x00CC0020); // SRCCOPY
    put16(wmf, 0);          // DIB_RGB_COLORS
    // The source and destination rectangles both cover the whole image from 0,0, so the picture is
    // drawn 1:1 into the window set above.
    for (quint16 value : {height, width, quint16(0), quint16(0), height, width, quint16(0), quint16(0)})
        put16(wmf, value);
    wmf.append(dib);
    put32(wmf, 3); // META_EOF
    put16(wmf, 0);
    return wmf;
}

// Rounds to the nearest integer for an RTF control word: "\\picw" with 255.6 gives \picw256.
QByteArray wordWithNumber(const char* name, double value)
{
    return QByteArray(name) + QByteArray::number(qint64(std::llround(value)));
}

// Hex-encodes 64 bytes per line, which is 128 digits plus CRLF; the reserve estimate covers the
// digits and the line ends.
void appendHexLines(QByteArray& group, QByteArrayView bytes)
{
    constexpr qsizetype BytesPerLine = 64;
    group.reserve(group.size() + bytes.size() * 2 + bytes.size() / 32 + 8);
    for (qsizetype at = 0; at < bytes.size(); at += BytesPerLine) {
        appendHex(group, bytes.sliced(at, std::min(BytesPerLine, bytes.size() - at)));
        group += "\r\n";
    }
}

// A quality of -1 leaves the encoder's default.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace

// Sides over 8000 are scaled down first so they fit the 16-bit fields of wmfOfDib, and
// transparency is then flattened onto white.
QByteArray wmfOf(const QImage& source)
{
    QImage image = source;
    if (image.width() > 8000 || image.height() > 8000)
        image = image.scaled(8000, 8000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QImage opaque = opaqueOnWhite(image);
    return wmfOfDib(dibOf(opaque), opaque.size());
}

// Converts to 8-bit indexed colour, so dibOf writes one byte per pixel plus a 1024-byte table
// instead of four bytes per pixel; sides are not capped here.
QByteArray wmfOf256Colours(const QImage& image)
{
    const QImage indexed = opaqueOnWhite(image).convertToFormat(QImage::Format_Indexed8);
    return wmfOfDib(dibOf(indexed), indexed.size());
}

// *jpeg is always written. JPEG is tried only for a PNG over 64 KiB without alpha, and kept only
// when it is under half the PNG's size: a 300000-byte PNG and a 140000-byte JPEG give JPEG.
QByteArray compactEncoding(const QImage& image, bool* jpeg)
{
    // Below this PNG is small whatever the picture: a JPEG is not worth trying.
    constexpr qsizetype SmallPng = 64 * 1024;
    QByteArray png = encoded(image, "PNG");
    *jpeg = false;
    if (png.size() > SmallPng && !image.hasAlphaChannel()) {
        QByteArray photo = encoded(image.convertToFormat(QImage::Format_RGB32), "JPEG", 90);
        if (!photo.isEmpty() && photo.size() * 2 < png.size()) {
            *jpeg = true;
            return photo;
        }
    }
    return png;
}

QByteArray compactGroupOf(const QImage& image, QSizeF shown)
{
    bool jpeg = false;
    const QByteArray bytes = compactEncoding(image, &jpeg);
    // picw and pich are the pixel size, and the goals are the shown pixels in twips: 200 shown
    // pixels give \picwgoal3000.
    QByteArray group = QByteArray(jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip") +
                       wordWithNumber("\\picw", image.width()) + wordWithNumber("\\pich", image.height()) +
                       wordWithNumber("\\picwgoal", shown.width() * TwipsPerPixel) +
                       wordWithNumber("\\pichgoal", shown.height() * TwipsPerPixel) + "\r\n";
    appendHexLines(group, bytes);
    group += '}';
    return group;
}

// blipGroup is wrapped as given in \*\shppict. For a non-null image, a \nonshppict group follows,
// holding the 256-colour metafile of a preview at most PreviewSide on a side.
QByteArray withMetafileCopy(QByteArrayView blipGroup, const QImage& image, QSizeF shown)
{
    QByteArray result = "{\\*\\shppict";
    result += blipGroup;
    result += "}";
    if (image.isNull())
        return result;
    QImage preview = image;
    if (preview.width() > PreviewSide || preview.height() > PreviewSide)
        preview = preview.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QByteArray wmf = wmfOf256Colours(preview);
    // The metafile's natural size is HIMETRIC at 96 dpi: 256 pixels give 256 * 2540 / 96, which
    // rounds to 6773.
    result += "{\\nonshppict{\\pict\\wmetafile8" + wordWithNumber("\\picw", preview.width() * 2540.0 / 96.0) +
              wordWithNumber("\\pich", preview.height() * 2540.0 / 96.0) +
              wordWithNumber("\\picwgoal", shown.width() * TwipsPerPixel) +
              wordWithNumber("\\pichgoal", shown.height() * TwipsPerPixel) + "\r\n";
    appendHexLines(result, wmf);
    result += "}}";
    return result;
}

// Always writes PNG, with the same size words and 64-byte hex lines as compactGroupOf.
QByteArray pngGroupOf(const QImage& image, QSizeF shown)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const auto word = [](const char* name, double value) -> QByteArray {
        return QByteArray(name) + QByteArray::number(qint64(std::llround(value)));
    };
    QByteArray group = "{\\pict\\pngblip" + word("\\picw", image.width()) + word("\\pich", image.height()) +
                       word("\\picwgoal", shown.width() * TwipsPerPixel) +
                       word("\\pichgoal", shown.height() * TwipsPerPixel) + "\r\n";
    constexpr qsizetype BytesPerLine = 64;
    for (qsizetype at = 0; at < png.size(); at += BytesPerLine) {
        appendHex(group, QByteArrayView(png).sliced(at, std::min(BytesPerLine, png.size() - at)));
        group += "\r\n";
    }
    group += '}';
    return group;
}

QImage placeholder()
{
    // One image shared by every placeholder: a document full of unknown objects stays small.
    static const QImage image = [] {
        constexpr int Size = 32;
        QImage result(Size, Size, QImage::Format_RGB32);
        result.fill(qRgb(224, 224, 224));
        for (int i = 0; i < Size; ++i) {
            for (const QPoint p : {QPoint(i, 0), QPoint(i, Size - 1), QPoint(0, i), QPoint(Size - 1, i),
                                   QPoint(i, i), QPoint(Size - 1 - i, i)})
                result.setPixel(p, qRgb(128, 128, 128));
        }
        return result;
    }();
    return image;
}

// Grows out once by two characters per byte, then writes uppercase digits, high nibble first: byte
// 0x3C gives "3C".
void appendHex(QByteArray& out, QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const qsizetype start = out.size();
    out.resize(start + bytes.size() * 2);
    char* p = out.data() + start;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *p++ = digits[value >> 4];
        *p++ = digits[value & 0x0F];
    }
}

} // namespace RtfPictures

// Wraps the hex of the dibOf DIB in a minimal RTF document; the reserve covers the hex and the
// closing " }}".
QByteArray BitmapToRtf(const QImage& image)
{
    const QByteArray dib = RtfPictures::dibOf(image);
    QByteArray rtf("{\\rtf1 {\\pict\\dibitmap ");
    rtf.reserve(rtf.size() + dib.size() * 2 + 3);
    RtfPictures::appendHex(rtf, dib);
    rtf.append(" }}");
    return rtf;
}
