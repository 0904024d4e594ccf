/*
 * Qt Test suite for the RTF reader. It feeds fixture files and small inline RTF strings to
 * Rtf::read, Rtf::plainText and the cursor insertion functions, then inspects the resulting
 * QTextDocument: its text, character and block formats, lists, links, tables and picture
 * resources. The helpers in the anonymous namespaces walk the document block by block and fragment
 * by fragment, so each check can find a piece of text and read its format without knowing
 * positions. Data-driven slots pair an _data function that adds rows with a body that QFETCHes
 * them. Each test builds its own documents, so no state is shared between slots.
 */
#include "common/AppError.h"
#include "rtf/Rtf.h"
#include "rtf/RtfPictures.h"
#include "support/TestData.h"

#include <QBuffer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// Loads a named file from the rtf subfolder of the test data, as raw bytes.
QByteArray fixture(const QString& name)
{
    return testData(QStringLiteral("rtf/") + name);
}

// The format of the first fragment holding text.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text)
{
    // Walks every fragment of every block in document order; if nothing matches, the
    // default-constructed format comes back, so a property check on it sees plain default values.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    return {};
}

QTextBlock blockOf(const QTextDocument& doc, const QString& text)
{
    // Returns the first block whose whole text contains the search string, or an invalid block
    // when none does.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.text().contains(text))
            return block;
    return {};
}

QList<QTextImageFormat> images(const QTextDocument& doc)
{
    QList<QTextImageFormat> result;
    // Collects image formats in document order, so an index into the result matches the picture's
    // order in the RTF source.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                result.append(it.fragment().charFormat().toImageFormat());
    return result;
}

QImage imageOf(const QTextDocument& doc, const QTextImageFormat& format)
{
    // The pixels are not in the format itself: the format's name is the URL under which the reader
    // stored the image as a document resource.
    return qvariant_cast<QImage>(doc.resource(QTextDocument::ImageResource, QUrl(format.name())));
}

QByteArray rtfBody(const char* body)
{
    // Wraps a body in a minimal header with code page 1252 and a single font, f0 Arial, and adds
    // the closing brace. Bodies used with it must not close the outer group themselves.
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}") + body +
           '}';
}

QString plainOf(const QByteArray& rtf)
{
    // Reads into a fresh document, so the result reflects only this RTF and none of an earlier
    // test's content.
    QTextDocument doc;
    Rtf::read(rtf, doc);
    return doc.toPlainText();
}

// A page of 22 inches, the widest word processors make, in pixels of 96 dpi.
constexpr double PagePixels = 2112.0;

bool within(double value, double limit)
{
    // NaN and infinities fail as well as oversized values, because isfinite is checked before the
    // magnitude.
    return std::isfinite(value) && std::abs(value) <= limit;
}

// Every length the reader gives the document fits on a page, however large the file's numbers.
void verifyFitsOnPage(const QTextDocument& doc)
{
    // Checks margins, indents and line heights of every block, point sizes and image sizes of
    // every fragment, then the tables among the root frame's direct children. A proportional line
    // height is a percentage, so its bound is 100 times the page.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        for (const double length : {format.leftMargin(), format.rightMargin(), format.topMargin(),
                                    format.bottomMargin(), format.textIndent()})
            QVERIFY2(within(length, PagePixels), qPrintable(block.text()));
        const bool proportional = format.lineHeightType() == QTextBlockFormat::ProportionalHeight;
        QVERIFY2(within(format.lineHeight(), proportional ? 100.0 * PagePixels : PagePixels),
                 qPrintable(block.text()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat chars = it.fragment().charFormat();
            // 1638 is the largest point size accepted here, whatever the file asked for.
            QVERIFY(within(chars.fontPointSize(), 1638.0));
            if (chars.isImageFormat()) {
                QVERIFY(chars.toImageFormat().width() >= 1 && chars.toImageFormat().width() <= 20000);
                QVERIFY(chars.toImageFormat().height() >= 1 && chars.toImageFormat().height() <= 20000);
            }
        }
    }
    // Only frames directly under the root are examined, so each table found here is a top-level
    // table.
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QVERIFY(within(table->format().leftMargin(), PagePixels));
        for (const QTextLength& width : table->format().columnWidthConstraints())
            QVERIFY(width.rawValue() >= 1 && within(width.rawValue(), 2 * PagePixels));
    }
}

} // namespace

// Each private slot is one test function; a slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void fixturesGiveTheirText_data();
    void fixturesGiveTheirText();
    void richEditBody();
    void richEditPictures();
    void wordProcessorFormatting_data();
    void wordProcessorFormatting();
    void text_data();
    void text();
    void reportRowTemplateBuildsTable();
    void shorterRowSpansTheTable();
    void linkInstructionSplitOverGroups();
    void styleSheetGivesHeadingLevels();
    void pictureForms_data();
    void pictureForms();
    void insertReplacesSelection();
    void insertRejectsNonRtf();
    void bitmapToRtfForm_data();
    void bitmapToRtfForm();
    void hugeScaleStaysBounded();
    void badInput_data();
    void badInput();
    void hostileNumbersStayOnThePage_data();
    void hostileNumbersStayOnThePage();
    void tablesPastTheLimitsAreText_data();
    void tablesPastTheLimitsAreText();
    void pastedTablePastTheLimitsIsText();
};

// Each row names a fixture pair: name.rtf holds the input and name.txt the plain text it must
// give.
void TestRtfReader::fixturesGiveTheirText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("LibreOffice") << QStringLiteral("lo_entry");
    QTest::newRow("AbiWord") << QStringLiteral("abi_entry");
    QTest::newRow("rich-edit control") << QStringLiteral("richedit_entry");
}

