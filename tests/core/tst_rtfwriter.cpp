/*
 * Tests the RTF writer by building QTextDocuments through cursor callbacks, writing them with
 * Rtf::write, and checking the result in three ways: by reading it back with Rtf::read, by
 * inspecting the bytes, and, when abiword, soffice or pdfimages are on the PATH, by letting those
 * programs convert the file. Round trips compare the describe() text of both documents, so only
 * what describe() and describeFormat() print has to survive. Data-driven slots pass Build
 * callbacks through QTest rows, which is why Build gets a metatype. Tests that need external
 * programs skip themselves when those programs are absent.
 */
#include "rtf/Rtf.h"
#include "rtf/RtfPictures.h"
#include "rtf/RtfWriter.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <functional>

namespace {

using Build = std::function<void(QTextCursor&)>;

QByteArray fixture(const QString& name)
{
    // The name is relative to the rtf/ folder of the test data, so "richedit_entry.rtf" is looked
    // up as "rtf/richedit_entry.rtf".
    return testData(QStringLiteral("rtf/") + name);
}

QString describeFormat(const QTextDocument& doc, const QTextCharFormat& format)
{
    // Only the displayed size of an image is compared; its pixels are checked by the picture tests
    // themselves.
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        return QStringLiteral("IMG %1x%2").arg(image.width()).arg(image.height());
    }
    const QStringList families = format.fontFamilies().toStringList();
    // An unset family or size falls back to the document default, so a fragment that inherits
    // Arial 10 and one that sets it explicitly print the same text. The read-back document
    // therefore need not repeat defaults to compare equal.
    const QString family = families.isEmpty() ? doc.defaultFont().family() : families.constFirst();
    const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                       : doc.defaultFont().pointSizeF();
    QString text = QStringLiteral("%1 %2pt w%3").arg(family).arg(size).arg(format.fontWeight());
    if (format.fontItalic())
        text += QStringLiteral(" i");
    if (format.fontUnderline())
        text += QStringLiteral(" u");
    if (format.fontStrikeOut())
        text += QStringLiteral(" s");
    // Colours are printed only when a brush is set, so "no colour" and "black" stay distinct.
    if (format.foreground().style() != Qt::NoBrush)
        text += QStringLiteral(" fg") + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        text += QStringLiteral(" bg") + format.background().color().name();
    if (format.verticalAlignment() != QTextCharFormat::AlignNormal)
        text += QStringLiteral(" v%1").arg(int(format.verticalAlignment()));
    // A zero offset prints nothing; setting 60 twips, as the "baseline offset" row does, adds "
    // up60".
    if (const int twips = Rtf::baselineOffsetTwips(format))
        text += QStringLiteral(" up%1").arg(twips);
    if (format.isAnchor())
        text += QStringLiteral(" href=") + format.anchorHref();
    return text;
}

// Everything a round trip must keep, one line per paragraph.
QString describe(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // The mask drops vertical alignment flags and keeps only the horizontal ones, so a plain
        // paragraph prints as e.g. "align1 lm0 ti0 rm0 tm0 bm0" followed by its fragments.
        QString line = QStringLiteral("align%1 lm%2 ti%3 rm%4 tm%5 bm%6")
                           .arg(int(format.alignment() & Qt::AlignHorizontal_Mask))
                           .arg(format.leftMargin())
                           .arg(format.textIndent())
                           .arg(format.rightMargin())
                           .arg(format.topMargin())
                           .arg(format.bottomMargin());
        if (const QTextList* list = block.textList())
            line += QStringLiteral(" list%1/%2#%3")
                        .arg(int(list->format().style()))
                        .arg(list->format().indent())
                        .arg(list->itemNumber(block));
        if (QTextTable* table = QTextCursor(block).currentTable()) {
            // The cell is found from the block's position, so a paragraph that lands in a
            // different row or column after the round trip shows up as a different "cellR,C".
            const QTextTableCell cell = table->cellAt(block.position());
            line += QStringLiteral(" cell%1,%2").arg(cell.row()).arg(cell.column());
        }
        // Each fragment adds "[text|format]", e.g. " [plain|Arial 10pt w400]", so a run split or
        // merged differently after reading back also fails the comparison.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line += QStringLiteral(" [%1|%2]")
                        .arg(it.fragment().text(), describeFormat(doc, it.fragment().charFormat()));
        lines.append(line);
    }
    return lines.join(u'\n');
}

QTextCharFormat plain()
{
    // Arial 10 matches the default font set by newDocument, so text written with plain() adds no
    // font change of its own.
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(10);
    return format;
}

