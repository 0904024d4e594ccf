/*
 * Fits a picture into a fixed box and turns a chosen file into the JPEG bytes that are stored.
 * FitRect does the geometry in 64-bit integers. FitPicture paints the smoothly scaled picture onto
 * a white 24-bit canvas at that rectangle. ShownPicture decodes stored bytes only as large as the
 * box needs, then passes the full size on, so the rectangle matches a full-size decode.
 * StoredJpegOf sends a ".bmp" name through a length check and Qt's reader before encoding, and any
 * other file through Jpeg::reencode.
 */
#include "diary/DayPicture.h"

#include "common/Jpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

#include <cstdlib>

namespace {

// numerator / denominator for non-negative values, halves rounded upward.
qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    // Adding half the denominator before the integer division rounds halves upward: 5/2 gives
    // (10+2)/4 = 3, and 7/4 gives (14+4)/8 = 2.
    return (2 * numerator + denominator) / (2 * denominator);
}

QByteArray readFile(const QString& file)
{
    // A file that cannot be opened gives the same empty array as an empty file, and both fail the
    // checks that follow.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

quint32 littleEndianAt(const QByteArray& bytes, qsizetype at, int size)
{
    // The caller must keep at + size within bytes; qFromLittleEndian reads the bytes without any
    // alignment requirement.
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return size == 2 ? qFromLittleEndian<quint16>(data) : qFromLittleEndian<quint32>(data);
}

// Qt reads a BMP that ends early as a whole picture with the missing rows left undefined.
// For uncompressed rows the length the file needs follows from its headers.
bool bitmapIsComplete(const QByteArray& bytes)
{
    constexpr qsizetype FileHeader = 14, CoreHeader = 12, InfoHeader = 40;
    // 26 bytes is the shortest file that holds a file header and the smallest (core) header.
    if (bytes.size() < FileHeader + CoreHeader || !bytes.startsWith("BM"))
        return false;
    const qint64 pixelsAt = littleEndianAt(bytes, 10, 4);
    const quint32 headerSize = littleEndianAt(bytes, FileHeader, 4);
    const bool core = headerSize == CoreHeader;
    // A core header is 12 bytes. Any other header must be at least the 40-byte info header, and
    // the file must hold all of it, because fields up to offset 34 are read below.
    if (!core && (headerSize < InfoHeader || bytes.size() < FileHeader + InfoHeader))
        return false;
    // Core headers hold unsigned 16-bit sizes at 18 and 20. Info headers hold signed 32-bit sizes
    // at 18 and 22, where a negative height stores the rows top-down, hence std::abs below.
    const qint64 width = core ? littleEndianAt(bytes, 18, 2) : qint32(littleEndianAt(bytes, 18, 4));
    const qint64 height = core ? littleEndianAt(bytes, 20, 2) : qint32(littleEndianAt(bytes, 22, 4));
    const qint64 bitCount = littleEndianAt(bytes, core ? 24 : 28, 2);
    const quint32 compression = core ? 0 : littleEndianAt(bytes, 30, 4);
    constexpr quint32 Rgb = 0, Bitfields = 3;
    if (compression != Rgb && compression != Bitfields)
        return true; // run-length rows: their length shows only while reading them
    // Each row is padded to whole 32-bit words. For example, width 3 at 24 bits gives (72+31)/32*4
    // = 12 bytes, so a height of 2 needs 24 bytes after pixelsAt.
    const qint64 rowBytes = (std::abs(width) * bitCount + 31) / 32 * 4;
    return bytes.size() >= pixelsAt + rowBytes * std::abs(height);
}

} // namespace

namespace DayPicture {

QRect FitRect(const QSize& picture, const QSize& box)
{
    const qint64 pw = picture.width(), ph = picture.height();
    const qint64 boxWidth = box.width(), boxHeight = box.height();
    if (pw <= 0 || ph <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return QRect();
    // W/H > pw/ph without division, so the comparison is exact.
    if (boxWidth * ph > pw * boxHeight) {
        const qint64 width = roundedQuotient(boxHeight * pw, ph);
        return QRect(int((boxWidth - width) / 2), 0, int(width), int(boxHeight));
    }
    // Example: a 200x50 picture in the same box gives a height of (14500+200)/400 = 36 and a top
    // offset of (80-36)/2 = 22.
    const qint64 height = roundedQuotient(boxWidth * ph, pw);
    return QRect(0, int((boxHeight - height) / 2), int(boxWidth), int(height));
}

QImage FitPicture(const QImage& picture, int width, int height, QSize fullSize)
{
    QImage box(width, height, QImage::Format_RGB888);
    // The white fill is what the margins outside the fitted rectangle show.
    box.fill(Qt::white);
    const QRect target = FitRect(fullSize.isValid() ? fullSize : picture.size(), box.size());
    if (picture.isNull() || target.isEmpty())
        return box;
    // Qt's smooth scaling averages when shrinking; a painter's transform would only sample.
    const QImage stretched = picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&box);
    painter.drawImage(target.topLeft(), stretched);
    return box;
}

QImage ShownPicture(const QByteArray& jpeg, const QSize& box)
{
    QSize fullSize;
    // decodeToFit reports the picture's full size, so FitRect gives the rectangle a full decode
    // would have given.
    const QImage decoded = Jpeg::decodeToFit(jpeg, box, &fullSize);
    if (decoded.isNull())
        return QImage();
    return FitPicture(decoded, box.width(), box.height(), fullSize);
}

QByteArray StoredJpegOf(const QString& file)
{
    // Only the name's suffix decides; the content of the file is not examined.
    if (QFileInfo(file).suffix().toUpper() == QStringLiteral("BMP")) {
        const QByteArray bytes = readFile(file);
        // A BMP that ends early is refused here, before Qt would decode it with undefined rows.
        if (!bitmapIsComplete(bytes))
            return QByteArray();
        return Jpeg::encode(QImage::fromData(bytes, "BMP"));
    }
    return Jpeg::reencode(readFile(file));
}

} // namespace DayPicture