void TestRtfReader::fixturesGiveTheirText()
{
    // Both Rtf::plainText and a full read into a document must give the same expected text, so the
    // two paths cannot drift apart.
    QFETCH(QString, name);
    const QByteArray rtf = fixture(name + QStringLiteral(".rtf"));
    const QString expected = QString::fromUtf8(fixture(name + QStringLiteral(".txt")));
    QCOMPARE(Rtf::plainText(rtf), expected);
    QCOMPARE(plainOf(rtf), expected);
}

void TestRtfReader::richEditBody()
{
    // Checks the character and paragraph formats of the rich-edit fixture by finding each
    // formatted word in the text.
    QTextDocument doc;
    Rtf::read(fixture(QStringLiteral("richedit_entry.rtf")), doc);
    QVERIFY(formatOf(doc, QStringLiteral("bold")).fontWeight() == QFont::Bold);
    QVERIFY(formatOf(doc, QStringLiteral("Monday")).fontWeight() == QFont::Normal);
    QVERIFY(formatOf(doc, QStringLiteral("italic")).fontItalic());
    QVERIFY(formatOf(doc, QStringLiteral("underlined")).fontUnderline());
    QVERIFY(formatOf(doc, QStringLiteral("struck")).fontStrikeOut());
    QCOMPARE(formatOf(doc, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(doc, QStringLiteral("big")).fontPointSize(), 14.0);
    QCOMPARE(formatOf(doc, QStringLiteral("Monday")).fontPointSize(), 10.0);
    QCOMPARE(formatOf(doc, QStringLiteral("Monday")).fontFamilies().toStringList(),
             QStringList{QStringLiteral("Arial")});
    // The superscript's raise is read back in twips through the reader's own helper, not as a Qt
    // property.
    QCOMPARE(Rtf::baselineOffsetTwips(formatOf(doc, QStringLiteral("2"))), 60);
    QCOMPARE(blockOf(doc, QStringLiteral("Centered")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(blockOf(doc, QStringLiteral("Right")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);

    // Both bullet paragraphs must share one QTextList, not get one list each.
    const QTextBlock first = blockOf(doc, QStringLiteral("First bullet"));
    const QTextBlock second = blockOf(doc, QStringLiteral("Second bullet"));
    QVERIFY(first.textList());
    QCOMPARE(first.textList(), second.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(first.text(), QStringLiteral("First bullet")); // \pntext is not text
    QVERIFY(!blockOf(doc, QStringLiteral("link")).textList());

    // The hyperlink field's result text carries the anchor; the word after the field must not.
    const QTextCharFormat link = formatOf(doc, QStringLiteral("www.example.com"));
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("http://www.example.com/"));
    QVERIFY(!formatOf(doc, QStringLiteral(" link")).isAnchor());
}

void TestRtfReader::richEditPictures()
{
    // Four pictures come from this fixture, in source order: a metafile with an embedded bitmap, a
    // plain bitmap, and two that cannot be drawn.
    const QByteArray rtf = fixture(QStringLiteral("richedit_entry.rtf"));
    QTextDocument doc;
    Rtf::read(rtf, doc);
    const QList<QTextImageFormat> pictures = images(doc);
    QCOMPARE(pictures.size(), 4);

    // The bitmap of a META_DIBSTRETCHBLT record inside \wmetafile8, shown at \picwgoal.
    const QImage metafile = imageOf(doc, pictures[0]);
    QCOMPARE(metafile.size(), QSize(2, 2));
    QCOMPARE(metafile.pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(metafile.pixelColor(1, 1), QColor(255, 255, 255));
    QCOMPARE(pictures[0].width(), 40.0);
    QVERIFY(!pictures[0].boolProperty(Rtf::PlaceholderProperty));

    const QImage bitmap = imageOf(doc, pictures[1]);
    QCOMPARE(bitmap.size(), QSize(3, 2));
    QCOMPARE(bitmap.pixelColor(0, 0), QColor(255, 255, 0));
    QCOMPARE(bitmap.pixelColor(0, 1), QColor(0, 0, 255));
    QCOMPARE(pictures[1].height(), 20.0);

    // What cannot be shown stands as a placeholder of its size and keeps its bytes.
    QVERIFY(pictures[2].boolProperty(Rtf::PlaceholderProperty));
    QCOMPARE(pictures[2].width(), 20.0);
    QVERIFY(pictures[3].boolProperty(Rtf::PlaceholderProperty));
    QCOMPARE(pictures[3].width(), 60.0);
    QCOMPARE(pictures[3].height(), 30.0);
    const QByteArray object = pictures[3].property(Rtf::RawGroupProperty).toByteArray();
    // The raw object group is kept byte for byte, so it must be found verbatim as a substring of
    // the source file.
    QVERIFY(object.startsWith("{\\object\\objemb"));
    QVERIFY(object.endsWith("0000}}"));
    QVERIFY(rtf.contains(object));
}

void TestRtfReader::wordProcessorFormatting_data()
{
    // The same formatting checks run over two fixtures written by different word processors.
    QTest::addColumn<QString>("name");
    QTest::newRow("LibreOffice") << QStringLiteral("lo_entry.rtf");
    QTest::newRow("AbiWord") << QStringLiteral("abi_entry.rtf");
}

void TestRtfReader::wordProcessorFormatting()
{
    QFETCH(QString, name);
    QTextDocument doc;
    Rtf::read(fixture(name), doc);
    QVERIFY(formatOf(doc, QStringLiteral("bold")).fontWeight() == QFont::Bold);
    QVERIFY(formatOf(doc, QStringLiteral("Plain text")).fontWeight() == QFont::Normal);
    QVERIFY(formatOf(doc, QStringLiteral("italic")).fontItalic());
    QVERIFY(formatOf(doc, QStringLiteral("underlined")).fontUnderline());
    QVERIFY(formatOf(doc, QStringLiteral("struck")).fontStrikeOut());
    QCOMPARE(formatOf(doc, QStringLiteral("Red text")).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(doc, QStringLiteral("big Times")).fontPointSize(), 18.0);
    QCOMPARE(formatOf(doc, QStringLiteral("big Times")).fontFamilies().toStringList().value(0),
             QStringLiteral("Times New Roman"));
    QCOMPARE(blockOf(doc, QStringLiteral("Centered line")).blockFormat().alignment() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(blockOf(doc, QStringLiteral("Right line")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);

    const QTextBlock bullet = blockOf(doc, QStringLiteral("First bullet"));
    QVERIFY(bullet.textList());
    QCOMPARE(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(bullet.textList(), blockOf(doc, QStringLiteral("Second bullet")).textList());
    const QTextBlock numbered = blockOf(doc, QStringLiteral("Numbered one"));
    QVERIFY(numbered.textList());
    QCOMPARE(numbered.textList()->format().style(), QTextListFormat::ListDecimal);

    QCOMPARE(formatOf(doc, QStringLiteral("example site")).anchorHref(),
             QStringLiteral("https://example.org/diary"));

    // The table is found through a cursor at one cell's text; cellAt(0, 1) is the first row's
    // second column.
    QTextCursor cursor = doc.find(QStringLiteral("Cell B2"));
    QTextTable* table = cursor.currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Cell B1"));

    // Exactly one picture, decoded to a real 6 by 4 image rather than a placeholder.
    const QList<QTextImageFormat> pictures = images(doc);
    QCOMPARE(pictures.size(), 1);
    QVERIFY(!pictures[0].boolProperty(Rtf::PlaceholderProperty));
    QCOMPARE(imageOf(doc, pictures[0]).size(), QSize(6, 4));
}

void TestRtfReader::text_data()
{
    // Each row pairs an RTF input with the plain text it must give, through both the document and
    // the plain-text path.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // Escaped braces and backslash come out literally, and \~ becomes a space in the plain text.
    QTest::newRow("escapes") << rtfBody(R"(a\{b\}c\\d\~e)") << QStringLiteral("a{b}c\\d e");
    QTest::newRow("cp1252 bytes") << rtfBody(R"(\'80\'84\'e9\'ff)")
                                  << QStringLiteral("\u20AC\u201E\u00E9\u00FF");
    // The code page is taken from \ansicpg, \mac or \pc in the header.
    QTest::newRow("ansicpg1251") << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'c6\'e8\'e7\'ed\'fc})")
                                 << QStringLiteral("Жизнь");
    QTest::newRow("mac") << QByteArray(R"({\rtf1\mac \'8a\'a5})") << QStringLiteral("ä•");
    QTest::newRow("pc") << QByteArray(R"({\rtf1\pc \'84\'db})") << QStringLiteral("ä█");
    // The \fcharset of the current font picks the code page; switching back to f0 decodes the same
    // byte with the ansi default.
    QTest::newRow("font charset 161")
        << QByteArray(
               R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset161 Arial Greek;}}\f1 \'e1\'e2\f0\'e1})")
        << QStringLiteral("αβá");
    // With this charset, two hex bytes together make one character, so four bytes give two
    // characters.
    QTest::newRow("font charset 128 double bytes")
        << QByteArray(R"({\rtf1\ansi{\fonttbl{\f1\fcharset128 MS Mincho;}}\f1 \'93\'fa\'96\'7b})")
        << QStringLiteral("日本");
    QTest::newRow("negative \\u") << rtfBody(R"(\u-3913?)") << QStringLiteral("\uF0B7");
    QTest::newRow("\\u above 32767") << rtfBody(R"(\u61623?)") << QStringLiteral("\uF0B7");
    // -10179 and -8704 become 0xD83D and 0xDE00, a high and a low surrogate, which combine into
    // one character; a high surrogate with no partner becomes U+FFFD.
    QTest::newRow("surrogate pair") << rtfBody(R"(\u-10179?\u-8704?)") << QStringLiteral("😀");
    QTest::newRow("lone surrogate") << rtfBody(R"(\u-10179?x)") << QStringLiteral("\uFFFDx");
    QTest::newRow("uc2 skips two bytes") << rtfBody(R"(\uc2\u8364\'80\'80x)") << QStringLiteral("€x");
    QTest::newRow("uc0 skips nothing") << rtfBody(R"(\uc0\u8364 x)") << QStringLiteral("€x");
    // The skip count is dropped at a group end, and a control word counts as one skipped item, so
    // \b here is consumed and does not turn on bold.
    QTest::newRow("skip ends at group end") << rtfBody(R"({\uc3\u8364}abc)") << QStringLiteral("€abc");
    QTest::newRow("skip counts a control word") << rtfBody(R"(\u8364\b x)") << QStringLiteral("€x");
    QTest::newRow("uc is kept per group") << rtfBody(R"({\uc0 a}\u8364?b)") << QStringLiteral("a€b");
    QTest::newRow("line and tab") << rtfBody(R"(a\line b\tab c)") << QStringLiteral("a\nb\tc");
    // A final \par adds no trailing newline, while consecutive \par words each give an empty line.
    QTest::newRow("last par ends the text") << rtfBody(R"(a\par b\par)") << QStringLiteral("a\nb");
    QTest::newRow("empty paragraphs") << rtfBody(R"(a\par\par\par b)") << QStringLiteral("a\n\n\nb");
    // Information, generator, header and footnote destinations and any starred unknown destination
    // are dropped with their text.
    QTest::newRow("skipped destinations")
        << rtfBody(R"({\info{\title T}}{\*\generator G;}{\*\unknown U}{\header H}{\footnote F}x)")
        << QStringLiteral("x");
    QTest::newRow("unknown word without star is ignored")
        << rtfBody(R"(\foo12 x{\bar y})") << QStringLiteral("xy");
    // List numbering text from \pntext and \listtext is not part of the paragraph text.
    QTest::newRow("bullet text skipped")
        << rtfBody(R"({\pntext\'B7\tab}{\listtext 1.\tab}x)") << QStringLiteral("x");
    QTest::newRow("field result kept")
        << rtfBody(R"({\field{\*\fldinst PAGE}{\fldrslt 7}})") << QStringLiteral("7");
    QTest::newRow("hidden text") << rtfBody(R"(a{\v hidden}b)") << QStringLiteral("ab");
    // A picture becomes one U+FFFC object character; a \shppict picture stands alone and its
    // \nonshppict alternative is not read.
    QTest::newRow("shppict once")
        << rtfBody(R"(a{\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict\wmetafile8 00}}b)")
        << QStringLiteral("a\uFFFCb");
    // \bin3 makes the next three bytes raw data, so the braces inside them do not open or close
    // groups.
    QTest::newRow("binary data") << rtfBody(R"(a{\pict\pngblip\bin3 }{}}b)") << QStringLiteral("a\uFFFCb");
    QTest::newRow("symbols") << rtfBody(R"(\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet)")
                             << QStringLiteral("—–‘’“”•");
    // Raw CR and LF in the source are ignored, but a backslash followed by a line break ends the
    // paragraph, giving ab then c on a new line.
    QTest::newRow("crlf in text ignored") << rtfBody("a\r\nb\\\r\nc") << QStringLiteral("ab\nc");
    // Text after the closing brace of the outermost group is not read.
    QTest::newRow("text after the document") << QByteArray(R"({\rtf1 a}b{c})") << QStringLiteral("a");
    // Input without an RTF header is read as plain text in code page 1252.
    QTest::newRow("not rtf") << QByteArray("plain \x80 text") << QStringLiteral("plain € text");
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    // The document path and the plain-text path must agree on every row.
    QCOMPARE(plainOf(rtf), expected);
    QCOMPARE(Rtf::plainText(rtf), expected);
}

// A one-row, five-column table template with placeholders for a date, a title, three topics and
// three icons; \cellx gives each cell's right edge in twips, and only the last cell has a right
// border.
static const char reportRow[] =
    R"({\rtf1\ansi\ansicpg1252\deff0\deflang1031{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;}\viewkind4\uc1\pard\f0\fs24\par\trowd\trgaph10\trleft-3\trpaddl10\trpaddr10\trpaddfl3\trpaddfr3\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx1096\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx6768\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx7740\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx8701\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrr\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx9624\pard\intbl\lang1023\fs22 <DATE>\fs24\cell\pard\intbl\qc <TITLE>\cell\pard\intbl\fs16 <TOPIC1>  \line <ICO1>\fs24\cell\fs16 <TOPIC2>  \line <ICO2>\fs24  \cell\fs16 <TOPIC3>  \line <ICO3>\fs24  \cell\row\pard\lang1031\f1\fs20\par })";

static QByteArray filledRow(const QByteArray& date, const QByteArray& title)
{
    // A 4 by 4 green icon, converted with BitmapToRtf, stands in for each icon placeholder.
    QImage icon(4, 4, QImage::Format_RGB32);
    icon.fill(Qt::green);
    QByteArray row(reportRow);
    // Replacements are done in place on the copy, so the template itself stays untouched for the
    // next call.
    row.replace("<DATE>", date).replace("<TITLE>", title);
    row.replace("<ICO1>", BitmapToRtf(icon))
        .replace("<ICO2>", BitmapToRtf(icon))
        .replace("<ICO3>", BitmapToRtf(icon));
    row.replace("<TOPIC1>", "Mood").replace("<TOPIC2>", "Weather").replace("<TOPIC3>", "Health");
    return row;
}

void TestRtfReader::reportRowTemplateBuildsTable()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // Inserting four pieces in turn through one cursor must append each after the last, so the
    // dates and entries stay in this order.
    InsertRtfAtSelection(cursor, filledRow("01.02.2024", "A \\{title\\}"));
    InsertRtfAtSelection(cursor, rtfBody(R"(First entry\par)"));
    InsertRtfAtSelection(cursor, filledRow("03.02.2024", "Second"));
    InsertRtfAtSelection(cursor, rtfBody(R"(Second entry\par)"));

    const QString text = doc.toPlainText();
    QVERIFY2(text.indexOf(QStringLiteral("01.02.2024")) < text.indexOf(QStringLiteral("First entry")),
             qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("First entry")) < text.indexOf(QStringLiteral("03.02.2024")));
    QVERIFY(text.indexOf(QStringLiteral("03.02.2024")) < text.indexOf(QStringLiteral("Second entry")));

    // The row's closing empty 10-point paragraph stays between the row and the entry's text.
    const QTextBlock body = blockOf(doc, QStringLiteral("First entry"));
    // The template ends with \f1\fs20\par; \fs20 is in half points, so the empty paragraph is 10
    // point and lies outside the table.
    QCOMPARE(body.previous().text(), QString());
    QCOMPARE(body.previous().charFormat().fontPointSize(), 10.0);
    QVERIFY(!QTextCursor(body.previous()).currentTable());

    QTextTable* table = doc.find(QStringLiteral("01.02.2024")).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 5);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("A {title}"));
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    // The date cell is set with \fs22, which is 22 half points, 11 point.
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().charFormat().fontPointSize(), 11.0);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 5);
    // Cell edges are twips and 15 twips make a pixel at 96 dpi, so the second column is (6768 -
    // 1096) / 15, about 378 pixels.
    QCOMPARE(widths[1].rawValue(), (6768 - 1096) / 15.0);
    const QTextTableCellFormat last = table->cellAt(0, 4).format().toTableCellFormat();
    const QTextTableCellFormat middle = table->cellAt(0, 2).format().toTableCellFormat();
    // \brdrw15 is 15 twips, one pixel; the middle cell has top borders but no \clbrdrr, so its
    // right border style is none.
    QCOMPARE(last.rightBorder(), 1.0);
    QCOMPARE(middle.topBorder(), 1.0);
    QCOMPARE(middle.rightBorderStyle(), QTextFrameFormat::BorderStyle_None);
    // The \line inside the cell becomes U+2028 within the same block, and the icon picture becomes
    // the object character after it.
    QCOMPARE(table->cellAt(0, 2).firstCursorPosition().block().text(), QStringLiteral("Mood  \u2028\uFFFC"));
}

void TestRtfReader::shorterRowSpansTheTable()
{
    QTextDocument doc;
    // The second row has edges at 1000 and 3000, while the first has 1000, 2000 and 3000, so its
    // cell e covers two columns.
    Rtf::read(R"({\rtf1\trowd\cellx1000\cellx2000\cellx3000\intbl a\cell b\cell c\cell\row)"
              R"(\trowd\cellx1000\cellx3000\intbl d\cell e\cell\row\pard after\par})",
              doc);
    QTextTable* table = doc.find(QStringLiteral("e")).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 3);
    QCOMPARE(table->cellAt(1, 1).columnSpan(), 2);
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("e"));
    // \pard after \row ends the table, so later text lies outside it.
    QVERIFY(!doc.find(QStringLiteral("after")).currentTable());
}