QTextCharFormat with(const std::function<void(QTextCharFormat&)>& change)
{
    // Starts from plain(), so each variant in the data rows differs from plain text in exactly the
    // property the lambda changes.
    QTextCharFormat format = plain();
    change(format);
    return format;
}

void paragraph(QTextCursor& cursor, Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    // The new block gets a fresh block format carrying only the alignment, so it also drops any
    // list the previous block belonged to.
    cursor.insertBlock(format, plain());
}

QImage testImage()
{
    // Every one of the 35 pixels has its own colour, e.g. (6,4) is qRgb(180,200,200). An exact
    // comparison after reading back therefore catches any lossy step or swapped channel.
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 50, 200));
    return image;
}

void insertPicture(QTextCursor& cursor, const QImage& image, double width, double height)
{
    // Every call registers its image under the same resource name, "test:picture", and the image
    // format refers to it by that name.
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("test:picture")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("test:picture"));
    // Width and height are display sizes in pixels, independent of the image's own size; e.g. the
    // 7×5 test image is shown at 70×50 or 14×10.
    format.setWidth(width);
    format.setHeight(height);
    cursor.insertImage(format);
}

void newDocument(QTextDocument& doc)
{
    // Gives read-back documents and built documents the same baseline, which describeFormat relies
    // on for unset families and sizes.
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
}

QList<QTextImageFormat> images(const QTextDocument& doc)
{
    QList<QTextImageFormat> result;
    // Walks every fragment of every block and collects the image formats in document order.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                result.append(it.fragment().charFormat().toImageFormat());
    return result;
}

// The resolution of every image of a PDF as poppler lists it, in the order of the pages.
QList<int> imageResolutions(const QString& pdf)
{
    QProcess process;
    // "pdfimages -list" prints one row per image; pdfimages must be on the PATH.
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!process.waitForFinished(60000))
        return {};
    QList<int> resolutions;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    // The first two lines of the listing are the column header and its rule, so they are skipped.
    for (const QByteArray& line : lines.mid(2)) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        // Only rows whose type column reads "image" are counted. Index 12 is the x-ppi column, so
        // a 32 px picture shown at 480 twips (a third of an inch) lists about 96.
        if (columns.size() >= 13 && columns[2] == "image")
            resolutions.append(columns[12].toInt());
    }
    return resolutions;
}

// The file as another program prints it: the PDF it makes, empty when it is not installed.
QString printedBy(const QString& program, const QString& rtfFile)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return {};
    const QFileInfo input(rtfFile);
    // The PDF name carries the program name, e.g. "day-soffice.pdf" and "day-abiword.pdf", so the
    // two conversions of one file do not overwrite each other.
    const QString pdf = input.absolutePath() + QLatin1Char('/') + input.completeBaseName() +
                        QLatin1Char('-') + program + QStringLiteral(".pdf");
    QStringList arguments;
    if (program == QLatin1String("soffice")) {
        // A profile of its own: the user's is left alone, and tests running side by side do not meet.
        const QString out = input.absolutePath() + QStringLiteral("/soffice");
        arguments = {QStringLiteral("-env:UserInstallation=") +
                         QUrl::fromLocalFile(input.absolutePath() + QStringLiteral("/profile")).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"),
                     QStringLiteral("--outdir"),
                     out,
                     rtfFile};
        QProcess process;
        process.start(executable, arguments);
        process.waitForFinished(180000);
        // The path is returned whether or not the conversion produced a file; a missing PDF later
        // yields no resolutions and fails the count check.
        QFile::rename(out + QLatin1Char('/') + input.completeBaseName() + QStringLiteral(".pdf"), pdf);
        return pdf;
    }
    QProcess process;
    // abiword runs in the temporary folder, so whatever it writes next to its output stays there.
    process.setWorkingDirectory(input.absolutePath());
    process.start(executable, {QStringLiteral("--to=pdf"), QStringLiteral("-o"), pdf, rtfFile});
    process.waitForFinished(180000);
    return pdf;
}

// A picture group of an older day: `kind` with its own words, then the data in hex.
QByteArray bitmapGroup(const QByteArray& kind, const QByteArray& data, int pixels, int shownPixels)
{
    const QByteArray size = QByteArray::number(pixels);
    // Twips are 15 per pixel at 96 pixels per inch (1440 / 96), so the 32 px icon gives
    // \picwgoal480 and \pichgoal480.
    const QByteArray goal = QByteArray::number(shownPixels * 15);
    // The same pixel count is used for both \picw and \pich, so only square pictures can be built
    // this way.
    QByteArray group = "{\\pict\\" + kind + "\\picw" + size + "\\pich" + size + "\\picwgoal" + goal +
                       "\\pichgoal" + goal + ' ';
    RtfPictures::appendHex(group, data);
    group += '}';
    return group;
}

