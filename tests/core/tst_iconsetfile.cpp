/*
 * Tests the icon set files that IconSets saves and loads through ImageListStream. It checks the
 * byte layout of a written file, where each picture lands in the colour and mask bitmaps, how the
 * Left property picks its integer size, and that a saved set round trips. It also checks that
 * lists written elsewhere at other colour depths are read, and that damaged or missing files leave
 * the built-in sets in place. Expect walks a file field by field, while patternList, bmpFile,
 * foreignStream, listHeader and ForeignSheet build the lists and foreign files fed to the reader.
 */
#include "common/AppError.h"
#include "ratings/IconSets.h"
#include "ratings/ImageList.h"
#include "support/TestFiles.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {

// A 128 x 96 sheet, four 32-pixel cells across and three down: a 14-byte file header, a 40-byte
// info header and 4 bytes per pixel, 49152 pixel bytes in all.
constexpr int ColourBitmapSize = 14 + 40 + 128 * 96 * 4;
// The 1-bit mask adds a two-entry palette of 4 bytes each, and each 128-pixel row takes 16 bytes,
// so 16 * 96 = 1536 pixel bytes.
constexpr int MaskBitmapSize = 14 + 40 + 8 + 16 * 96;
// 28 bytes of "IL" list header before the two bitmaps and 22 zero bytes after them, which is the
// length stored for the Bitmap property.
constexpr int ListDataSize = 28 + ColourBitmapSize + MaskBitmapSize + 22;

// Walks through a file and compares what the layout fixes, field by field.
class Expect
{
public:
    // Keeps a reference, so the array must outlive the Expect.
    explicit Expect(const QByteArray& bytes) : m_bytes(bytes) {}

    int pos() const { return m_pos; }
    void skip(int count) { m_pos += count; }
    // Reads size bytes little-endian, starting from the last byte so the highest one ends up
    // shifted furthest; the bytes C0 02 give 0x02C0 = 704.
    quint32 value(int size)
    {
        quint32 result = 0;
        for (int i = size - 1; i >= 0; --i)
            result = (result << 8) | quint8(m_bytes.at(m_pos + i));
        m_pos += size;
        return result;
    }
    QByteArray text(int size)
    {
        const QByteArray result = m_bytes.mid(m_pos, size);
        m_pos += size;
        return result;
    }
    // A length byte followed by that many bytes, as in "\x04Left".
    QByteArray shortString() { return text(int(value(1))); }

private:
    const QByteArray& m_bytes;
    int m_pos = 0;
};

// A macro rather than a function because QFAIL returns from the function it sits in, and the test
// slot itself must stop. The offset is taken before the read so the message names where the field
// starts.
#define EXPECT_VALUE(expect, size, wanted)                                                                   \
    do {                                                                                                     \
        const int offset_ = (expect).pos();                                                                  \
        const quint32 found = (expect).value(size);                                                          \
        if (found != quint32(wanted))                                                                        \
            QFAIL(qPrintable(QStringLiteral("offset %1: %2 instead of %3")                                   \
                                 .arg(offset_)                                                               \
                                 .arg(found)                                                                 \
                                 .arg(quint32(wanted))));                                                    \
    } while (false)