void TestRtfReader::linkInstructionSplitOverGroups()
{
    QTextDocument doc;
    // The HYPERLINK instruction is split over two groups, and its pieces must be joined before the
    // URL is read.
    Rtf::read(
        R"({\rtf1{\field{\*\fldinst{\f0 HYPER}{LINK "http://a.example/p?q=1" }}{\fldrslt{\plain x}y}}z})",
        doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("xyz"));
    QCOMPARE(formatOf(doc, QStringLiteral("x")).anchorHref(), QStringLiteral("http://a.example/p?q=1"));
    QCOMPARE(formatOf(doc, QStringLiteral("y")).anchorHref(), QStringLiteral("http://a.example/p?q=1"));
    QVERIFY(!formatOf(doc, QStringLiteral("z")).isAnchor());
}

void TestRtfReader::styleSheetGivesHeadingLevels()
{
    QTextDocument doc;
    // \outlinelevel0 gives heading level 1, the style named heading 2 gives level 2, and a
    // paragraph without a style gives 0.
    Rtf::read(R"({\rtf1{\stylesheet{\s0 Normal;}{\s1\outlinelevel0 Title;}{\s2 heading 2;}})"
              R"(\pard\s1 One\par\pard\s2 Two\par\pard Three\par})",
              doc);
    QCOMPARE(blockOf(doc, QStringLiteral("One")).blockFormat().headingLevel(), 1);
    QCOMPARE(blockOf(doc, QStringLiteral("Two")).blockFormat().headingLevel(), 2);
    QCOMPARE(blockOf(doc, QStringLiteral("Three")).blockFormat().headingLevel(), 0);
}