// The rows of a device bitmap, top-down, three bytes a pixel.
QByteArray deviceBitmapRows(const QImage& image)
{
    // BGR888 stores each pixel as blue, green, red, one byte each, which is the byte order a
    // 24-bit device bitmap row expects.
    const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    QByteArray rows;
    for (int y = 0; y < rgb.height(); ++y)
        rows.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return rows;
}

} // namespace

// QTest::addColumn and QFETCH need a registered metatype for std::function to carry the Build
// callbacks through data rows.
Q_DECLARE_METATYPE(Build)

class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writesPlainAsciiWithCp1252Header();
    void escapedTextReadsBack();
    void newPictureIsAMetafileWithItsBitmap();
    void pictureKeepsACompactEncoding_data();
    void pictureKeepsACompactEncoding();
    void tableRoundTripKeepsItsSize_data();
    void tableRoundTripKeepsItsSize();
    void keptContentIsWrittenBackByteForByte();
    void resizedPictureIsWrittenAnew();
    void piecesOfOneParagraphAreJoined();
    void independentReaderFindsTheText_data();
    void independentReaderFindsTheText();
    void otherWordProcessorsShowThePictures_data();
    void otherWordProcessorsShowThePictures();
};

void TestRtfWriter::roundTrip_data()
{
    QTest::addColumn<Build>("build");
    // Wraps a single text insertion in a Build callback, for rows that need only one styled run.
    const auto text = [](const QString& value, const QTextCharFormat& format) {
        return Build([=](QTextCursor& c) { c.insertText(value, format); });
    };
    QTest::newRow("plain") << text(QStringLiteral("plain"), plain());
    QTest::newRow("bold") << text(QStringLiteral("bold"),
                                  with([](auto& f) { f.setFontWeight(QFont::Bold); }));
    QTest::newRow("italic") << text(QStringLiteral("italic"), with([](auto& f) { f.setFontItalic(true); }));
    QTest::newRow("underline") << text(QStringLiteral("underline"),
                                       with([](auto& f) { f.setFontUnderline(true); }));
    QTest::newRow("strikeout") << text(QStringLiteral("strike"),
                                       with([](auto& f) { f.setFontStrikeOut(true); }));
    QTest::newRow("all styles") << text(QStringLiteral("all"), with([](auto& f) {
                                            f.setFontWeight(QFont::Bold);
                                            f.setFontItalic(true);
                                            f.setFontUnderline(true);
                                            f.setFontStrikeOut(true);
                                        }));
    QTest::newRow("font name") << text(QStringLiteral("times"), with([](auto& f) {
                                           f.setFontFamilies({QStringLiteral("Times New Roman")});
                                       }));
    QTest::newRow("font size") << text(QStringLiteral("size"),
                                       with([](auto& f) { f.setFontPointSize(17.5); }));
    QTest::newRow("colour") << text(QStringLiteral("orange"),
                                    with([](auto& f) { f.setForeground(QColor(255, 128, 64)); }));
    QTest::newRow("highlight") << text(QStringLiteral("marked"),
                                       with([](auto& f) { f.setBackground(QColor(255, 255, 0)); }));
    QTest::newRow("baseline offset") << text(QStringLiteral("raised"),
                                             with([](auto& f) { Rtf::setBaselineOffsetTwips(f, 60); }));
    QTest::newRow("superscript") << text(QStringLiteral("sup"), with([](auto& f) {
                                             f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                                         }));
    QTest::newRow("subscript") << text(QStringLiteral("sub"), with([](auto& f) {
                                           f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                                       }));
    QTest::newRow("windows-1252") << text(QStringLiteral("äöüß €„™ œŸ ©®"), plain());
    QTest::newRow("beyond windows-1252") << text(QStringLiteral("αβγ Жизнь 日本語 😀 \u2028x"), plain());
    // Backslash and braces must be escaped; the tab and the non-breaking space must come back as
    // the same characters, not as spaces.
    QTest::newRow("rtf characters") << text(QStringLiteral("a\\b{c}d\te\u00A0f"), plain());
    QTest::newRow("alignment") << Build([](QTextCursor& c) {
        c.insertText(QStringLiteral("left"), plain());
        for (const Qt::Alignment a : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}) {
            paragraph(c, a);
            c.insertText(QStringLiteral("aligned"), plain());
        }
    });
    QTest::newRow("indents") << Build([](QTextCursor& c) {
        QTextBlockFormat f;
        f.setLeftMargin(48);
        // A negative text indent is a hanging first line, so a sign lost on the way would change
        // ti-24 in the description.
        f.setTextIndent(-24);
        f.setRightMargin(12);
        f.setTopMargin(8);
        f.setBottomMargin(4);
        c.setBlockFormat(f);
        c.insertText(QStringLiteral("indented"), plain());
    });
    QTest::newRow("bullets") << Build([](QTextCursor& c) {
        c.insertText(QStringLiteral("before"), plain());
        paragraph(c, Qt::AlignLeft);
        // createList turns the current block into the first item; insertBlock() without a format
        // then carries the list on to "two", and the following paragraph() leaves it.
        c.createList(QTextListFormat::ListDisc);
        c.insertText(QStringLiteral("one"), plain());
        c.insertBlock();
        c.insertText(QStringLiteral("two"), plain());
        paragraph(c, Qt::AlignLeft);
        c.insertText(QStringLiteral("after"), plain());
    });
    QTest::newRow("numbered list") << Build([](QTextCursor& c) {
        c.createList(QTextListFormat::ListDecimal);
        c.insertText(QStringLiteral("first"), plain());
        c.insertBlock();
        c.insertText(QStringLiteral("second"), plain());
    });
    QTest::newRow("link") << Build([](QTextCursor& c) {
        c.insertText(QStringLiteral("see "), plain());
        c.insertText(QStringLiteral("the site"), with([](auto& f) {
                         f.setAnchor(true);
                         f.setAnchorHref(QStringLiteral("https://example.org/a?b=c"));
                         f.setFontUnderline(true);
                     }));
        c.insertText(QStringLiteral(" and "), plain());
        c.insertText(QStringLiteral("file"), with([](auto& f) {
                         f.setAnchor(true);
                         // Backslashes and percent escapes in the href must survive the field
                         // instruction unchanged.
                         f.setAnchorHref(QStringLiteral("file:///C:\\My%20Files\\a%20b.txt"));
                     }));
    });
    QTest::newRow("picture") << Build([](QTextCursor& c) {
        c.insertText(QStringLiteral("pic "), plain());
        insertPicture(c, testImage(), 70, 50);
        c.insertText(QStringLiteral(" end"), plain());
    });
    QTest::newRow("empty paragraphs") << Build([](QTextCursor& c) {
        c.insertText(QStringLiteral("a"), plain());
        paragraph(c, Qt::AlignLeft);
        paragraph(c, Qt::AlignLeft);
        c.insertText(QStringLiteral("b"), plain());
        paragraph(c, Qt::AlignLeft);
    });
    QTest::newRow("table") << Build([](QTextCursor& c) {
        c.insertText(QStringLiteral("above"), plain());
        QTextTableFormat format;
        format.setColumnWidthConstraints(
            {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 200)});
        QTextTable* table = c.insertTable(2, 2, format);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                table->cellAt(r, col).firstCursorPosition().insertText(
                    QStringLiteral("r%1c%2").arg(r).arg(col), plain());
        // After filling the cells, the cursor is moved to the block following the table so that
        // "below" ends up outside it.
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        c.insertText(QStringLiteral("below"), plain());
    });
}