// Pictures with every pixel different and a scattered mask; picture 0 stays empty.
ImageList patternList(int seed)
{
    // The generator is seeded, so the same seed rebuilds an equal list; about one pixel in four is
    // 0 and the rest get full alpha.
    ImageList list;
    QRandomGenerator random(seed);
    for (int i = 1; i < ImageList::Count; ++i) {
        QImage picture(32, 32, QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                picture.setPixel(x, y, random.bounded(4) == 0 ? 0 : (random.generate() | 0xFF000000u));
        list.setPicture(i, picture);
    }
    return list;
}

// --- a small BMP writer for lists made elsewhere, at other colour depths ---

void appendLe(QByteArray& out, quint32 value, int size)
{
    // Lowest byte first, exactly size bytes, higher bits dropped.
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// bits 24 takes the sheet's colours; bits 1, 4 and 8 store the index of each colour in palette.
QByteArray bmpFile(const QImage& sheet, int bits, const QList<QRgb>& palette)
{
    // Rows are padded to whole 4-byte words: 128 pixels take 16 bytes at 1 bit, 64 at 4 bits and
    // 384 at 24 bits.
    const int stride = (sheet.width() * bits + 31) / 32 * 4;
    QByteArray pixels;
    // BMP rows run bottom-up, so the last sheet row is written first.
    for (int y = sheet.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < sheet.width(); ++x) {
            // Alpha is forced on so the colour matches the opaque palette entries.
            const QRgb colour = sheet.pixel(x, y) | 0xFF000000u;
            if (bits == 24) {
                row[x * 3] = char(qBlue(colour));
                row[x * 3 + 1] = char(qGreen(colour));
                row[x * 3 + 2] = char(qRed(colour));
                continue;
            }
            const int index = int(palette.indexOf(colour));
            const int bit = x * bits;
            // Indices are packed from the most significant bits: at 4 bits, x = 0 goes to the high
            // nibble (shift 4) and x = 1 to the low one (shift 0).
            row[bit / 8] = char(quint8(row.at(bit / 8)) | (index << (8 - bits - bit % 8)));
        }
        pixels += row;
    }
    QByteArray out = "BM";
    // 54 bytes of headers plus 4 per palette entry, so the two-colour mask gets 62.
    const int offset = 54 + int(palette.size()) * 4;
    appendLe(out, offset + pixels.size(), 4);
    appendLe(out, 0, 4);
    appendLe(out, offset, 4);
    // Info header size, then width and a positive height, which marks the rows as bottom-up.
    for (const quint32 field : {40u, quint32(sheet.width()), quint32(sheet.height())})
        appendLe(out, field, 4);
    appendLe(out, 1, 2);
    appendLe(out, bits, 2);
    // No compression, image size left 0, equal resolutions, and the number of palette entries
    // used.
    for (const quint32 field : {0u, 0u, 2835u, 2835u, quint32(palette.size()), 0u})
        appendLe(out, field, 4);
    for (const QRgb colour : palette)
        appendLe(out, colour & 0xFFFFFF, 4);
    return out + pixels;
}

QByteArray shortString(const QByteArray& text)
{
    // A one-byte length before the text.
    return char(text.size()) + text;
}

// A streamed TImageList as another program writes it: more properties, which a reader skips.
QByteArray foreignStream(const QByteArray& listData)
{
    // Each property is a short-string name, a type byte and a value. As written here, 7 takes a
    // short string, 9 takes nothing, 2 one byte, 11 short strings up to an empty one, 10 a 4-byte
    // length and that many bytes, and 4 a 4-byte integer. The two final zero bytes match the
    // ending checked in writtenFileFollowsLayout.
    QByteArray out = "TPF0" + shortString("TImageList") + shortString("imlWeather");
    out += shortString("BkColor") + char(7) + shortString("clNone");
    out += shortString("ShareImages") + char(9);
    out += shortString("Height") + char(2) + char(32);
    out += shortString("Options") + char(11) + shortString("first") + shortString("second") + char(0);
    out += shortString("Bitmap") + char(10);
    appendLe(out, quint32(listData.size()), 4);
    out += listData;
    out += shortString("Tag") + char(4);
    appendLe(out, 123456, 4);
    return out + char(0) + char(0);
}

// Gives the same 28 bytes as a written header: the two 4-byte 0xFFFFFFFF values at the end fill
// the four 2-byte slots that writtenFileFollowsLayout reads as 0xFFFF each.
// otherColourDepthsAreRead passes 0x00FF with a mask bitmap and 0x00FE without one.
QByteArray listHeader(int count, int cellSize, quint16 flags)
{
    QByteArray out = "IL";
    for (const int field : {0x0101, count, 9, 4, cellSize, cellSize})
        appendLe(out, field, 2);
    appendLe(out, 0xFFFFFFFF, 4);
    appendLe(out, flags, 2);
    appendLe(out, 0xFFFFFFFF, 4);
    appendLe(out, 0xFFFFFFFF, 4);
    return out;
}

// Opaque colours for the paletted sheets, which are padded with grey up to 2^bits entries.
const QList<QRgb> FewColours = {0xFF000000, 0xFFFFFFFF, 0xFFE53935, 0xFF43A047, 0xFF1E88E5, 0xFFFDD835};
const QRgb White = 0xFFFFFFFF;
const QRgb Black = 0xFF000000;

// Four pictures in one 128 x 32 row of few colours, and their expected list.
struct ForeignSheet
{
    // Mask pixels are white where the picture is transparent and black where it is opaque, and the
    // expected pictures hold 0 there.
    QImage colour{128, 32, QImage::Format_RGB32};
    QImage mask{128, 32, QImage::Format_RGB32};
    ImageList expected;

    explicit ForeignSheet(bool masked)
    {
        for (int i = 0; i < 4; ++i) {
            QImage picture(32, 32, QImage::Format_ARGB32);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    // Colours change every 4 columns and every 8 rows, shifted by the picture
                    // index; picture 1 at x = 5, y = 9 takes entry (1 + 1 + 1) % 6 = 3,
                    // 0xFF43A047.
                    const QRgb pixel = FewColours.at((x / 4 + y / 8 + i) % FewColours.size());
                    // With a mask, picture 0 is wholly transparent and the others wherever (x * y
                    // + i) % 5 is 0; without one, nothing is transparent.
                    const bool transparent = masked && (i == 0 || (x * y + i) % 5 == 0);
                    colour.setPixel(i * 32 + x, y, pixel);
                    mask.setPixel(i * 32 + x, y, transparent ? White : Black);
                    picture.setPixel(x, y, transparent ? 0 : pixel);
                }
            }
            expected.setPicture(i, picture);
        }
    }
};

} // namespace