void TestRtfReader::pictureForms_data()
{
    QTest::addColumn<QByteArray>("group");
    // Every form encodes the same 3 by 2 blue image, so each row checks the same decoded size.
    QImage image(3, 2, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 255));
    const QByteArray dib = RtfPictures::dibOf(image);
    // EMF: a header record, EMR_STRETCHDIBITS with the bitmap info and bits, EMR_EOF.
    QByteArray emf;
    // Appends a 32-bit value in little-endian order.
    const auto put32 = [](QByteArray& out, quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    put32(emf, 1);
    put32(emf, 8);
    // The record's fixed part is 80 bytes: two size words, ten zero words, four words of offsets
    // and sizes, and four zero words. So the bitmap starts at 80, its 40-byte header ends at 120,
    // and the pixel bits take the rest.
    QByteArray record;
    put32(record, 81);
    put32(record, quint32(80 + dib.size()));
    for (int i = 0; i < 10; ++i)
        put32(record, 0);
    put32(record, 80);
    put32(record, 40);
    put32(record, 120);
    put32(record, quint32(dib.size() - 40));
    for (int i = 0; i < 4; ++i)
        put32(record, 0);
    record += dib;
    emf += record;
    put32(emf, 14);
    put32(emf, 8);
    // \picwgoal45 and \pichgoal30 are twips, 45 / 15 = 3 and 30 / 15 = 2 pixels.
    QByteArray emfGroup = "{\\pict\\emfblip\\picwgoal45\\pichgoal30 ";
    emfGroup += emf.toHex() + '}';
    QTest::newRow("emfblip") << emfGroup;
    // \picw79 and \pich53 are hundredths of a millimetre for a metafile: 0.79 mm at 96 dpi is
    // about 2.99 pixels, and 0.53 mm is about 2.00, rounding to 3 by 2.
    QByteArray wmfGroup = "{\\pict\\wmetafile8\\picw79\\pich53 ";
    wmfGroup += RtfPictures::wmfOf(image).toHex() + '}';
    QTest::newRow("wmetafile8 with META_STRETCHDIB") << wmfGroup;
    for (const char* format : {"PNG", "JPEG"}) {
        // Encodes the image with Qt's own writer for each format and stores it as hex in a png or
        // jpeg blip group.
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format));
        QTest::newRow(format) << QByteArray("{\\pict\\") + QByteArray(format).toLower() +
                                     "blip\\picw3\\pich2 " + encoded.toHex() + '}';
    }
    // A device-dependent monochrome bitmap: rows of 2 bytes, set bits white.
    QTest::newRow("wbitmap") << QByteArray(
        "{\\pict\\wbitmap0\\picw3\\pich2\\wbmbitspixel1\\wbmwidthbytes2 00000000}");
}