void TestRtfWriter::roundTrip()
{
    QFETCH(Build, build);
    QTextDocument doc;
    newDocument(doc);
    QTextCursor cursor(&doc);
    // Sets the first block's char format before building, so the empty start block carries plain()
    // like every later paragraph.
    cursor.setBlockCharFormat(plain());
    build(cursor);

    const QByteArray rtf = Rtf::write(doc);
    QTextDocument back;
    Rtf::read(rtf, back);
    // Describe is compared first, so a mismatch names the paragraph and run that changed.
    QCOMPARE(describe(back), describe(doc));
    // Checks the text-only extraction from the raw RTF against Qt's own plain text.
    QCOMPARE(Rtf::plainText(rtf), doc.toPlainText());
    // Writing the read-back document must give the same bytes, so the writer's output is stable
    // over repeated saves.
    QCOMPARE(Rtf::write(back), rtf);
}

void TestRtfWriter::writesPlainAsciiWithCp1252Header()
{
    QTextDocument doc;
    newDocument(doc);
    QTextCursor(&doc).insertText(QStringLiteral("äöü € 日本 😀"));
    const QByteArray rtf = Rtf::write(doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl"));
    QVERIFY(rtf.contains("\\'E4\\'F6\\'FC \\'80 \\u26085?\\u26412? \\u-10179?\\u-8704?"));
    // Every byte of the output is below 0x80, so the file is pure ASCII whatever the text was.
    QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));
}