class TestIconSetFile : public QObject
{
    Q_OBJECT

private slots:
    void writtenFileFollowsLayout_data();
    void writtenFileFollowsLayout();
    void picturesSitInCellsBottomUp();
    void integersTakeSmallestType_data();
    void integersTakeSmallestType();
    void roundTripKeepsPicturesAndMasks();
    void otherColourDepthsAreRead_data();
    void otherColourDepthsAreRead();
    void damagedFileLeavesBuiltInSet_data();
    void damagedFileLeavesBuiltInSet();
    void damagedFileDoesNotStopOtherSets();
    void missingFilesKeepBuiltInSets();
    void failedSaveRaises_data();
    void failedSaveRaises();
    void attributeImageTakesIndexAsByte_data();
    void attributeImageTakesIndexAsByte();
    void builtInPicturesAreDrawn();

private:
    // One folder for the life of the test object, so files a slot saves there are still present
    // for later slots that load the same folder.
    QTemporaryDir m_dir;
};

void TestIconSetFile::writtenFileFollowsLayout_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("mood") << 0 << QByteArrayLiteral("imlMood");
    QTest::newRow("weather") << 1 << QByteArrayLiteral("imlWeather");
    QTest::newRow("health") << 2 << QByteArrayLiteral("imlHealth");
}