void TestRtfReader::pictureForms()
{
    QFETCH(QByteArray, group);
    QTextDocument doc;
    // Each group is wrapped in a bare RTF header, so the picture is the document's only content.
    Rtf::read("{\\rtf1 " + group + '}', doc);
    const QList<QTextImageFormat> pictures = images(doc);
    QCOMPARE(pictures.size(), 1);
    QVERIFY(!pictures[0].boolProperty(Rtf::PlaceholderProperty));
    const QImage image = imageOf(doc, pictures[0]);
    QCOMPARE(image.size(), QSize(3, 2));
    // \picwgoal in twips, or \picw in pixels for bitmaps and in 0.01 mm for metafiles.
    QCOMPARE(qRound(pictures[0].width()), 3);
    QCOMPARE(qRound(pictures[0].height()), 2);
}

void TestRtfReader::insertReplacesSelection()
{
    // The inserted RTF must replace the selected word, keep its own bold run, and leave the cursor
    // just after the inserted text.
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before SELECTED after"));
    QTextCursor cursor = doc.find(QStringLiteral("SELECTED"));
    QVERIFY(Rtf::insertAtCursor(rtfBody(R"(\b new\b0  text)"), cursor));
    QCOMPARE(doc.toPlainText(), QStringLiteral("before new text after"));
    // "before new text" is 15 characters, so the cursor sits before " after".
    QCOMPARE(cursor.position(), int(QStringLiteral("before new text").size()));
    QTextCursor breakAt(&doc);
    breakAt.setPosition(int(doc.toPlainText().indexOf(QStringLiteral(" after"))));
    // A \par inside pasted RTF splits the block at the insertion point.
    QVERIFY(Rtf::insertAtCursor(rtfBody(R"(!\par)"), breakAt));
    QCOMPARE(doc.toPlainText(), QStringLiteral("before new text!\n after"));
    QVERIFY(formatOf(doc, QStringLiteral("new")).fontWeight() == QFont::Bold);
    QVERIFY(formatOf(doc, QStringLiteral("before")).fontWeight() != QFont::Bold);
}