void TestRtfWriter::escapedTextReadsBack()
{
    const QString title = QStringLiteral("A {b} \\c Grüße € αβ 😀");
    const QByteArray escaped = Rtf::escapeText(title);
    QCOMPARE(escaped, QByteArray(R"(A \{b\} \\c Gr\'FC\'DFe \'80 \u945?\u946? \u-10179?\u-8704?)"));
    // The escaped text is wrapped in a minimal document so that plainText can decode it back to
    // the original title.
    QCOMPARE(Rtf::plainText("{\\rtf1\\ansi " + escaped + '}'), title);
}

void TestRtfWriter::pictureKeepsACompactEncoding_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("kind");
    QImage drawing(600, 400, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    // A band of alternating black and blue pixel columns on white: few colours and exact edges,
    // which favour PNG.
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 600; ++x)
            drawing.setPixel(x, y, qRgb(0, 0, x % 2 ? 255 : 0));
    QImage photograph(600, 400, QImage::Format_RGB32);
    // A fixed seed makes the grain the same on every run, so the choice of JPEG and the size bound
    // do not vary.
    QRandomGenerator grain(7);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) { // smooth shades with fine grain, as a camera gives
            const int noise = int(grain.bounded(12));
            photograph.setPixel(x, y, qRgb(x / 3 + noise, y / 2 + noise, (x + y) / 5 + noise));
        }
    QImage seeThrough(600, 400, QImage::Format_ARGB32);
    // A fully transparent picture must stay PNG, since JPEG holds no alpha channel.
    seeThrough.fill(Qt::transparent);
    QTest::newRow("drawing") << drawing << QByteArray("pngblip");
    QTest::newRow("photograph") << photograph << QByteArray("jpegblip");
    QTest::newRow("see-through") << seeThrough << QByteArray("pngblip");
}

// Pictures are stored as PNG or JPEG, whichever is small, with a small metafile copy for the
// older rich-edit control; written again unchanged, the stored group stays as it was.
void TestRtfWriter::pictureKeepsACompactEncoding()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, kind);
    QTextDocument doc;
    newDocument(doc);
    QTextCursor cursor(&doc);
    insertPicture(cursor, picture, 300, 200);
    const QByteArray rtf = Rtf::write(doc);
    const QByteArray group =
        "{\\*\\shppict{\\pict\\" + kind + "\\picw600\\pich400\\picwgoal4500\\pichgoal3000";
    QVERIFY(rtf.contains(group));
    // The metafile copy: 256 pixels wide, shown at the same size.
    QVERIFY(rtf.contains("{\\nonshppict{\\pict\\wmetafile8\\picw6773\\pich"));
    // Exactly two groups carry the display size: the PNG or JPEG one and its metafile copy.
    QCOMPARE(rtf.count("\\picwgoal4500\\pichgoal3000"), 2);
    // The bound is 240,000 bytes, one byte for each pixel of the picture.
    QVERIFY2(rtf.size() < 600 * 400, // the uncompressed metafile took six bytes a pixel
             QByteArray::number(rtf.size()).constData());

    QTextDocument back;
    Rtf::read(rtf, back);
    const QList<QTextImageFormat> pictures = images(back);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(300, 200));
    const QImage read =
        qvariant_cast<QImage>(back.resource(QTextDocument::ImageResource, QUrl(pictures[0].name())));
    QCOMPARE(read.size(), QSize(600, 400));
    // Only one channel of one pixel is compared, with a tolerance of 15, because JPEG does not
    // return exact pixels.
    QVERIFY(qAbs(qRed(read.pixel(300, 300)) - qRed(picture.pixel(300, 300))) < 16);
    // The PNG or JPEG group is written back as it was read.
    const qsizetype start = rtf.indexOf("{\\*\\shppict");
    // The slice runs from the start of the shppict group up to the nonshppict group, so it holds
    // the PNG or JPEG group that was read.
    QVERIFY(Rtf::write(back).contains(rtf.sliced(start, rtf.indexOf("{\\nonshppict") - start)));
}

void TestRtfWriter::tableRoundTripKeepsItsSize_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QByteArray rows = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    // Each of the 3000 rows is a separate \trowd with two cells, the first holding the row number.
    for (int row = 0; row < 3000; ++row)
        rows += "\\trowd\\cellx1500\\cellx3000\\intbl " + QByteArray::number(row) + "\\cell t\\cell\\row\r\n";
    QTest::newRow("3000 rows") << rows + "}";
    QByteArray cells = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\trowd";
    for (int cell = 0; cell < 3000; ++cell)
        cells += "\\cellx" + QByteArray::number(100 * (cell + 1));
    cells += "\\intbl ";
    for (int cell = 0; cell < 3000; ++cell)
        cells += "cell" + QByteArray::number(cell) + "\\cell ";
    QTest::newRow("one row of 3000 cells") << cells + "\\row}";
}

