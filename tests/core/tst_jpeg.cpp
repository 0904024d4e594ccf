/*
 * Checks the Jpeg module's encoding, decoding, scaled decoding, re-encoding, size reading and file
 * loading. It uses pictures from the test support and files written directly with libjpeg.
 * readMarkers walks the segments of a written file so that the frame type, the scan count and the
 * quantisation tables can be compared with the Annex K tables scaled to quality 90. writeFixture
 * makes one-colour files in colour spaces and modes the encoder does not produce, and the
 * colour-space, re-encode and damaged-input tests share them. Pixel checks allow a per-channel
 * tolerance because every pass through JPEG loses detail.
 */
#include "common/Jpeg.h"
#include "support/TestFiles.h"

#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <jpeglib.h>

using namespace TestSupport;

namespace {

// Annex K of the JPEG standard: the example tables, in natural (row by row) order.
constexpr int LuminanceTable[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int ChrominanceTable[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                      24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Position in natural order of the n-th value that a DQT segment lists (zigzag order).
constexpr int ZigzagToNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                     12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                     35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                     58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The table an encoder writes at `quality` (the IJG scaling, limited to baseline's 8 bits).
QList<int> scaledTable(const int (&table)[64], int quality)
{
    // The IJG rule turns quality into a percentage: below 50 it is 5000 / quality, otherwise 200 -
    // 2 * quality, so quality 90 gives 20 and quality 10 gives 500. Adding 50 before dividing by
    // 100 rounds to nearest, and the clamp keeps every entry between 1 and 255. At quality 90 the
    // first luminance entry 16 becomes (320 + 50) / 100 = 3 and a chrominance 99 becomes 20. At
    // quality 10 the luminance 121 would give 605 and is held at 255.
    const int factor = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    QList<int> natural;
    for (int value : table)
        natural.append(std::clamp((value * factor + 50) / 100, 1, 255));
    return natural;
}

// What readMarkers found before the entropy-coded data; the tests read the frame type from codes
// and compare dqt with scaledTable results.
struct Markers
{
    QList<int> codes;          // every marker up to the first scan
    // Inserting an id that is already present replaces the earlier table, so the last DQT for an
    // id wins.
    QMap<int, QList<int>> dqt; // table id -> values in natural order
};

// Walks the segments from SOI to the first SOS.
Markers readMarkers(const QByteArray& jpeg)
{
    Markers markers;
    // Going through uchar keeps bytes 0x80 to 0xFF positive, so 0xFF compares equal and lengths
    // never come out negative.
    const auto byte = [&](qsizetype at) { return int(uchar(jpeg.at(at))); };
    // Starts past the two SOI bytes, a marker that has no length field.
    qsizetype at = 2;
    // The marker and its two length bytes must be in range, and the walk stops at the first
    // position not starting with 0xFF, so a short or non-JPEG buffer just yields what was read so
    // far.
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int code = byte(at + 1);
        // The big-endian length counts its own two bytes but not the marker, hence the next
        // segment at at + 2 + length.
        const int length = byte(at + 2) * 256 + byte(at + 3);
        markers.codes.append(code);
        if (code == 0xDB) {
            // Each 8-bit table takes 65 bytes, an id byte and 64 values. A DQT holding tables 0
            // and 1 has length 132, so the tables start at at + 4 and at + 69 and the loop stops
            // at at + 134.
            for (qsizetype table = at + 4; table < at + 2 + length; table += 65) {
                QList<int> natural(64);
                for (int i = 0; i < 64; ++i)
                    natural[ZigzagToNatural[i]] = byte(table + 1 + i);
                // The low four bits are the table id; the high four, the precision, are ignored.
                markers.dqt.insert(byte(table) & 0x0F, natural);
            }
        }
        // SOS is recorded and the walk ends there, because the bytes after its header are scan
        // data, not segments.
        if (code == 0xDA)
            break;
        at += 2 + length;
    }
    return markers;
}

// The largest difference of any channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b)
{
    // Iterates over a's size, so b must be at least as large; pixel() returns each point as QRgb
    // whatever the format, and alpha is not compared.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// JPEG files of kinds the program does not write itself (CMYK, YCCK, grey, progressive),
// made with libjpeg: every pixel holds `sample` in each of the components.
struct Fixture
{
    // input and components describe the samples handed to libjpeg; stored is the colour space
    // written into the file, which libjpeg converts to, for example CMYK samples stored as YCCK.
    J_COLOR_SPACE input = JCS_RGB;
    int components = 3;
    J_COLOR_SPACE stored = JCS_YCbCr;
    // Whether the file carries the Adobe marker, whose presence decides between the inverted-ink
    // and plain-ink rows below.
    bool adobeMarker = false;
    bool progressive = false;
    // One byte per component, so its size must equal components; every pixel of the picture
    // repeats it.
    QList<uchar> sample;
};

// Builds the file in memory at quality 95; the default 24 by 16 is the size the colour-space tests
// check for.
QByteArray writeFixture(const Fixture& fixture, int width = 24, int height = 16)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error manager ends the process on a fatal error, so a bad fixture stops
    // the run instead of returning a partial file.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and sets buffer and size only when compression finishes;
    // the copy and free below rely on that.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = fixture.components;
    info.in_color_space = fixture.input;
    // The defaults depend on in_color_space, so it must be set first; jpeg_set_colorspace then
    // replaces the stored colour space the defaults chose.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, fixture.stored);
    // jpeg_set_colorspace picks the Adobe marker itself, so this assignment follows it to let the
    // fixture decide, which the plain-inks CMYK row needs.
    info.write_Adobe_marker = fixture.adobeMarker;
    // Forcing baseline keeps every quantisation entry within 8 bits.
    jpeg_set_quality(&info, 95, TRUE);
    // The progression script is built from the components already chosen, so it must come after
    // the colour space.
    if (fixture.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uchar> row;
    // A row holds width copies of sample, width times components bytes.
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), fixture.sample.begin(), fixture.sample.end());
    // The same row is written for every line, so the whole picture has one colour.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied before the buffer is released with free, matching libjpeg's own
    // allocation.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return bytes;
}

// Compares red, green and blue separately with the same tolerance and ignores alpha: at the
// default 4, (252, 3, 0) is near (255, 0, 0) but (250, 0, 0) is not.
bool near(QRgb actual, QRgb expected, int tolerance = 4)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace

class TestJpeg : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsThePicture_data();
    void roundTripKeepsThePicture();
    void transparentPartsLieOnWhite();
    void writtenFilesAreBaselineAtQuality90_data();
    void writtenFilesAreBaselineAtQuality90();
    void otherColourSpacesDecode_data();
    void otherColourSpacesDecode();
    void reencodeKeepsThePicture_data();
    void reencodeKeepsThePicture();
    void damagedInputFailsWhole_data();
    void damagedInputFailsWhole();
    void decodeToFitUsesTheSmallestCoveringScale_data();
    void decodeToFitUsesTheSmallestCoveringScale();
    void loadJpegBitmapReadsFiles();
};

void TestJpeg::roundTripKeepsThePicture_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("RGB32 64x48") << gradient(64, 48);
    // 17 by 9 is no multiple of the 8 or 16 pixel block, so the partial blocks at the right and
    // bottom must be cropped back.
    QTest::newRow("odd size 17x9") << gradient(17, 9);
    // A single pixel is smaller than one block in both directions.
    QTest::newRow("one pixel") << gradient(1, 1);
    QTest::newRow("RGB888") << gradient(40, 30, QImage::Format_RGB888);
    QTest::newRow("grey") << gradient(40, 30, QImage::Format_Grayscale8);
    // A palette picture must come back as its RGB32 colours.
    QTest::newRow("indexed")
        << gradient(40, 30, QImage::Format_Grayscale8).convertToFormat(QImage::Format_Indexed8);
}