void TestIconSetFile::writtenFileFollowsLayout()
{
    QFETCH(int, set);
    QFETCH(QByteArray, name);
    const IconSets sets;
    // The folder string is joined straight to the file name, which is why a trailing slash is
    // appended.
    sets.save(set, m_dir.path() + u'/');
    const QByteArray bytes = readFile(m_dir.filePath(IconSets::fileName(set)));
    QCOMPARE(IconSets::fileName(set), QStringLiteral("ICONS%1.DAT").arg(set));

    Expect at(bytes);
    QCOMPARE(at.text(4), QByteArrayLiteral("TPF0"));
    QCOMPARE(at.shortString(), QByteArrayLiteral("TImageList"));
    QCOMPARE(at.shortString(), name);
    // Height and Width are stored as type 2 with the single byte 32.
    QCOMPARE(at.shortString(), QByteArrayLiteral("Height"));
    EXPECT_VALUE(at, 1, 2);
    EXPECT_VALUE(at, 1, 32);
    QCOMPARE(at.shortString(), QByteArrayLiteral("Width"));
    EXPECT_VALUE(at, 1, 2);
    EXPECT_VALUE(at, 1, 32);
    QCOMPARE(at.shortString(), QByteArrayLiteral("Left"));
    at.skip(int(at.value(1) == 3 ? 2 : 1)); // the design-time position, any integer type
    QCOMPARE(at.shortString(), QByteArrayLiteral("Top"));
    at.skip(int(at.value(1) == 3 ? 2 : 1));
    QCOMPARE(at.shortString(), QByteArrayLiteral("Bitmap"));
    // Type 10, then the 4-byte length of the whole list data.
    EXPECT_VALUE(at, 1, 10);
    EXPECT_VALUE(at, 4, ListDataSize);

    QCOMPARE(at.text(2), QByteArrayLiteral("IL"));
    for (const int field : {0x0101, 4, 9, 4, 32, 32})
        EXPECT_VALUE(at, 2, field);
    EXPECT_VALUE(at, 4, 0xFFFFFFFF);
    // The written flags differ from the 0x00FF and 0x00FE used for foreign lists.
    EXPECT_VALUE(at, 2, 0x10FF);
    for (int overlay = 0; overlay < 4; ++overlay)
        EXPECT_VALUE(at, 2, 0xFFFF);

    QCOMPARE(at.text(2), QByteArrayLiteral("BM"));
    // A pixel offset of 54 means no palette; 128 x 96 is the whole sheet.
    for (const int field : {ColourBitmapSize, 0, 54, 40, 128, 96})
        EXPECT_VALUE(at, 4, field);
    EXPECT_VALUE(at, 2, 1);
    EXPECT_VALUE(at, 2, 32);
    EXPECT_VALUE(at, 4, 0);
    // 128 * 96 * 4 = 49152.
    EXPECT_VALUE(at, 4, 49152);
    // The info header's last 16 bytes (resolutions and colour counts), then the pixels.
    at.skip(16 + 49152);

    QCOMPARE(at.text(2), QByteArrayLiteral("BM"));
    for (const int field : {MaskBitmapSize, 0, 62, 40, 128, 96})
        EXPECT_VALUE(at, 4, field);
    EXPECT_VALUE(at, 2, 1);
    EXPECT_VALUE(at, 2, 1);
    EXPECT_VALUE(at, 4, 0);
    // 16 bytes * 96 rows = 1536; the palette below maps bit 0 to black and bit 1 to white.
    EXPECT_VALUE(at, 4, 1536);
    at.skip(16);
    EXPECT_VALUE(at, 4, 0x00000000); // black
    EXPECT_VALUE(at, 4, 0x00FFFFFF); // white
    at.skip(1536);

    // Nothing may follow the two end marks, which the last check confirms.
    QCOMPARE(at.text(22), QByteArray(22, '\0'));
    EXPECT_VALUE(at, 1, 0); // end of the properties
    EXPECT_VALUE(at, 1, 0); // end of the contained objects
    QCOMPARE(at.pos(), bytes.size());
}

void TestIconSetFile::picturesSitInCellsBottomUp()
{
    const ImageList list = patternList(7);
    const QByteArray bytes = ImageListStream::write(list, QStringLiteral("imlMood"), 1, 1);
    // The colour pixels follow the 28-byte list header and the 54 bytes of BMP headers.
    const int colourPixels = int(bytes.indexOf("IL")) + 28 + 54;
    // The mask pixels follow the 49152 colour bytes and the mask's 62 header bytes.
    const int maskPixels = colourPixels + 49152 + 62;
    for (int i = 0; i < ImageList::Count; ++i) {
        const QImage picture = list.picture(i);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int column = (i % 4) * 32 + x;
                // Picture i sits in column i % 4 of band i / 4; for i = 5, x = 3, y = 0 that is
                // column 35 and row 95 - 32 = 63 from the bottom.
                const int rowFromBottom = 95 - ((i / 4) * 32 + y);
                const QRgb pixel = picture.pixel(x, y);
                const bool transparent = qAlpha(pixel) == 0;
                // Each colour row takes 128 * 4 = 512 bytes.
                const int colourAt = colourPixels + rowFromBottom * 512 + column * 4;
                QByteArray wanted(4, '\0');
                // Alpha is not stored: transparent pixels are four zero bytes and opaque ones keep
                // blue, green and red with a zero fourth byte.
                if (!transparent) {
                    wanted[0] = char(qBlue(pixel));
                    wanted[1] = char(qGreen(pixel));
                    wanted[2] = char(qRed(pixel));
                }
                QCOMPARE(bytes.mid(colourAt, 4), wanted);
                const quint8 maskByte = quint8(bytes.at(maskPixels + rowFromBottom * 16 + column / 8));
                // Mask bits run from the most significant: column 35 is in byte 4 under bit 0x80
                // >> 3 = 0x10, set only where the pixel is transparent.
                QCOMPARE(bool(maskByte & (0x80 >> (column % 8))), transparent);
            }
        }
    }
}