// A table written again is about as large as it was read, and reads back to the same text;
// cells past the last column keep their text apart, one paragraph each.
void TestRtfWriter::tableRoundTripKeepsItsSize()
{
    QFETCH(QByteArray, rtf);
    QTextDocument doc;
    Rtf::read(rtf, doc);
    // The last row or cell, 2999, must survive, so nothing after an internal limit is dropped.
    QVERIFY(doc.toPlainText().contains(QStringLiteral("2999")));
    // Neighbouring cells must not run together; with one paragraph per cell, "cell100" and
    // "cell101" are separated by a newline.
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("cell100cell101")));
    const QByteArray written = Rtf::write(doc);
    // The written file must stay under twice the size of the input, whichever layout the reader
    // chose for it.
    QVERIFY2(written.size() < rtf.size() * 2, QByteArray::number(written.size()).constData());
    QTextDocument back;
    Rtf::read(written, back);
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    // A second write keeps the same size, so the table's layout stays the same over repeated
    // saves.
    QCOMPARE(Rtf::write(back).size(), written.size());
}

void TestRtfWriter::newPictureIsAMetafileWithItsBitmap()
{
    QTextDocument doc;
    newDocument(doc);
    QTextCursor cursor(&doc);
    // The 7×5 picture is shown at 14×10 pixels, which gives \picwgoal210 and \pichgoal150 at 15
    // twips a pixel.
    insertPicture(cursor, testImage(), 14, 10);
    const QByteArray rtf = Rtf::write(doc);
    // The older rich-edit control reads \wmetafile8 (not PNG or JPEG).
    QVERIFY(rtf.contains("{\\pict\\wmetafile8\\picw185\\pich132\\picwgoal210\\pichgoal150"));

    QTextDocument back;
    Rtf::read(rtf, back);
    const QList<QTextImageFormat> pictures = images(back);
    QCOMPARE(pictures.size(), 1);
    const QImage image =
        qvariant_cast<QImage>(back.resource(QTextDocument::ImageResource, QUrl(pictures[0].name())));
    // An exact pixel comparison: the metafile's bitmap must give back every pixel of the test
    // image.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), testImage());
}

void TestRtfWriter::keptContentIsWrittenBackByteForByte()
{
    const QByteArray original = fixture(QStringLiteral("richedit_entry.rtf"));
    QTextDocument doc;
    Rtf::read(original, doc);
    const QByteArray rtf = Rtf::write(doc);
    const QList<QTextImageFormat> pictures = images(doc);
    // The fixture holds four pictures, and each must carry the group it was read from.
    QCOMPARE(pictures.size(), 4);
    for (const QTextImageFormat& picture : pictures) {
        const QByteArray raw = picture.property(Rtf::RawGroupProperty).toByteArray();
        QVERIFY(!raw.isEmpty());
        // The kept group must appear byte for byte both in the source file and in the new output,
        // so unchanged pictures are not encoded again.
        QVERIFY(original.contains(raw));
        QVERIFY(rtf.contains(raw));
    }
    // An embedded object group the editor does not display is also written back unchanged.
    QVERIFY(rtf.contains("{\\object\\objemb{\\*\\objclass Package}\\objw900\\objh450{\\*\\objdata "
                         "01050000020000000800000050616368616765000000000000000000}}"));
}

void TestRtfWriter::resizedPictureIsWrittenAnew()
{
    QTextDocument doc;
    Rtf::read(fixture(QStringLiteral("richedit_entry.rtf")), doc);
    // Pictures appear in the text as the object replacement character, so this selects the first
    // picture in the fixture.
    QTextCursor cursor = doc.find(QString(QChar::ObjectReplacementCharacter));
    QVERIFY(cursor.hasSelection());
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    const QByteArray raw = format.property(Rtf::RawGroupProperty).toByteArray();
    // Changing the display size makes the kept raw group stale, so the writer has to build a new
    // group.
    format.setWidth(80);
    format.setHeight(80);
    cursor.setCharFormat(format);

    const QByteArray rtf = Rtf::write(doc);
    QVERIFY(!rtf.contains(raw));
    // 80 pixels × 15 twips = 1200 twips on both sides.
    QVERIFY(rtf.contains("\\picwgoal1200\\pichgoal1200"));
    QTextDocument back;
    Rtf::read(rtf, back);
    QCOMPARE(images(back).constFirst().width(), 80.0);
}