void TestJpeg::roundTripKeepsThePicture()
{
    QFETCH(QImage, picture);
    // Whatever the input format, the decoded picture must be RGB32 and of the same size.
    const QImage decoded = Jpeg::decode(Jpeg::encode(picture));
    QCOMPARE(decoded.size(), picture.size());
    QCOMPARE(decoded.format(), QImage::Format_RGB32);
    // 16 per channel allows for quantisation at quality 90; the message recomputes the difference
    // so a failure shows it.
    QVERIFY2(largestDifference(decoded, picture.convertToFormat(QImage::Format_RGB32)) <= 16,
             qPrintable(
                 QString::number(largestDifference(decoded, picture.convertToFormat(QImage::Format_RGB32)))));
    // Format_RGB32 requires an opaque alpha byte.
    QCOMPARE(qAlpha(decoded.pixel(0, 0)), 255);
}

void TestJpeg::transparentPartsLieOnWhite()
{
    // Every pixel is fully transparent, and the test expects the encoder to put such parts on
    // white, so the decoded centre must be near white.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const QImage decoded = Jpeg::decode(Jpeg::encode(picture));
    QVERIFY(near(decoded.pixel(8, 8), qRgb(255, 255, 255)));
}

void TestJpeg::writtenFilesAreBaselineAtQuality90_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("colour");
    // Each row holds a finished file and whether it has colour; a grey file has only table 0 to
    // check.
    QTest::newRow("encode") << Jpeg::encode(gradient(64, 48)) << true;
    // Re-encoding a progressive fixture must still give a baseline file at quality 90.
    QTest::newRow("reencode of a progressive file")
        << Jpeg::reencode(writeFixture({JCS_RGB, 3, JCS_YCbCr, false, true, {200, 40, 90}})) << true;
    QTest::newRow("grey encode") << Jpeg::encode(gradient(64, 48, QImage::Format_Grayscale8)) << false;
}

