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

// A null image when the program cannot show the picture.
QImage decode(const Picture& picture);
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
// A picture group holding the image as PNG, shown at `shown` (pixels of 96 dpi): the form that
// word processors on every desktop read.
QByteArray pngGroupOf(const QImage& image, QSizeF shown);

// What stands in for content the program cannot show.
QImage placeholder();

void appendHex(QByteArray& out, QByteArrayView bytes);

} // namespace RtfPictures

// RTF text of a picture group holding the bitmap as \dibitmap; it can replace a placeholder inside
// a larger RTF text.
QByteArray BitmapToRtf(const QImage& image);