void TestRtfWriter::independentReaderFindsTheText_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("formatted entry") << Build([](QTextCursor& c) {
        c.insertText(QStringLiteral("Dear diary, "), plain());
        c.insertText(QStringLiteral("bold"), with([](auto& f) { f.setFontWeight(QFont::Bold); }));
        c.insertText(QStringLiteral(" and Grüße für 5 €"), with([](auto& f) { f.setForeground(Qt::red); }));
        paragraph(c, Qt::AlignHCenter);
        c.insertText(QStringLiteral("Centred line"), plain());
        paragraph(c, Qt::AlignLeft);
        c.createList(QTextListFormat::ListDisc);
        c.insertText(QStringLiteral("First point"), plain());
        c.insertBlock();
        c.insertText(QStringLiteral("Second point"), plain());
        paragraph(c, Qt::AlignLeft);
        c.insertText(QStringLiteral("A link: "), plain());
        c.insertText(QStringLiteral("example"), with([](auto& f) {
                         f.setAnchor(true);
                         f.setAnchorHref(QStringLiteral("https://example.org/"));
                     }));
        insertPicture(c, testImage(), 14, 10);
    })
                                     << QStringList{QStringLiteral("Dear diary, bold and Grüße für 5 €"),
                                                    QStringLiteral("Centred line"),
                                                    QStringLiteral("First point"),
                                                    QStringLiteral("Second point"),
                                                    QStringLiteral("A link: example")};
    QTest::newRow("report of two entries") << Build([](QTextCursor& c) {
        static const char row[] =
            R"({\rtf1\ansi\ansicpg1252\deff0\deflang1031{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;}\viewkind4\uc1\pard\f0\fs24\par\trowd\trgaph10\trleft-3\trpaddl10\trpaddr10\trpaddfl3\trpaddfr3\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx1096\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx6768\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx7740\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx8701\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrr\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx9624\pard\intbl\lang1023\fs22 <DATE>\fs24\cell\pard\intbl\qc <TITLE>\cell\pard\intbl\fs16 <TOPIC1>  \line <ICO1>\fs24\cell\fs16 <TOPIC2>  \line <ICO2>\fs24  \cell\fs16 <TOPIC3>  \line <ICO3>\fs24  \cell\row\pard\lang1031\f1\fs20\par })";
        // Fills the row template's placeholders with the date, title, topic names and one
        // BitmapToRtf icon group per topic, then inserts the row and the entry's body through
        // InsertRtfAtSelection.
        const auto entry = [&](const QByteArray& date, const QByteArray& title, const QByteArray& body) {
            QByteArray s(row);
            const QByteArray icon = BitmapToRtf(testImage());
            s.replace("<DATE>", date).replace("<TITLE>", title);
            s.replace("<ICO1>", icon).replace("<ICO2>", icon).replace("<ICO3>", icon);
            s.replace("<TOPIC1>", "Mood").replace("<TOPIC2>", "Weather").replace("<TOPIC3>", "Health");
            InsertRtfAtSelection(c, s);
            InsertRtfAtSelection(c, body);
        };
        entry("01.03.2024", "Spring",
              R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard\f0\fs20 First \b day\b0 .\par})");
        entry("03.03.2024", "Rain", R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard\f0\fs20 Third day\par})");
    }) << QStringList{QStringLiteral("01.03.2024"), QStringLiteral("Spring"), QStringLiteral("Mood"),
                      QStringLiteral("Weather"),    QStringLiteral("Health"), QStringLiteral("First day."),
                      QStringLiteral("03.03.2024"), QStringLiteral("Rain"),   QStringLiteral("Third day")};
}