void TestRtfReader::insertRejectsNonRtf()
{
    // InsertRtfAtSelection throws AppError for input without an RTF header, unlike Rtf::read,
    // which reads such bytes as plain text. The document and the selection must be left as they
    // were.
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("unchanged"));
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    try {
        InsertRtfAtSelection(cursor, "this is not RTF");
        QFAIL("no error raised");
    } catch (const AppError& error) {
        QCOMPARE(error.message(), QStringLiteral("RTFInsertStream: Error inserting stream"));
    }
    QCOMPARE(doc.toPlainText(), QStringLiteral("unchanged"));
    // Empty input does not throw and changes nothing.
    InsertRtfAtSelection(cursor, QByteArray()); // empty: nothing happens
    QCOMPARE(doc.toPlainText(), QStringLiteral("unchanged"));
}

void TestRtfReader::bitmapToRtfForm_data()
{
    // Each row converts the same image to a different pixel format and states the bit depth
    // BitmapToRtf must write.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("depth");
    QTest::newRow("1 bit") << int(QImage::Format_Mono) << 1;
    QTest::newRow("8 bit") << int(QImage::Format_Indexed8) << 8;
    QTest::newRow("24 bit") << int(QImage::Format_RGB888) << 24;
    QTest::newRow("32 bit") << int(QImage::Format_RGB32) << 32;
}

void TestRtfReader::bitmapToRtfForm()
{
    QFETCH(int, format);
    QFETCH(int, depth);
    // A black and white checkerboard survives conversion to every format unchanged, so the decoded
    // picture can be compared to the source exactly.
    QImage source(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage image = source.convertToFormat(QImage::Format(format));
    const QByteArray rtf = BitmapToRtf(image);

    QVERIFY(rtf.startsWith("{\\rtf1 {\\pict\\dibitmap "));
    QVERIFY(rtf.endsWith(" }}"));
    // 23 is the length of the fixed prefix "{\rtf1 {\pict\dibitmap " and 3 that of the suffix "
    // }}", leaving only the hex digits.
    const QByteArray hex = rtf.mid(23, rtf.size() - 23 - 3);
    QVERIFY(
        QRegularExpression(QStringLiteral("^([0-9A-F]{2})+$")).match(QString::fromLatin1(hex)).hasMatch());
    const QByteArray dib = QByteArray::fromHex(hex);
    // Each row is padded to whole 32-bit words: at 24 bits, 5 pixels take 120 bits, (120 + 31) /
    // 32 = 4 words, 16 bytes; at 1 bit, one word, 4 bytes.
    const int rowBytes = ((5 * depth + 31) / 32) * 4;
    // Depths of 8 or less carry a colour table of 2^depth entries of 4 bytes: 8 bytes at 1 bit,
    // 1024 at 8 bits.
    const int table = depth <= 8 ? 4 << depth : 0;
    QCOMPARE(dib.size(), 40 + table + rowBytes * 3);
    QCOMPARE(qFromLittleEndian<quint32>(dib.constData()), 40u);
    QCOMPARE(qFromLittleEndian<qint32>(dib.constData() + 8), 3); // bottom-up
    QCOMPARE(qFromLittleEndian<quint16>(dib.constData() + 14), quint16(depth));

    QTextDocument doc;
    Rtf::read(rtf, doc);
    const QList<QTextImageFormat> pictures = images(doc);
    QCOMPARE(pictures.size(), 1);
    const QImage back = imageOf(doc, pictures[0]).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back, source);
    // The group carries no size words, so the shown width is the bitmap's own 5 pixels.
    QCOMPARE(pictures[0].width(), 5.0);
}

void TestRtfReader::hugeScaleStaysBounded()
{
    QImage icon(2, 2, QImage::Format_RGB32);
    icon.fill(Qt::red);
    QByteArray rtf = BitmapToRtf(icon);
    // 30000 twips is 2000 pixels, and a 96000 percent scale would make 1,920,000; the reader must
    // cap the shown size at 20000.
    rtf.replace("\\dibitmap ", "\\dibitmap\\picwgoal30000\\pichgoal30000\\picscalex96000\\picscaley96000 ");
    QTextDocument doc;
    Rtf::read(rtf, doc);
    const QList<QTextImageFormat> pictures = images(doc);
    QCOMPARE(pictures.size(), 1);
    QVERIFY(pictures[0].width() > 0 && pictures[0].width() <= 20000);
}

