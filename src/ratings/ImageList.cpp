/*
 * Turns pictures into the 32 x 32 form with a 1-bit mask that the list keeps, and converts a list
 * to and from its stored object stream. Writing lays the pictures out on a sheet four to a row,
 * emits the "IL" header, a 32-bit colour BMP and a 1-bit mask BMP of that sheet, and wraps them as
 * the binary Bitmap property of a TImageList stream. Reading reverses this: ByteReader walks the
 * stream, skipValue passes over properties that are not needed, readBitmap takes each embedded BMP
 * by its own headers, and cutPicture rebuilds every cell from colour and mask. Every failed step
 * returns false before the target list is assigned.
 */
#include "ratings/ImageList.h"

#include <QPainter>

namespace {

// A 1-bit mask cannot hold partial coverage: pixels at least half covered become opaque.
QImage withBinaryMask(QImage picture)
{
    // The scan lines are treated as QRgb arrays, which holds because setPicture converts to ARGB32
    // first. For example, alpha 127 becomes 0x00000000, while alpha 128 over red becomes
    // 0xFFFF0000.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? 0 : (line[x] | 0xFF000000u);
    }
    return picture;
}

} // namespace

ImageList::ImageList()
{
    // Every slot starts as the transparent picture, so picture() never hands out a null image for
    // an index the list holds.
    m_pictures.fill(emptyPicture());
}