void TestRtfWriter::independentReaderFindsTheText()
{
    QFETCH(Build, build);
    QFETCH(QStringList, expected);
    // abiword serves as a reader independent of Rtf::read; without it the row is skipped, not
    // failed.
    const QString abiword = QStandardPaths::findExecutable(QStringLiteral("abiword"));
    if (abiword.isEmpty())
        QSKIP("abiword is not installed");
    QTextDocument doc;
    newDocument(doc);
    QTextCursor cursor(&doc);
    build(cursor);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = TestSupport::writeFile(dir.filePath(QStringLiteral("entry.rtf")), Rtf::write(doc));
    const QString output = dir.filePath(QStringLiteral("entry.txt"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(abiword, {QStringLiteral("--to=txt"), QStringLiteral("-o"), output, input});
    // The conversion may take up to two minutes before the test fails.
    QVERIFY(process.waitForFinished(120000));
    QFile result(output);
    // If abiword wrote no text file, its error output becomes the failure message.
    QVERIFY2(result.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(process.readAllStandardError())));
    const QString text = QString::fromUtf8(result.readAll());

    // Each expected line is searched for after the end of the previous match, so the lines must
    // appear in this order, though other text may come between them.
    qsizetype from = 0;
    for (const QString& line : expected) {
        const qsizetype at = text.indexOf(line, from);
        QVERIFY2(
            at >= 0,
            qPrintable(
                QStringLiteral("\"%1\" not found after position %2 in:\n%3").arg(line).arg(from).arg(text)));
        from = at + line.size();
    }
}

// The editor shows a very long paragraph in pieces; what is stored is one paragraph.
void TestRtfWriter::piecesOfOneParagraphAreJoined()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("first"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("one "));
    cursor.insertBlock();
    // The user state marks this block as continuing the previous one, so "one " and "paragraph"
    // must be written as a single paragraph.
    cursor.block().setUserState(Rtf::ContinuesParagraph);
    cursor.insertText(QStringLiteral("paragraph"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("last"));

    QTextDocument readBack;
    Rtf::read(Rtf::write(document), readBack);

    // Three lines come back instead of four: the two pieces are joined with nothing added between
    // them.
    QCOMPARE(readBack.toPlainText(), QStringLiteral("first\none paragraph\nlast"));
}

// The report and the day opened on the desktop show their pictures in the desktop's word
// processors at the size the program shows them (96 pixels per inch), not as dots or not at all.
void TestRtfWriter::otherWordProcessorsShowThePictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("pictures");

    QImage icon(32, 32, QImage::Format_RGB32);
    // A single solid colour, so the picture's content does not affect how the other programs place
    // it.
    icon.fill(qRgb(200, 40, 40));
    {
        QTextDocument report;
        newDocument(report);
        QTextCursor cursor(&report);
        const QByteArray row =
            R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\trowd\cellx2000\cellx4000\cellx6000\pard\intbl Mood \line <ICO>\cell\pard\intbl Weather \line <ICO>\cell\pard\intbl Health \line <ICO>\cell\row\pard\par})";
        // Each of the three cells gets the same icon group, so the report row must print three
        // pictures.
        InsertRtfAtSelection(cursor, QByteArray(row).replace("<ICO>", BitmapToRtf(icon)));
        InsertRtfAtSelection(cursor, R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard\f0\fs20 The day\par})");
        QTest::newRow("report row of rating pictures") << Rtf::write(report) << 3;
    }
    {
        QTextDocument day;
        newDocument(day);
        QTextCursor cursor(&day);
        cursor.insertText(QStringLiteral("A new picture "));
        insertPicture(cursor, TestSupport::gradient(48, 48), 48, 48);
        QTest::newRow("picture added to a day") << Rtf::write(day) << 1;
    }
    const QByteArray older = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard\f0\fs20 Older )";
    // Two older picture forms: a device-independent bitmap, and a device bitmap with 24 bits a
    // pixel and 96 bytes a row.
    const QByteArray dibitmap = bitmapGroup("dibitmap0", RtfPictures::dibOf(icon), 32, 32);
    const QByteArray wbitmap =
        bitmapGroup("wbitmap0\\wbmbitspixel24\\wbmwidthbytes96", deviceBitmapRows(icon), 32, 32);
    QTest::newRow("older day with \\dibitmap") << QByteArray(older + dibitmap + "\\par}") << 1;
    QTest::newRow("older day with \\wbitmap") << QByteArray(older + wbitmap + "\\par}") << 1;
}

void TestRtfWriter::otherWordProcessorsShowThePictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, pictures);
    // Resolutions are read with pdfimages, so without it nothing can be checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = TestSupport::writeFile(dir.filePath(QStringLiteral("day.rtf")),
                                                Rtf::withPicturesForOtherPrograms(rtf));
    bool anyProgram = false;
    for (const QString& program : {QStringLiteral("soffice"), QStringLiteral("abiword")}) {
        // An empty path means the program is not installed; that program is then left out rather
        // than failed.
        const QString pdf = printedBy(program, file);
        if (pdf.isEmpty())
            continue;
        anyProgram = true;
        const QList<int> resolutions = imageResolutions(pdf);
        QVERIFY2(resolutions.size() == pictures,
                 qPrintable(QStringLiteral("%1 printed %2 pictures").arg(program).arg(resolutions.size())));
        for (const int ppi : resolutions)
            QVERIFY2(ppi >= 90 && ppi <= 100,
                     qPrintable(QStringLiteral("%1 printed at %2 ppi").arg(program).arg(ppi)));
    }
    // The skip comes only after the loop, so one installed program is enough for the row to be
    // checked.
    if (!anyProgram)
        QSKIP("neither soffice nor abiword is installed");
}

// Runs the tests under a QCoreApplication; QImage and QTextDocument are used here without any
// window.
QTEST_GUILESS_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