void TestIconSetFile::integersTakeSmallestType_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<QByteArray>("stored");
    // Type 2 carries one signed byte for -128 to 127, type 3 two bytes up to 32767, and type 4
    // four bytes beyond; 704 = 0x02C0 is stored C0 02, and -129 is stored 7F FF.
    QTest::newRow("0") << 0 << QByteArrayLiteral("\x02\x00");
    QTest::newRow("127") << 127 << QByteArrayLiteral("\x02\x7f");
    QTest::newRow("-128") << -128 << QByteArrayLiteral("\x02\x80");
    QTest::newRow("128") << 128 << QByteArrayLiteral("\x03\x80\x00");
    QTest::newRow("-129") << -129 << QByteArrayLiteral("\x03\x7f\xff");
    QTest::newRow("704") << 704 << QByteArrayLiteral("\x03\xc0\x02");
    QTest::newRow("32767") << 32767 << QByteArrayLiteral("\x03\xff\x7f");
    QTest::newRow("32768") << 32768 << QByteArrayLiteral("\x04\x00\x80\x00\x00");
    QTest::newRow("-70000") << -70000 << QByteArrayLiteral("\x04\x90\xee\xfe\xff");
}

void TestIconSetFile::integersTakeSmallestType()
{
    QFETCH(int, left);
    QFETCH(QByteArray, stored);
    const QByteArray bytes = ImageListStream::write(ImageList(), QStringLiteral("imlMood"), left, 0);
    // The Left value must be followed straight by the Top name, so no stray bytes come after it.
    const QByteArray property = QByteArrayLiteral("\x04Left") + stored + QByteArrayLiteral("\x03Top");
    QVERIFY(bytes.contains(property));
    ImageList read;
    // Only checks that a file with each integer size reads without failing.
    QVERIFY(ImageListStream::read(bytes, read));
}

void TestIconSetFile::roundTripKeepsPicturesAndMasks()
{
    IconSets sets;
    const ImageList pattern = patternList(42);
    sets.list(IconSets::Health) = pattern;
    sets.save(IconSets::Health, m_dir.path() + u'/');

    IconSets restarted;
    QVERIFY(restarted.load(m_dir.path() + u'/').isEmpty());
    QVERIFY(restarted.list(IconSets::Health) == pattern);
    QVERIFY(restarted.list(IconSets::Mood) == IconSets::builtInList(IconSets::Mood));
    // The saved file equals a fresh write with Left 768 and Top 8, so save stores those positions
    // for the Health set.
    QCOMPARE(ImageListStream::write(restarted.list(IconSets::Health), QStringLiteral("imlHealth"), 768, 8),
             readFile(m_dir.filePath(QStringLiteral("ICONS2.DAT"))));
}

void TestIconSetFile::otherColourDepthsAreRead_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("masked");
    QTest::newRow("24-bit colour") << 24 << true;
    QTest::newRow("8-bit palette") << 8 << true;
    QTest::newRow("4-bit palette") << 4 << true;
    QTest::newRow("8-bit palette, no mask") << 8 << false;
}

void TestIconSetFile::otherColourDepthsAreRead()
{
    QFETCH(int, bits);
    QFETCH(bool, masked);
    const ForeignSheet sheet(masked);
    QList<QRgb> palette;
    // A 4-bit palette ends up as the six colours plus ten grey entries, 16 in all.
    if (bits <= 8) {
        palette = FewColours;
        while (palette.size() < (1 << bits))
            palette.append(0xFF808080);
    }
    QByteArray data = listHeader(4, 32, masked ? 0x00FF : 0x00FE) + bmpFile(sheet.colour, bits, palette);
    if (masked)
        data += bmpFile(sheet.mask, 1, {Black, White});
    // ICONS1.DAT is the Weather set, wrapped with extra properties the reader has to skip.
    writeFile(m_dir.filePath(QStringLiteral("ICONS1.DAT")), foreignStream(data));

    IconSets sets;
    QVERIFY(sets.load(m_dir.path() + u'/').isEmpty());
    for (int i = 0; i < ImageList::Count; ++i)
        QCOMPARE(sets.list(IconSets::Weather).picture(i), sheet.expected.picture(i));
}