void TestRtfReader::badInput_data()
{
    // Malformed inputs that must read without failing; mustContain is text that must still come
    // through.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("mustContain");
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 {\b bold {\i more)")
                                     << QStringLiteral("bold more");
    QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 a}}}}} b)") << QStringLiteral("a");
    QTest::newRow("truncated hex") << QByteArray(R"({\rtf1 a\'4)") << QStringLiteral("a");
    QTest::newRow("bad hex") << QByteArray(R"({\rtf1 a\'zzb})") << QStringLiteral("a");
    QTest::newRow("truncated picture")
        << QByteArray(R"({\rtf1 a{\pict\pngblip 89504E47)") << QStringLiteral("a\uFFFC");
    // A \bin length far beyond the data, and a negative one, must not read past the input or
    // swallow the following text.
    QTest::newRow("huge bin") << QByteArray(R"({\rtf1 a{\pict\bin2147483647 xyz}})") << QStringLiteral("a");
    QTest::newRow("negative bin") << QByteArray(R"({\rtf1 a\bin-5 b})") << QStringLiteral("ab");
    // Parameters of twenty digits exceed any integer type the reader could hold, yet the text
    // before them must survive.
    QTest::newRow("20-digit parameters")
        << QByteArray(R"({\rtf1\uc99999999999999999999\fs-99999999999999999999 a\u99999999999999999999 b})")
        << QStringLiteral("a");
    QTest::newRow("unknown words") << QByteArray(
                                          R"({\rtf1\qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq12 a\zz b})")
                                   << QStringLiteral("a");
    // 100000 nested groups: the innermost text and the text after all of them close must both be
    // read.
    QTest::newRow("nested 100000") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "deep" +
                                          QByteArray(100000, '}') + " after}"
                                   << QStringLiteral("deep after");
    QTest::newRow("unclosed 100000") << QByteArray("{\\rtf1 x") + QByteArray(100000, '{')
                                     << QStringLiteral("x");
    QTest::newRow("lone backslash") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("table without rows")
        << QByteArray(R"({\rtf1 \cell\cell\row\row\intbl x\nestcell y})") << QStringLiteral("x");
    QTest::newRow("object inside object")
        << QByteArray(
               R"({\rtf1 {\object{\object{\pict}}{\result{\pict\wbitmap0\picw99999\pich99999 00}}} z})")
        << QStringLiteral("z");
    // A row of 5000 cells followed by 300 one-cell rows, all without \trowd or \cellx.
    QByteArray wide = "{\\rtf1\\intbl ";
    for (int i = 0; i < 5000; ++i)
        wide += "\\cell ";
    wide += "\\row";
    for (int i = 0; i < 300; ++i)
        wide += "\\intbl r\\cell\\row";
    QTest::newRow("very wide table") << wide + "\\pard end}" << QStringLiteral("end");
    QTest::newRow("cells beyond the definition")
        << QByteArray(R"({\rtf1\trowd\cellx100\intbl a\cell b\cell c\cell\row\intbl d\cell\row\pard e})")
        << QStringLiteral("e");
    // A fixed spread of all byte values, with and without an RTF header; these rows only check
    // that reading and the agreement checks below hold.
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) % 256);
    QTest::newRow("binary after header") << QByteArray("{\\rtf1 ") + binary << QString();
    QTest::newRow("binary") << binary << QString();
}

void TestRtfReader::badInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, mustContain);
    QTextDocument doc;
    Rtf::read(rtf, doc);
    QVERIFY2(doc.toPlainText().contains(mustContain), qPrintable(doc.toPlainText().left(200)));
    // Whatever the input, the plain-text path agrees with the document, and writing the document
    // back as RTF and reading it again keeps the text.
    QCOMPARE(Rtf::plainText(rtf), doc.toPlainText());
    QTextDocument again;
    Rtf::read(Rtf::write(doc), again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
}

void TestRtfReader::hostileNumbersStayOnThePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("words");
    // Each row names a fixture with extreme numbers and the words that must appear in this order
    // in its text.
    QTest::newRow("cell edges") << QStringLiteral("numbers_cellx")
                                << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("table") << QStringLiteral("numbers_table")
                           << QStringList{QStringLiteral("one"), QStringLiteral("three"),
                                          QStringLiteral("five"), QStringLiteral("after")};
    QTest::newRow("paragraphs") << QStringLiteral("numbers_paragraph")
                                << QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                               QStringLiteral("down"), QStringLiteral("high"),
                                               QStringLiteral("item")};
    QTest::newRow("pictures") << QStringLiteral("numbers_picture")
                              << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                             QStringLiteral("d"), QStringLiteral("e")};
    QTest::newRow("text, fonts and lists")
        << QStringLiteral("numbers_text")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("dAef")};
}

// Numbers far beyond any page, and at the ends of the integer range, from a file that is not
// the program's own. Run under the undefined-behaviour sanitizer, this also shows that no
// arithmetic on them overflows.
void TestRtfReader::hostileNumbersStayOnThePage()
{
    QFETCH(QString, name);
    QFETCH(QStringList, words);
    const QByteArray rtf = fixture(name + QStringLiteral(".rtf"));
    QTextDocument doc;
    Rtf::read(rtf, doc);
    const QString text = doc.toPlainText();
    // Each word is searched from the position of the previous one, so the words must appear in
    // this order.
    qsizetype at = 0;
    for (const QString& word : words) {
        at = text.indexOf(word, at);
        QVERIFY2(at >= 0, qPrintable(word + QStringLiteral(" in ") + text));
    }
    QCOMPARE(Rtf::plainText(rtf), text);
    verifyFitsOnPage(doc);
    // A QVERIFY inside the helper only returns from the helper, so a failure is checked here
    // before the round trip adds more reports.
    if (QTest::currentTestFailed())
        return;
    QTextDocument again;
    // The rewritten document must keep the text and still fit the page, so the writer does not
    // bring the numbers back.
    Rtf::read(Rtf::write(doc), again);
    QCOMPARE(again.toPlainText(), text);
    verifyFitsOnPage(again);
}

