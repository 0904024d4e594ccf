#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// Pictures inside RTF: decoding the blips that word processors and the rich-edit control write,
// and encoding the forms that every reader of the diary's bodies understands.
namespace RtfPictures {

enum class Format { Unknown, Png, Jpeg, Dib, DeviceBitmap, Wmf, Emf };

struct Picture
{
    Format format = Format::Unknown;
    int picW = 0; // pixels for bitmaps, HIMETRIC (0.01 mm) for metafiles
    int picH = 0;
    int goalW = 0; // twips
    int goalH = 0;
    double scaleX = 100.0; // percent; kept in floating point because huge scales occur
    double scaleY = 100.0;
    int bitsPerPixel = 1; // \wbitmap only
    int widthBytes = 0;
    QByteArray data;
};

// A null image when the program cannot show the picture. PNG and JPEG pictures wider or higher
// than LargestDecodedSide are decoded at that size: the size they are shown at comes from the
// picture's words, and the stored bytes stay as they were.
QImage decode(const Picture& picture);
constexpr int LargestDecodedSide = 4096;

// The picture file in `bytes` decoded to fit into largestSide x largestSide (proportions kept);
// JPEG is decoded scaled down, not at full size. A null image when it cannot be decoded or
// would take more memory than a picture may.
QImage decodeAtMost(const QByteArray& bytes, int largestSide, const char* format = nullptr);
// The size to show the picture at, in pixels of 96 dpi (1 pixel = 15 twips).
QSizeF displaySize(const Picture& picture, const QImage& image);

QImage imageFromDib(QByteArrayView dib);
QImage imageFromWmf(QByteArrayView wmf);
QImage imageFromEmf(QByteArrayView emf);

// The device-independent form of an image: the 40-byte info header, a colour table for depths up to 8,
// then the rows bottom-up, each padded to 4 bytes. The depth is the image's own (1, 8, 24 or 32).
QByteArray dibOf(const QImage& image);
// A Windows metafile that draws the image with one META_STRETCHDIB record.
QByteArray wmfOf(const QImage& image);
// The same of an image with at most 256 colours: a quarter of the size.
QByteArray wmfOf256Colours(const QImage& image);
// A picture group holding the image as PNG, shown at `shown` (pixels of 96 dpi): the form that
// word processors on every desktop read.
QByteArray pngGroupOf(const QImage& image, QSizeF shown);

// The bytes a picture of a day is stored as: PNG, or JPEG of quality 90 when the picture has no
// transparency and PNG would be more than twice as large (photographs). `jpeg` tells which.
QByteArray compactEncoding(const QImage& image, bool* jpeg);
// A picture group holding those bytes as \pngblip or \jpegblip, shown at `shown`.
QByteArray compactGroupOf(const QImage& image, QSizeF shown);
// The stored form of a picture: the PNG or JPEG group for every reader that shows those, followed
// by a small metafile copy of the image (at most PreviewSide pixels, 256 colours) for the older
// rich-edit control, which shows no PNG or JPEG. Readers that know \shppict skip the copy.
QByteArray withMetafileCopy(QByteArrayView blipGroup, const QImage& image, QSizeF shown);
constexpr int PreviewSide = 256;

// What stands in for content the program cannot show.
QImage placeholder();

void appendHex(QByteArray& out, QByteArrayView bytes);

} // namespace RtfPictures

// RTF text of a picture group holding the bitmap as \dibitmap; it can replace a placeholder inside
// a larger RTF text.
QByteArray BitmapToRtf(const QImage& image);
