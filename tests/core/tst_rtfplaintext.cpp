// The one-pass plain-text reader must give exactly the parser's text, or leave the body to the
// parser: a search that reads a century of bodies through it finds what the editor shows.
#include "rtf/Rtf.h"
#include "rtf/RtfPlainText.h"
#include "rtf/RtfPlainTextSink.h"
#include "support/RtfMutations.h"

#include <QTextDocument>
#include <QtTest>

namespace {

// Reference reading: runs the full parser into a plain-text sink and returns what it collected.
QString parserText(const QByteArray& rtf)
{
    RtfPlainTextSink sink;
    parseRtf(rtf, sink);
    return sink.result();
}

// The text the editor shows: the body loaded into a QTextDocument by Rtf::read.
QString documentText(const QByteArray& rtf)
{
    QTextDocument document;
    Rtf::read(rtf, document);
    return document.toPlainText();
}

QByteArray entry(const char* body)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                      "{\\f1\\fnil\\fcharset2 Symbol;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                      "\\viewkind4\\uc1\\pard\\f0\\fs20 ") +
           body + "\\par\r\n}";
}

} // namespace

class TestRtfPlainText : public QObject
{
    Q_OBJECT

private slots:
    void givesTheTextOfTheDocument_data();
    void givesTheTextOfTheDocument();
    void leavesOtherFormsToTheParser_data();
    void leavesOtherFormsToTheParser();
    void agreesWithTheParserOnBrokenInput();
    void reusedBufferHoldsOnlyTheLastText();
};