namespace {

// Counts tables among the root frame's direct children.
int tablesOf(const QTextDocument& doc)
{
    int tables = 0;
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(frame) ? 1 : 0;
    return tables;
}

QStringList blockTexts(const QTextDocument& doc)
{
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

// Two rows of two cells; the closing \pard leaves the table so any following text is ordinary
// paragraphs.
constexpr const char* TwoByTwo = R"(\trowd\cellx1000\cellx2000\intbl a\cell b\cell\row)"
                                 R"(\trowd\cellx1000\cellx2000\intbl c\cell d\cell\row\pard )";

} // namespace

void TestRtfReader::tablesPastTheLimitsAreText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qsizetype>("cellsInAll");
    QTest::addColumn<qsizetype>("cellsInRow");
    QTest::addColumn<bool>("asText");
    QTest::addColumn<int>("tables");
    // cellsInAll and cellsInRow are the limits passed to the reader, 0 meaning no limit; asText is
    // the expected return value of Rtf::read.
    QTest::addColumn<QStringList>("blocks"); // empty: the table's cells are not compared

    const QByteArray twoByTwo = rtfBody(TwoByTwo);
    const QStringList rows{QStringLiteral("a\tb"), QStringLiteral("c\td")};
    QTest::newRow("within the limits")
        << twoByTwo << qsizetype(4) << qsizetype(2) << false << 1 << QStringList();
    QTest::newRow("no limits") << twoByTwo << qsizetype(0) << qsizetype(0) << false << 1 << QStringList();
    // Four cells exceed a limit of three; two cells in a row exceed a limit of one. Either way
    // each row becomes one paragraph with tab-separated cells.
    QTest::newRow("too many cells") << twoByTwo << qsizetype(3) << qsizetype(0) << true << 0 << rows;
    QTest::newRow("too wide a row") << twoByTwo << qsizetype(0) << qsizetype(1) << true << 0 << rows;
    QTest::newRow("text around it")
        << rtfBody(QByteArray(QByteArray("before\\par ") + TwoByTwo + "after\\par").constData())
        << qsizetype(3) << qsizetype(0) << true << 0
        << QStringList{QStringLiteral("before"), QStringLiteral("a\tb"), QStringLiteral("c\td"),
                       QStringLiteral("after")};
    // The limit counts cells across the document: the first table's 4 cells fit under 6, but the
    // second brings the total to 8, so only the first stays a table.
    QTest::newRow("the first table fits, the second not")
        << rtfBody(QByteArray(QByteArray(TwoByTwo) + "between\\par " + TwoByTwo).constData()) << qsizetype(6)
        << qsizetype(0) << true << 1 << QStringList();
    QTest::newRow("empty cells keep their tabs")
        << rtfBody(R"(\trowd\cellx1000\cellx2000\cellx3000\intbl\cell b\cell\cell\row\pard )") << qsizetype(1)
        << qsizetype(0) << true << 0 << QStringList{QStringLiteral("\tb\t")};
    QTest::newRow("paragraphs of a cell are lines of the row")
        << rtfBody(R"(\trowd\cellx1000\cellx2000\intbl a\par a2\cell b\par\cell\row\pard )") << qsizetype(1)
        << qsizetype(0) << true << 0
        << QStringList{QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("a2\tb")};
    QTest::newRow("a table that is not ended")
        << rtfBody(R"(\trowd\cellx1000\cellx2000\intbl a\cell b\cell\row\trowd\intbl c\cell d)")
        << qsizetype(1) << qsizetype(0) << true << 0 << rows;
}

void TestRtfReader::tablesPastTheLimitsAreText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(qsizetype, cellsInAll);
    QFETCH(qsizetype, cellsInRow);
    QFETCH(bool, asText);
    QFETCH(int, tables);
    QFETCH(QStringList, blocks);
    QTextDocument doc;
    // Rtf::read returns whether any table was turned into text.
    QCOMPARE(Rtf::read(rtf, doc, Rtf::TableLimits{cellsInAll, cellsInRow}), asText);
    QCOMPARE(tablesOf(doc), tables);
    if (!blocks.isEmpty())
        QCOMPARE(blockTexts(doc), blocks);
    // No text is lost: the words are those of the table as a table.
    QTextDocument asTable;
    Rtf::read(rtf, asTable);
    // Splitting on whitespace makes the comparison ignore tabs, line breaks and cell boundaries,
    // so only the words and their order count.
    QCOMPARE(doc.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
             asTable.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
}

void TestRtfReader::pastedTablePastTheLimitsIsText()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before X after"));
    QTextCursor cursor = doc.find(QStringLiteral("X"));
    bool asText = false;
    // insertAtCursor reports through its last argument whether the pasted table was turned into
    // text; here four cells exceed a limit of three.
    QVERIFY(Rtf::insertAtCursor(rtfBody(TwoByTwo), cursor, Rtf::TableLimits{3, 0}, asText));
    QVERIFY(asText);
    QCOMPARE(tablesOf(doc), 0);
    QCOMPARE(blockTexts(doc), (QStringList{QStringLiteral("before "), QStringLiteral("a\tb"),
                                           QStringLiteral("c\td"), QStringLiteral(" after")}));
    // The cursor stops after the pasted rows: "before \na\tb\nc\td\n" is 16 characters, so it sits
    // before " after".
    QCOMPARE(cursor.position(), int(QStringLiteral("before \na\tb\nc\td\n").size()));
    // Within the limits, the same paste is a table.
    QVERIFY(Rtf::insertAtCursor(rtfBody(TwoByTwo), cursor, Rtf::TableLimits{4, 0}, asText));
    QVERIFY(!asText);
    QCOMPARE(tablesOf(doc), 1);
}

// Runs the tests with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
