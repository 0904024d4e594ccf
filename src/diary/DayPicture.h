#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The picture of the day apart from its controls: how it is fitted into its box and how a
// chosen file becomes the JPEG bytes that T_PICS.DATA holds.
namespace DayPicture {

// Where a picture of size `picture` lands in a box of size `box`: the largest rectangle
// with the picture's proportions, centred. When box is relatively wider (W/H > pw/ph,
// compared exactly) the picture takes the full height, otherwise the full width; the drawn
// length rounds halves upward and the offset rounds toward zero. Empty for an empty picture.
QRect FitRect(const QSize& picture, const QSize& box);

// The box's picture: width x height, 24 bits per pixel, white, with picture stretched into
// FitRect. fullSize is the size the geometry is computed from when picture was decoded at
// a reduced scale (Jpeg::decodeToFit); by default the picture's own size.
QImage FitPicture(const QImage& picture, int width, int height, QSize fullSize = QSize());

// Shows stored DATA in a box: decoded only as large as the box needs. Null when the bytes
// do not decode.
QImage ShownPicture(const QByteArray& jpeg, const QSize& box);

// The bytes to store for a chosen file: a name ending in ".bmp" (any case) is read as a BMP
// through Qt, anything else is decoded as JPEG; the picture is stored as baseline JPEG at
// quality 90. Empty when the file cannot be read or is not such a picture (also a JPEG
// that is cut short).
QByteArray StoredJpegOf(const QString& file);

} // namespace DayPicture