void TestRtfPlainText::givesTheTextOfTheDocument_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("formatting words are not text")
        << entry("sun{\\b shi}ne \\i x\\i0\\cf1 y\\cf0") << QStringLiteral("sunshine xy");
    // The empty paragraph between two \par gives the second line feed before three.
    QTest::newRow("paragraphs join with a line feed, the last one adds nothing")
        << entry("one\\par two\\par\\par three") << QStringLiteral("one\ntwo\n\nthree");
    QTest::newRow("backslash before a line end is a paragraph")
        << entry("one\\\r\ntwo") << QStringLiteral("one\ntwo");
    // \~ gives a no-break space, \_ the non-breaking hyphen U+2011 and \emdash U+2014.
    QTest::newRow("line, tab, no-break space and hyphen")
        << entry("a\\line b\\tab c\\~d\\_e\\emdash f") << QStringLiteral("a\nb\tc d\u2011e\u2014f");
    // Long runs of plain bytes: capitals stay as they are, a tab byte stays and the 0x01 byte is
    // dropped, so TAB, AND and DROPPED run together.
    QTest::newRow("long runs with letters beyond ASCII, capitals and control bytes")
        << entry("Sixteen bytes and more: K\xe4se, caf\xe9 and 50\x80 in one run\\par\r\n"
                 "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG @[`, A\xa0"
                 "B, TAB\x09"
                 "AND\x01"
                 "DROPPED BYTES IN A LONG RUN{\\b "
                 "bold text long enough to fill a block}x")
        << QStringLiteral(
               "Sixteen bytes and more: K\u00e4se, caf\u00e9 and 50\u20ac in one run\n"
               "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG @[`, A B, TAB\tANDDROPPED BYTES IN A LONG RUN"
               "bold text long enough to fill a blockx");
    QTest::newRow("Windows-1252 bytes") << entry("\\'e4\\'f6\\'fc\\'df \\'80 \\'a0x K\xe4se \\'c4\\'41Z")
                                        << QStringLiteral("äöüß €  x Käse ÄAZ");
    // \'0a becomes a line feed, while \'01 and \'0d are dropped.
    QTest::newRow("control bytes: tab and line feed stay, others go")
        << entry("a\\'01b\\'09c\\'0ad\\'0de") << QStringLiteral("ab\tc\nde");
    QTest::newRow("unicode with its fallback skipped")
        << entry("\\u8364?\\u8482\\'99 \\uc0\\u228 x{\\uc2\\u252 ab}c") << QStringLiteral("€™ äxüc");
    QTest::newRow("the fallback skip takes a control word too")
        << entry("a\\u228\\par b") << QStringLiteral("aäb");
    // \v hides text until \v0, the end of its group or \plain, and a hidden \par adds no line
    // feed.
    QTest::newRow("hidden text and its paragraphs")
        << entry("a{\\v hidden\\par more}b\\v c\\v0 d\\v e\\plain f") << QStringLiteral("abdf");
    QTest::newRow("escaped specials")
        << entry("\\{x\\} C:\\\\cellar \\\\intbl") << QStringLiteral("{x} C:\\cellar \\intbl");
    // Each picture gives one U+FFFC whether visible or hidden, and its hex data and \blipuid add
    // nothing.
    QTest::newRow("a picture is one object character, hidden or not")
        << entry(
               "a{\\pict\\pngblip\\picw2\\pich2 89504e47{\\*\\blipuid 1234}}b{\\v{\\pict\\wmetafile8 0100}}c")
        << QStringLiteral("a\uFFFCb\uFFFCc");
    // Only the field's result is text; the instruction holding the link is skipped.
    QTest::newRow("a link shows its result only")
        << entry("see {\\field{\\*\\fldinst{HYPERLINK \"http://x.example/\"}}{\\fldrslt{\\ul\\cf1 the "
                 "site}}} now")
        << QStringLiteral("see the site now");
    // The \pntext group with its bullet and tab and the \pn description add nothing, so list items
    // read as plain paragraphs.
    QTest::newRow("bullets of the rich-edit form")
        << entry("{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 "
                 "item\\par{\\pntext\\f1\\'B7\\tab}next")
        << QStringLiteral("item\nnext");
    // Known destinations such as \info, and any group starting with \*, are skipped whole.
    QTest::newRow("skipped destinations, known or marked")
        << entry("a{\\info{\\title t}{\\author me}}b{\\*\\generator x;}c{\\*\\b d}{\\*\\unknownword e}f")
        << QStringLiteral("abcdf");
    QTest::newRow("an unknown word without the mark is dropped, its group kept")
        << entry("a{\\unknownword b}c") << QStringLiteral("abc");
    // \'z is not hex, so only the escape goes and z stays; \'4 with one digit leaves the 4.
    QTest::newRow("a malformed hex escape drops only the escape")
        << entry("a\\'zb\\'4") << QStringLiteral("azb4");
    // A \fonttbl word met in the document group, outside a group of its own, ends the text there.
    QTest::newRow("the font table inside the document group ends the text")
        << QByteArray("{\\rtf1 a\\fonttbl{\\f0 Arial;} b}") << QStringLiteral("a");
    // Text after the group opened by \rtf1 closes is ignored.
    QTest::newRow("nothing after the document's group")
        << QByteArray("{\\rtf1 a}b{c}") << QStringLiteral("a");
    QTest::newRow("style sheet and list table hold no text")
        << QByteArray(
               "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
               "{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}}}"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\ls1 x}")
        << QStringLiteral("x");
}

// The reader's text is the text the editor shows for the body.
void TestRtfPlainText::givesTheTextOfTheDocument()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QString text;
    // scanPlainText returns true when it read the body itself; every row here must be one it
    // accepts.
    QVERIFY(scanPlainText(rtf, text));
    QCOMPARE(text, expected);
    // The one-pass reading must equal both the editor's text and the parser's.
    QCOMPARE(text, documentText(rtf));
    QCOMPARE(text, parserText(rtf));
    QString lowered;
    // The AsciiLowered reading lowers letters while scanning and must equal the normal reading
    // passed through lowerAsciiLetters afterwards.
    QVERIFY(scanPlainText(rtf, lowered, Rtf::Letters::AsciiLowered));
    Rtf::lowerAsciiLetters(text);
    QCOMPARE(lowered, text);
}