QImage ImageList::emptyPicture()
{
    // Alpha 0 with colour 0 is exactly the form a masked pixel takes everywhere else.
    QImage empty(Size, Size, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return empty;
}

QImage ImageList::picture(int index) const
{
    // Negative or too large indexes get a fresh empty picture instead of the exception that at()
    // would throw.
    return holds(index) ? m_pictures.at(index) : emptyPicture();
}

void ImageList::setPicture(int index, const QImage& picture)
{
    if (!holds(index))
        return;
    QImage fitted = picture.convertToFormat(QImage::Format_ARGB32);
    // A picture of a different size is scaled to fill the whole 32 x 32 square without keeping its
    // aspect ratio, so a 16 x 16 picture is doubled on each axis. Thresholding comes afterwards,
    // so edges left half transparent by scaling are still made binary.
    if (fitted.size() != QSize(Size, Size)) {
        QImage stretched = emptyPicture();
        QPainter painter(&stretched);
        painter.drawImage(QRect(0, 0, Size, Size), fitted);
        painter.end();
        fitted = stretched;
    }
    m_pictures[index] = withBinaryMask(fitted);
}

QImage AttributeImage(const ImageList& list, int index)
{
    // Only the low byte counts: 257 shows picture 1. Index 0 stays empty even when picture 0 has
    // content, and 4 to 255 are not held.
    const int picture = index & 0xFF;
    if (picture == 0 || !ImageList::holds(picture))
        return ImageList::emptyPicture();
    return list.picture(picture);
}

namespace {

// Value types of the object stream.
enum ValueType : quint8 {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

constexpr int Columns = 4; // cells per row of the list's bitmaps
// Capacity and GrowBy are only written; the reader skips them. The sheet is sized by Capacity, not
// by Count: (9 + 3) / 4 = 3 rows, so it is 128 x 96 pixels, and rows 1 and 2 stay transparent.
constexpr int Capacity = 9;
constexpr int GrowBy = 4;
constexpr int SheetRows = (Capacity + Columns - 1) / Columns;
constexpr int SheetWidth = Columns * ImageList::Size;
constexpr int SheetHeight = SheetRows * ImageList::Size;
constexpr quint16 ListVersion = 0x0101;
constexpr quint32 NoBackground = 0xFFFFFFFF;
constexpr quint16 ListFlags = 0x10FF;
// Bit 0 of the list flags tells the reader that a mask BMP follows the colour BMP. ListFlags has
// it set, so written data always carries a mask.
constexpr quint16 MaskFlag = 0x0001;
constexpr int TrailingZeros = 22;
constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int CoreHeaderSize = 12;
constexpr quint32 Uncompressed = 0;
constexpr quint32 BitFields = 3;
// MaxNesting bounds the recursion of skipValue. MaxBitmapSide bounds width and height before Qt is
// asked to decode anything.
constexpr int MaxNesting = 16;
constexpr int MaxBitmapSide = 8192;

// Writes little-endian values, low byte first: u32(0x12345678) appends 78 56 34 12.
class ByteWriter
{
public:
    void u8(quint8 value) { m_bytes.append(char(value)); }
    void u16(quint16 value)
    {
        u8(value & 0xFF);
        u8(value >> 8);
    }
    void u32(quint32 value)
    {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    void bytes(const QByteArray& bytes) { m_bytes.append(bytes); }
    void shortString(const QByteArray& text)
    {
        // The length takes a single byte in front of the text.
        u8(quint8(text.size()));
        bytes(text);
    }
    void zeros(int count) { m_bytes.append(count, '\0'); }
    const QByteArray& result() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads little-endian values; any read past the end fails the reader for good.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    qsizetype pos() const { return m_pos; }
    qsizetype left() const { return m_bytes.size() - m_pos; }
    // A negative count, a count past the end or an earlier failure all give an empty view and
    // leave the position where it was. Views point into the bytes given to the constructor, so
    // those bytes must outlive the reader and every view taken from it.
    QByteArrayView take(qsizetype count)
    {
        if (!m_ok || count < 0 || left() < count) {
            m_ok = false;
            return {};
        }
        const QByteArrayView part = m_bytes.sliced(m_pos, count);
        m_pos += count;
        return part;
    }
    quint8 u8() { return number(1); }
    quint16 u16() { return quint16(number(2)); }
    quint32 u32() { return quint32(number(4)); }
    // Returns 0, the vaNull tag, both at the end and after a failure, so loops that run "until
    // vaNull" also stop on broken input.
    quint8 peek() const { return m_ok && left() > 0 ? quint8(m_bytes[m_pos]) : 0; }
    QByteArray shortString() { return take(u8()).toByteArray(); }

private:
    quint64 number(int size)
    {
        // A failed take gives an empty view, so the value is 0. Bytes are folded from the last to
        // the first, which makes the first byte the lowest.
        const QByteArrayView part = take(size);
        quint64 value = 0;
        for (qsizetype i = part.size() - 1; i >= 0; --i)
            value = (value << 8) | quint8(part[i]);
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

void writeInteger(ByteWriter& out, qint32 value)
{
    // Picks the smallest tag that holds the value: 32 becomes vaInt8 0x20, 200 becomes vaInt16 C8
    // 00, and 40000 becomes vaInt32.
    if (value >= -128 && value <= 127) {
        out.u8(vaInt8);
        out.u8(quint8(qint8(value)));
    } else if (value >= -32768 && value <= 32767) {
        out.u8(vaInt16);
        out.u16(quint16(qint16(value)));
    } else {
        out.u8(vaInt32);
        out.u32(quint32(value));
    }
}

void writeIntegerProperty(ByteWriter& out, const char* name, qint32 value)
{
    out.shortString(name);
    writeInteger(out, value);
}

QImage sheetOf(const ImageList& list)
{
    QImage sheet(SheetWidth, SheetHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    // Source mode copies alpha 0 pixels as they are instead of blending them. Picture i goes to
    // column i % 4 and row i / 4, so picture 3 lands at (96, 0).
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < ImageList::Count; ++i)
        painter.drawImage((i % Columns) * ImageList::Size, (i / Columns) * ImageList::Size, list.picture(i));
    return sheet;
}

void writeBitmapHeaders(ByteWriter& out, int bitsPerPixel, int paletteBytes, int imageSize)
{
    // The offset covers the 14-byte file header, the 40-byte info header and the palette. For the
    // colour sheet it is 54, so the file size is 54 + 128 * 96 * 4 = 49206. The positive height
    // makes the rows bottom-up, which is why both writers start at the last row.
    const int offset = FileHeaderSize + InfoHeaderSize + paletteBytes;
    out.bytes("BM");
    out.u32(offset + imageSize);
    out.u16(0);
    out.u16(0);
    out.u32(offset);
    out.u32(InfoHeaderSize);
    out.u32(SheetWidth);
    out.u32(SheetHeight);
    out.u16(1); // planes
    out.u16(bitsPerPixel);
    out.u32(Uncompressed);
    out.u32(imageSize);
    out.u32(0); // pixels per metre, across and down
    out.u32(0);
    out.u32(0); // colours used: all that the depth allows
    out.u32(0); // important colours: all
}

// Masked pixels are black in the colour bitmap, as the list's own drawing expects.
void writeColourBitmap(ByteWriter& out, const QImage& sheet)
{
    writeBitmapHeaders(out, 32, 0, SheetWidth * SheetHeight * 4);
    // Pixels are written as blue, green, red and 0. Rows of 32-bit pixels need no padding.
    for (int y = SheetHeight - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        for (int x = 0; x < SheetWidth; ++x) {
            const QRgb pixel = qAlpha(line[x]) == 0 ? 0 : line[x];
            out.u8(qBlue(pixel));
            out.u8(qGreen(pixel));
            out.u8(qRed(pixel));
            out.u8(0);
        }
    }
}

void writeMaskBitmap(ByteWriter& out, const QImage& sheet)
{
    // Image size is 16 * 96 = 1536 bytes, and the two palette entries take the 8 palette bytes.
    constexpr int RowBytes = SheetWidth / 8; // 16: already a multiple of four
    writeBitmapHeaders(out, 1, 8, RowBytes * SheetHeight);
    out.u32(0x00000000); // black: opaque
    out.u32(0x00FFFFFF); // white: transparent
    for (int y = SheetHeight - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        for (int byte = 0; byte < RowBytes; ++byte) {
            quint8 bits = 0;
            // The leftmost pixel goes in the high bit: x = 0 sets 0x80. A set bit picks palette
            // entry 1, which is white and means transparent.
            for (int bit = 0; bit < 8; ++bit)
                if (qAlpha(line[byte * 8 + bit]) == 0)
                    bits |= quint8(0x80 >> bit);
            out.u8(bits);
        }
    }
}

QByteArray listData(const ImageList& list)
{
    // The header is 28 bytes: "IL", six 16-bit words (version, count 4, capacity, growth step,
    // width 32, height 32), the 32-bit background, the flags and four overlay words of 0xFFFF.
    // read() takes them back in exactly this order.
    ByteWriter out;
    out.bytes("IL");
    out.u16(ListVersion);
    out.u16(ImageList::Count);
    out.u16(Capacity);
    out.u16(GrowBy);
    out.u16(ImageList::Size);
    out.u16(ImageList::Size);
    out.u32(NoBackground);
    out.u16(ListFlags);
    for (int overlay = 0; overlay < 4; ++overlay)
        out.u16(0xFFFF);
    const QImage sheet = sheetOf(list);
    writeColourBitmap(out, sheet);
    writeMaskBitmap(out, sheet);
    out.zeros(TrailingZeros);
    return out.result();
}

// skipValue, skipProperties and skipCollection recurse into one another, with depth passed along.
bool skipValue(ByteReader& in, quint8 type, int depth);

bool skipProperties(ByteReader& in, int depth)
{
    // Name and value pairs run until a vaNull byte, and that terminator is consumed. On a failed
    // reader, peek gives 0, the final u8 fails and false is returned.
    while (in.ok() && in.peek() != vaNull) {
        in.shortString();
        if (!skipValue(in, in.u8(), depth + 1))
            return false;
    }
    in.u8();
    return in.ok();
}

bool skipCollection(ByteReader& in, int depth)
{
    // Each item is an optional integer value followed by vaList and the item's properties.
    // Anything else rejects the stream.
    while (in.ok() && in.peek() != vaNull) {
        quint8 type = in.u8();
        if (type == vaInt8 || type == vaInt16 || type == vaInt32) {
            skipValue(in, type, depth + 1);
            type = in.u8();
        }
        if (type != vaList || !skipProperties(in, depth + 1))
            return false;
    }
    in.u8();
    return in.ok();
}

// Properties the reader does not need are passed over by their value type.
bool skipValue(ByteReader& in, quint8 type, int depth)
{
    // Input that is nested too deeply ends in false instead of ever deeper recursion.
    if (depth > MaxNesting)
        return false;
    switch (type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        break;
    case vaInt8:
        in.take(1);
        break;
    case vaInt16:
        in.take(2);
        break;
    case vaInt32:
    case vaSingle:
        in.take(4);
        break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
        in.take(8);
        break;
    // An extended value is a fixed 10 bytes.
    case vaExtended:
        in.take(10);
        break;
    case vaString:
    case vaIdent:
        in.take(in.u8());
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        in.take(in.u32());
        break;
    case vaWString:
        // The length of a wide string counts 2-byte units.
        in.take(qsizetype(in.u32()) * 2);
        break;
    case vaSet:
        // A set is a run of names closed by an empty one.
        while (in.ok() && !in.shortString().isEmpty()) {
        }
        break;
    case vaList:
        while (in.ok() && in.peek() != vaNull)
            if (!skipValue(in, in.u8(), depth + 1))
                return false;
        in.u8();
        break;
    case vaCollection:
        return skipCollection(in, depth);
    // An unknown tag cannot be sized, so the whole stream is rejected.
    default:
        return false;
    }
    return in.ok();
}

// The Bitmap value of the streamed TImageList, or empty bytes when the stream is not one.
QByteArrayView bitmapProperty(ByteReader& in)
{
    // A flags byte is only present when its high nibble is F. Stream written by write() starts the
    // class name with its length 10 (0x0A), so the flags branch is skipped.
    if (in.take(4) != "TPF0")
        return {};
    const quint8 flags = in.peek();
    if ((flags & 0xF0) == 0xF0) { // filer flags; a child position follows as an integer
        in.u8();
        if ((flags & 0x02) && !skipValue(in, in.u8(), 0))
            return {};
    }
    if (in.shortString() != "TImageList")
        return {};
    in.shortString(); // the list's name
    QByteArrayView bitmap;
    // Properties end with a vaNull byte, which reads as an empty name. Only a binary Bitmap is
    // kept, and a later one replaces an earlier one. A stream without one returns an empty view,
    // which then fails the "IL" check in read().
    while (in.ok()) {
        const QByteArray name = in.shortString();
        if (name.isEmpty())
            break;
        const quint8 type = in.u8();
        if (name == "Bitmap" && type == vaBinary)
            bitmap = in.take(in.u32());
        else if (!skipValue(in, type, 0))
            return {};
    }
    return in.ok() ? bitmap : QByteArrayView();
}

quint32 littleEndian32(QByteArrayView bytes, qsizetype at)
{
    // There is no bounds check here; readBitmap checks the sizes before every call.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// One embedded BMP file; its extent comes from its own headers, its pixels from Qt's reader.
QImage readBitmap(ByteReader& in)
{
    // Everything left is taken, checked, and cut down to this bitmap's own bytes. Because of that,
    // an early return leaves the reader empty, and a mask read that follows fails as well.
    const QByteArrayView rest = in.take(in.left());
    if (rest.size() < FileHeaderSize + CoreHeaderSize || !rest.startsWith("BM"))
        return {};
    const quint32 offset = littleEndian32(rest, 10);
    const quint32 headerSize = littleEndian32(rest, FileHeaderSize);
    if (headerSize < CoreHeaderSize || rest.size() < FileHeaderSize + qsizetype(headerSize))
        return {};
    const QByteArrayView header = rest.sliced(FileHeaderSize);
    qint64 width, height, bits, compression = Uncompressed, imageSize = 0;
    // A 12-byte core header holds 16-bit sizes. A header of at least 40 bytes holds signed 32-bit
    // ones, where a negative height means top-down rows, hence qAbs.
    if (headerSize == CoreHeaderSize) {
        width = quint8(header[4]) | quint8(header[5]) << 8;
        height = quint8(header[6]) | quint8(header[7]) << 8;
        bits = quint8(header[10]) | quint8(header[11]) << 8;
    } else if (headerSize >= InfoHeaderSize) {
        width = qint32(littleEndian32(header, 4));
        height = qAbs(qint64(qint32(littleEndian32(header, 8))));
        bits = quint8(header[14]) | quint8(header[15]) << 8;
        compression = littleEndian32(header, 16);
        imageSize = littleEndian32(header, 20);
    } else {
        return {};
    }
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide || bits <= 0 ||
        bits > 32)
        return {};
    // Uncompressed rows are padded to 4 bytes. A 128-pixel row at 32 bits is (4096 + 31) / 32 * 4
    // = 512 bytes, at 1 bit (128 + 31) / 32 * 4 = 16 bytes. Compressed pixels rely on the stated
    // image size.
    const qint64 pixelBytes = (compression == Uncompressed || compression == BitFields)
                                  ? (width * bits + 31) / 32 * 4 * height
                                  : imageSize;
    const qint64 end = qint64(offset) + pixelBytes;
    // Pixel data may neither start inside the headers nor run past the available bytes.
    if (offset < FileHeaderSize + headerSize || end > rest.size())
        return {};
    const QImage image = QImage::fromData(rest.first(end), "BMP");
    // The reader stands right after this bitmap.
    in = ByteReader(rest.sliced(end));
    return image;
}

bool isTransparent(const QImage& mask, int x, int y)
{
    // White (gray 255) is transparent and black is opaque, which matches the palette that
    // writeMaskBitmap writes.
    return qGray(mask.pixel(x, y)) >= 128; // white marks transparent pixels
}

QImage cutPicture(const QImage& colour, const QImage& mask, const QRect& cell)
{
    // Cells may be of any size; setPicture stretches them to 32 x 32 later. Without a mask, every
    // pixel is opaque.
    QImage picture(cell.size(), QImage::Format_ARGB32);
    for (int y = 0; y < cell.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < cell.width(); ++x) {
            const QPoint at = cell.topLeft() + QPoint(x, y);
            const bool masked = !mask.isNull() && isTransparent(mask, at.x(), at.y());
            // The colour bitmap's fourth byte is not an alpha value, whatever Qt makes of it.
            line[x] = masked ? 0 : (colour.pixel(at) | 0xFF000000u);
        }
    }
    return picture;
}

} // namespace

namespace ImageListStream {

// The four sizes go out as the smallest integer tags, and the Bitmap as a binary value with a
// 32-bit length. No flags byte is written, so the class name follows "TPF0" directly.
QByteArray write(const ImageList& list, const QString& objectName, int left, int top)
{
    ByteWriter out;
    out.bytes("TPF0");
    out.shortString("TImageList");
    out.shortString(objectName.toLatin1());
    writeIntegerProperty(out, "Height", ImageList::Size);
    writeIntegerProperty(out, "Width", ImageList::Size);
    writeIntegerProperty(out, "Left", left);
    writeIntegerProperty(out, "Top", top);
    const QByteArray data = listData(list);
    out.shortString("Bitmap");
    out.u8(vaBinary);
    out.u32(quint32(data.size()));
    out.bytes(data);
    out.u8(vaNull); // end of the properties
    out.u8(vaNull); // end of the contained objects
    return out.result();
}

bool read(const QByteArray& bytes, ImageList& list)
{
    // Stream and bitmap readers are separate, so offsets inside the "IL" data start at its own
    // first byte.
    ByteReader stream(bytes);
    const QByteArrayView bitmap = bitmapProperty(stream);
    ByteReader in(bitmap);
    if (in.take(2) != "IL")
        return false;
    in.u16(); // version
    const int count = in.u16();
    in.u16(); // capacity
    in.u16(); // growth step
    const int width = in.u16();
    const int height = in.u16();
    in.u32(); // background colour
    const quint16 flags = in.u16();
    in.take(8); // overlay indexes
    // Reads from a failed reader yield 0, so the ok check and the zero sizes reject truncated
    // headers alike.
    if (!in.ok() || width == 0 || height == 0)
        return false;
    const QImage colour = readBitmap(in);
    const QImage mask = (flags & MaskFlag) ? readBitmap(in) : QImage();
    if (colour.isNull() || ((flags & MaskFlag) && mask.isNull()))
        return false;

    // Everything lands in a local list and is assigned only at the end, which is how every false
    // return leaves `list` unchanged.
    ImageList result;
    // Cells use the header's own width and height, so in a 16 x 16 list picture 2 comes from (32,
    // 0, 16, 16). Only the first min(count, 4) pictures are taken; with count 0 the result is all
    // empty and true is returned.
    for (int i = 0; i < qMin(count, ImageList::Count); ++i) {
        const QRect cell((i % Columns) * width, (i / Columns) * height, width, height);
        if (!colour.rect().contains(cell) || (!mask.isNull() && !mask.rect().contains(cell)))
            return false;
        result.setPicture(i, cutPicture(colour, mask, cell));
    }
    list = result;
    return true;
}

} // namespace ImageListStream
