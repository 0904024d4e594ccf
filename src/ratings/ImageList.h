#pragma once

#include <QImage>

#include <array>

// The four 32 x 32 pictures of one rating scale (imlMood, imlWeather, imlHealth). Each
// picture carries a 1-bit mask, kept here as its alpha channel: every pixel is either
// opaque (alpha 255) or transparent (alpha 0, colour black). Picture 0 stands for
// "Nothing" and starts out empty.
class ImageList
{
public:
    static constexpr int Count = 4;
    static constexpr int Size = 32;

    ImageList();

    // A 32 x 32 ARGB32 picture; an index outside the list gives an empty picture.
    QImage picture(int index) const;
    // Takes a picture of any size and format: it is stretched to 32 x 32, and pixels that
    // are at least half transparent become masked, the rest opaque.
    void setPicture(int index, const QImage& picture);
    static bool holds(int index) { return index >= 0 && index < Count; }

    bool operator==(const ImageList& other) const { return m_pictures == other.m_pictures; }

    static QImage emptyPicture();

private:
    std::array<QImage, Count> m_pictures;
};

// What a picture control shows for a rating (DrawAttributeImage): the index is taken as an
// 8-bit number; 0, and any index the list does not hold, give an empty picture.
QImage AttributeImage(const ImageList& list, int index);

// The stored form of an image list, as the icon-set files hold it: an object stream
// ("TPF0", class "TImageList", the list's name, the properties Height, Width, Left, Top and
// Bitmap) whose Bitmap value is the image-list data: the "IL" header, a 32-bit colour BMP
// with the pictures in 32 x 32 cells, four to a row, and a 1-bit mask BMP.
namespace ImageListStream {

// left and top are where the list sat on its window; readers ignore them.
QByteArray write(const ImageList& list, const QString& objectName, int left, int top);
// Reads what write() writes and also colour bitmaps of other depths (1, 4, 8 bits with
// a palette, 16, 24, 32 bits, run-length compressed) and lists without a mask. False when
// the bytes are not such a stream; `list` is then unchanged.
bool read(const QByteArray& bytes, ImageList& list);

} // namespace ImageListStream
