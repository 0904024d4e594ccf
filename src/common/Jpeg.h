#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// JPEG in and out through libjpeg(-turbo). Decoding is all or nothing: bytes that are not
// a JPEG, are damaged or end too early give a null picture, never a partly grey one.
// Decoded pictures are QImage::Format_RGB32 whatever the file's colour space (grey, RGB,
// CMYK, YCCK); libjpeg writes the rows straight into the picture's memory.
namespace Jpeg {

// Pictures of the day and the custom frame picture are stored at this quality.
inline constexpr int StoredQuality = 90;

QImage decode(const QByteArray& bytes);

// For a picture that will be shown no larger than box: libjpeg decodes it at 1/2, 1/4 or
// 1/8 of its size when that still covers the size it is shown at, which is many times
// faster for photographs. fullSize, if given, receives the picture's own size.
QImage decodeToFit(const QByteArray& bytes, const QSize& box, QSize* fullSize = nullptr);

// The picture's size from its header alone; invalid when the bytes are not a JPEG.
QSize size(const QByteArray& bytes);

// Baseline (sequential, not progressive) JPEG with the standard tables scaled to quality.
// Empty for a null picture. Transparent parts are laid on white.
QByteArray encode(const QImage& picture, int quality = StoredQuality);

// decode() then encode(), handing the rows from decoder to encoder a few at a time so the
// whole picture is never held in memory. Empty when bytes do not decode completely.
QByteArray reencode(const QByteArray& bytes, int quality = StoredQuality);

} // namespace Jpeg

// Reads and decodes a JPEG file; null when the file cannot be read or decoded.
QImage LoadJpegBitmap(const QString& file);