void TestIconSetFile::damagedFileLeavesBuiltInSet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray valid = ImageListStream::write(patternList(3), QStringLiteral("imlWeather"), 736, 8);
    const int colourAt = int(valid.indexOf("BM"));
    // The mask's "BM" is searched for only after the colour bitmap's.
    const int maskAt = int(valid.indexOf("BM", colourAt + 2));
    const auto patched = [&valid](int at, const QByteArray& with) {
        return QByteArray(valid).replace(at, with.size(), with);
    };
    QByteArray garbage(4096, '\0');
    QRandomGenerator random(11);
    for (char& byte : garbage)
        byte = char(random.bounded(256));
    // A property name followed by 5000 bytes of 1 and no end marks.
    QByteArray nested = "TPF0" + shortString("TImageList") + shortString("imlWeather") + shortString("Deep");
    nested += QByteArray(5000, char(1));
    const ForeignSheet small(true);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << garbage;
    QTest::newRow("garbage after the signature") << "TPF0" + garbage;
    QTest::newRow("cut in the object header") << valid.left(20);
    // The 28-byte list header ends where the colour BMP starts, so this cut falls inside it.
    QTest::newRow("cut in the list header") << valid.left(colourAt - 6);
    QTest::newRow("cut in the colour bitmap") << valid.left(colourAt + 3000);
    QTest::newRow("cut in the mask") << valid.left(maskAt + 100);
    QTest::newRow("cut before the end marks") << valid.left(valid.size() - 30);
    QTest::newRow("other class") << QByteArray(valid).replace("TImageList", "TImageLisX");
    QTest::newRow("bitmap length past the end")
        << patched(int(valid.indexOf("Bitmap")) + 7, QByteArrayLiteral("\xff\xff\xff\x7f"));
    QTest::newRow("colour bitmap not a BMP") << patched(colourAt, QByteArrayLiteral("XX"));
    QTest::newRow("mask not a BMP") << patched(maskAt, QByteArrayLiteral("XX"));
    // Bytes 10 to 13 of a BMP hold the pixel offset.
    QTest::newRow("pixel offset past the end")
        << patched(colourAt + 10, QByteArrayLiteral("\xff\xff\xff\x0f"));
    // Byte 18 is the width, right after the 4-byte info header size.
    QTest::newRow("huge bitmap size") << patched(colourAt + 18, QByteArrayLiteral("\xff\xff\xff\x7f"));
    // Byte 28 is the bit count: 14 + 4 + 4 + 4 + 2.
    QTest::newRow("zero bit depth") << patched(colourAt + 28, QByteArrayLiteral("\x00\x00"));
    // The list header begins at colourAt - 28, so 10 bytes in, after "IL" and four 2-byte fields,
    // is the first cell-size field.
    QTest::newRow("zero picture width") << patched(colourAt - 18, QByteArrayLiteral("\x00\x00"));
    QTest::newRow("unknown value type")
        << patched(int(valid.indexOf("Height")) + 6, QByteArrayLiteral("\x7f"));
    QTest::newRow("lists nested without end") << nested;
    QTest::newRow("pictures outside the bitmap") << foreignStream(
        listHeader(4, 40, 0x00FF) + bmpFile(small.colour, 24, {}) + bmpFile(small.mask, 1, {Black, White}));
}

void TestIconSetFile::damagedFileLeavesBuiltInSet()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("ICONS1.DAT"));
    writeFile(path, bytes);
    IconSets sets;
    sets.list(IconSets::Weather) = patternList(9); // whatever the list held before the load
    sets.list(IconSets::Weather) = IconSets::builtInList(IconSets::Weather);
    // load returns exactly the paths it could not read, here just this one.
    QCOMPARE(sets.load(m_dir.path() + u'/'), QStringList{path});
    QVERIFY(sets.list(IconSets::Weather) == IconSets::builtInList(IconSets::Weather));
    QVERIFY(DamagedIconSetMessage(path).contains(path));
}