void TestJpeg::writtenFilesAreBaselineAtQuality90()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, colour);
    // SOI must come first and EOI last.
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    QVERIFY(jpeg.endsWith("\xFF\xD9"));
    const Markers markers = readMarkers(jpeg);
    QVERIFY(markers.codes.contains(0xC0));  // SOF0: baseline sequential
    QVERIFY(!markers.codes.contains(0xC2)); // no progressive frame
    QVERIFY(!markers.codes.contains(0xC1)); // no extended sequential frame
    QCOMPARE(markers.codes.count(0xDA), 1); // one scan
    // Table 0 must equal the Annex K luminance table scaled to quality 90, for example 3 in the
    // top-left place.
    QCOMPARE(markers.dqt.value(0), scaledTable(LuminanceTable, 90));
    if (colour)
        QCOMPARE(markers.dqt.value(1), scaledTable(ChrominanceTable, 90));
}

void TestJpeg::otherColourSpacesDecode_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QRgb>("expected");
    // Adobe's convention stores inks inverted: 255 is no ink. Full cyan reads as (0, 255, 255).
    QTest::newRow("CMYK, Adobe") << writeFixture({JCS_CMYK, 4, JCS_CMYK, true, false, {0, 255, 255, 255}})
                                 << qRgb(0, 255, 255);
    // libjpeg writes YCCK from CMYK samples. Read as Adobe's inverted inks, 255, 0, 255, 128 is no
    // cyan, full magenta, no yellow and about half black, giving (128, 0, 128).
    QTest::newRow("YCCK, Adobe") << writeFixture({JCS_CMYK, 4, JCS_YCCK, true, false, {255, 0, 255, 128}})
                                 << qRgb(128, 0, 128);
    // Without the Adobe marker the values are amounts of ink: only full yellow, so (255, 255, 0).
    QTest::newRow("CMYK, plain inks")
        << writeFixture({JCS_CMYK, 4, JCS_CMYK, false, false, {0, 0, 255, 0}}) << qRgb(255, 255, 0);
    QTest::newRow("grey") << writeFixture({JCS_GRAYSCALE, 1, JCS_GRAYSCALE, false, false, {77}})
                          << qRgb(77, 77, 77);
    QTest::newRow("progressive") << writeFixture({JCS_RGB, 3, JCS_YCbCr, false, true, {200, 40, 90}})
                                 << qRgb(200, 40, 90);
}

void TestJpeg::otherColourSpacesDecode()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QRgb, expected);
    const QImage decoded = Jpeg::decode(jpeg);
    // writeFixture's default size.
    QCOMPARE(decoded.size(), QSize(24, 16));
    // Every pixel was written in one colour, so one sample point stands for the picture; the
    // message names both colours.
    QVERIFY2(
        near(decoded.pixel(5, 5), expected),
        qPrintable(QColor(decoded.pixel(5, 5)).name() + QStringLiteral(" != ") + QColor(expected).name()));
}

void TestJpeg::reencodeKeepsThePicture_data()
{
    // Re-encoding is checked on the same files and colours as decoding.
    otherColourSpacesDecode_data();
}

void TestJpeg::reencodeKeepsThePicture()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QRgb, expected);
    // The file passes through two lossy steps, hence a tolerance of 6 instead of 4.
    const QImage decoded = Jpeg::decode(Jpeg::reencode(jpeg));
    QCOMPARE(decoded.size(), QSize(24, 16));
    QVERIFY(near(decoded.pixel(5, 5), expected, 6));
}