void TestRtfPlainText::leavesOtherFormsToTheParser_data()
{
    QTest::addColumn<QByteArray>("rtf");

    // Rows the one pass must refuse: code pages other than Windows-1252, binary data, objects,
    // tables, surrogate pairs, truncated documents and blanks before the opening brace.
    QTest::newRow("a Cyrillic font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 "
                                                   "\\'c6\\'e8}");
    QTest::newRow("a font code page") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1251 Arial;}}\\f0 \\'c6}");
    QTest::newRow("another document code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9a}");
    QTest::newRow("a Mac document") << QByteArray("{\\rtf1\\mac \\'8a}");
    // \bin3 makes the next three bytes raw data, here three closing braces that are not structure.
    QTest::newRow("binary data") << QByteArray("{\\rtf1 a{\\pict\\bin3 }}}b}");
    QTest::newRow("an embedded object") << QByteArray("{\\rtf1 a{\\object{\\*\\objdata 00}{\\result b}}c}");
    QTest::newRow("a table") << QByteArray(
        "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard c}");
    QTest::newRow("a surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}");
    QTest::newRow("a truncated document") << QByteArray("{\\rtf1 a{\\b b");
    QTest::newRow("blanks before the document") << QByteArray("  {\\rtf1 a}");
}

// What the one pass leaves alone still reads as before.
void TestRtfPlainText::leavesOtherFormsToTheParser()
{
    QFETCH(QByteArray, rtf);
    QString text;
    QVERIFY(!scanPlainText(rtf, text));
    // Rtf::plainText must still give the editor's text for these inputs.
    QCOMPARE(Rtf::plainText(rtf), documentText(rtf));
}

// The fixtures and thousands of mutations of them: whatever the one pass accepts, it reads as the
// parser does.
void TestRtfPlainText::agreesWithTheParserOnBrokenInput()
{
    const QList<QByteArray> fixtures = rtfFixtures();
    QVERIFY(!fixtures.isEmpty());
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QRandomGenerator random(20240601);
    QString text;
    int accepted = 0;
    // The first fixtures.size() runs read the fixtures unchanged and the rest read mutations.
    for (int run = 0; run < 10000; ++run) {
        // A fixture is drawn on every run, even when unused, so the mutations depend only on the
        // seed and the run number.
        const QByteArray& fixture = fixtures[random.bounded(int(fixtures.size()))];
        const QByteArray rtf = run < fixtures.size() ? fixtures[run] : mutateRtf(fixture, random);
        // Inputs the one pass refuses prove nothing about agreement and are not counted.
        if (!scanPlainText(rtf, text))
            continue;
        ++accepted;
        QString expected = parserText(rtf);
        // The lowered reading is compared only once the normal one agrees, so a failure message
        // shows the unlowered texts where they first differ.
        if (text == expected) {
            // The search's reading lowers A-Z on the way and must agree as well.
            scanPlainText(rtf, text, Rtf::Letters::AsciiLowered);
            Rtf::lowerAsciiLetters(expected);
        }
        if (text != expected) {
            // The silent handler is removed before QFAIL, which returns from this function, so
            // later tests keep their messages.
            qInstallMessageHandler(previous);
            QFAIL(qPrintable(QStringLiteral("run %1 reads\n%2\nbut the parser reads\n%3\nof\n%4")
                                 .arg(run)
                                 .arg(text, expected, QString::fromLatin1(rtf))));
        }
    }
    qInstallMessageHandler(previous);
    // Mutations the one pass gives up on prove nothing; enough must be read to compare.
    QVERIFY2(accepted > 1000, qPrintable(QString::number(accepted)));
}

void TestRtfPlainText::reusedBufferHoldsOnlyTheLastText()
{
    QString text;
    Rtf::plainTextInto(entry("a long first body with many words in it"), text);
    // A second call replaces the buffer's content instead of appending, so nothing of the longer
    // first body remains.
    Rtf::plainTextInto(entry("short"), text);
    QCOMPARE(text, QStringLiteral("short"));
    // Bytes that are not RTF come back as their text.
    Rtf::plainTextInto(QByteArray("not rich text"), text);
    QCOMPARE(text, QStringLiteral("not rich text"));
}

QTEST_GUILESS_MAIN(TestRtfPlainText)
#include "tst_rtfplaintext.moc"