void TestIconSetFile::damagedFileDoesNotStopOtherSets()
{
    const ImageList mood = patternList(1);
    const ImageList health = patternList(2);
    writeFile(m_dir.filePath(QStringLiteral("ICONS0.DAT")),
              ImageListStream::write(mood, QStringLiteral("imlMood"), 0, 0));
    // The signature is present but the rest is unreadable.
    writeFile(m_dir.filePath(QStringLiteral("ICONS1.DAT")), QByteArrayLiteral("TPF0 broken"));
    writeFile(m_dir.filePath(QStringLiteral("ICONS2.DAT")),
              ImageListStream::write(health, QStringLiteral("imlHealth"), 0, 0));
    IconSets sets;
    // load goes on after the damaged Weather file, so Mood and Health are still taken from their
    // files.
    QCOMPARE(sets.load(m_dir.path() + u'/'), QStringList{m_dir.filePath(QStringLiteral("ICONS1.DAT"))});
    QVERIFY(sets.list(IconSets::Mood) == mood);
    QVERIFY(sets.list(IconSets::Weather) == IconSets::builtInList(IconSets::Weather));
    QVERIFY(sets.list(IconSets::Health) == health);
}

void TestIconSetFile::missingFilesKeepBuiltInSets()
{
    // A fresh folder, so files other slots left in m_dir are not seen here.
    QTemporaryDir empty;
    IconSets sets;
    QVERIFY(sets.load(empty.path() + u'/').isEmpty());
    for (int set = 0; set < IconSets::Count; ++set) {
        QVERIFY(sets.list(set) == IconSets::builtInList(set));
        QCOMPARE(sets.title(set), IconSets::builtInTitle(set));
    }
}

void TestIconSetFile::failedSaveRaises_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("missing/"));
    // plain-file is written as an ordinary file before each row, so the path ending in a slash
    // cannot be a folder.
    QTest::newRow("a file in the way") << m_dir.filePath(QStringLiteral("plain-file/"));
}

void TestIconSetFile::failedSaveRaises()
{
    QFETCH(QString, folder);
    writeFile(m_dir.filePath(QStringLiteral("plain-file")), "not a folder");
    const IconSets sets;
    try {
        sets.save(IconSets::Mood, folder);
        QFAIL("no error raised");
    } catch (const AppError& error) {
        // The message names the full target path, the folder joined with ICONS0.DAT.
        QVERIFY(error.message().contains(folder + QStringLiteral("ICONS0.DAT")));
    }
}

void TestIconSetFile::attributeImageTakesIndexAsByte_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("shown"); // -1: nothing
    QTest::newRow("nothing") << 0 << -1;
    QTest::newRow("good") << 1 << 1;
    QTest::newRow("bad") << 3 << 3;
    QTest::newRow("stored 4") << 4 << -1;
    QTest::newRow("stored 255") << 255 << -1;
    QTest::newRow("256 is 0") << 256 << -1;
    QTest::newRow("258 is 2") << 258 << 2;
    // In these rows only 1 to 3 give a picture once the index is cut to its low byte: 258 keeps 2,
    // 256 keeps 0, and -1 keeps 255, which like 4 and 255 shows nothing.
    QTest::newRow("negative") << -1 << -1;
}

void TestIconSetFile::attributeImageTakesIndexAsByte()
{
    QFETCH(int, index);
    QFETCH(int, shown);
    const ImageList list = patternList(8);
    QCOMPARE(AttributeImage(list, index), shown < 0 ? ImageList::emptyPicture() : list.picture(shown));
}

// Picture 0 is empty; the others show something of their own on a transparent ground.
void TestIconSetFile::builtInPicturesAreDrawn()
{
    for (int set = 0; set < IconSets::Count; ++set) {
        const ImageList list = IconSets::builtInList(set);
        QCOMPARE(list.picture(0), ImageList::emptyPicture());
        for (int i = 1; i < ImageList::Count; ++i) {
            const QImage picture = list.picture(i);
            // The bottom-left corner is transparent, while one of two centre points is opaque.
            QCOMPARE(qAlpha(picture.pixel(0, 31)), 0);
            QVERIFY(qAlpha(picture.pixel(16, 20)) == 255 || qAlpha(picture.pixel(16, 16)) == 255);
            // Each picture differs from every earlier one in its set.
            for (int j = 1; j < i; ++j)
                QVERIFY(picture != list.picture(j));
        }
    }
}

QTEST_GUILESS_MAIN(TestIconSetFile)
#include "tst_iconsetfile.moc"