void TestJpeg::damagedInputFailsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // At 320 by 240 the scan data is long, so halving the file or dropping 40 bytes cuts inside
    // the entropy-coded bytes.
    const QByteArray good = Jpeg::encode(gradient(320, 240));
    const QByteArray progressive = writeFixture({JCS_RGB, 3, JCS_YCbCr, false, true, {1, 2, 3}}, 320, 240);
    const QByteArray png = imageFile(gradient(8, 8), "PNG");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("This is not a picture at all.");
    QTest::newRow("PNG") << png;
    QTest::newRow("SOI only") << good.left(2);
    // Keeps the SOS header and a few scan bytes, so every header parses but the picture data stops
    // almost at once.
    QTest::newRow("headers only") << good.left(good.indexOf("\xFF\xDA") + 20);
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("last scan bytes missing") << good.left(good.size() - 40);
    QTest::newRow("progressive cut in half") << progressive.left(progressive.size() / 2);
    QByteArray zeroWidth = good;
    // In SOF0 the marker and length take four bytes, the precision one and the height two, so the
    // width is the two bytes at sof + 7 and sof + 8.
    const qsizetype sof = zeroWidth.indexOf("\xFF\xC0");
    zeroWidth[sof + 7] = 0;
    zeroWidth[sof + 8] = 0;
    QTest::newRow("width zero") << zeroWidth;
}

void TestJpeg::damagedInputFailsWhole()
{
    QFETCH(QByteArray, bytes);
    // Every entry point must reject the input as a whole, giving a null picture or empty bytes and
    // never a partial result.
    QVERIFY(Jpeg::decode(bytes).isNull());
    QVERIFY(Jpeg::decodeToFit(bytes, QSize(145, 80)).isNull());
    QVERIFY(Jpeg::reencode(bytes).isEmpty());
}

void TestJpeg::decodeToFitUsesTheSmallestCoveringScale_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("decoded");
    // The decoded size is the smallest of the 1/1, 1/2, 1/4 and 1/8 reductions that is still at
    // least the picture fitted into the box with its aspect kept. 1600 by 800 fits as 145 by 72.5,
    // which 1/8 (200 by 100) covers.
    QTest::newRow("photo, 1/8") << QSize(1600, 800) << QSize(145, 80) << QSize(200, 100);
    // 400 by 100 fits as 145 by 36; 1/4 gives 100 by 25, too narrow, so 1/2 gives 200 by 50.
    QTest::newRow("wide, 1/2") << QSize(400, 100) << QSize(145, 80) << QSize(200, 50);
    // 100 by 400 fits as 20 by 80; 1/8 gives 12.5 by 50, too short, so 1/4 gives 25 by 100.
    QTest::newRow("tall, 1/4") << QSize(100, 400) << QSize(145, 80) << QSize(25, 100);
    QTest::newRow("box size, whole") << QSize(145, 80) << QSize(145, 80) << QSize(145, 80);
    // A picture smaller than the box is decoded whole, not enlarged.
    QTest::newRow("smaller than box") << QSize(30, 20) << QSize(145, 80) << QSize(30, 20);
    // 1201 / 8 = 150.125 and 601 / 8 = 75.125 are both rounded up, to 151 and 76.
    QTest::newRow("odd size rounds up") << QSize(1201, 601) << QSize(145, 80) << QSize(151, 76);
}

void TestJpeg::decodeToFitUsesTheSmallestCoveringScale()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QSize, decoded);
    const QByteArray jpeg = Jpeg::encode(gradient(picture.width(), picture.height()));
    QSize fullSize;
    // fullSize receives the picture's size before scaling.
    const QImage fitted = Jpeg::decodeToFit(jpeg, box, &fullSize);
    QCOMPARE(fitted.size(), decoded);
    QCOMPARE(fullSize, picture);
    QCOMPARE(Jpeg::size(jpeg), picture);
    // Still the same picture: the corners keep their colours.
    QVERIFY(near(fitted.pixel(fitted.width() - 1, 0),
                 gradient(picture.width(), picture.height()).pixel(picture.width() - 1, 0), 24));
}

void TestJpeg::loadJpegBitmapReadsFiles()
{
    // The directory and its files are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.jpg"));
    const QByteArray jpeg = Jpeg::encode(gradient(30, 20));
    writeFile(file, jpeg);
    // Loading the written file must give exactly what decoding the same bytes gives.
    QCOMPARE(LoadJpegBitmap(file), Jpeg::decode(jpeg));
    // A file that does not exist gives a null picture.
    QVERIFY(LoadJpegBitmap(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
