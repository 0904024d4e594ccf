#include "rtf/Rtf.h"
#include "support/TestData.h"

#include <QFile>
#include <QProcess>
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
    return testData(QStringLiteral("rtf/") + name);
}

QString describeFormat(const QTextDocument& doc, const QTextCharFormat& format)
{
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        return u"IMG %1x%2"_qs.arg(image.width()).arg(image.height());
    }
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? doc.defaultFont().family() : families.constFirst();
    const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                       : doc.defaultFont().pointSizeF();
    QString text = u"%1 %2pt w%3"_qs.arg(family).arg(size).arg(format.fontWeight());
    if (format.fontItalic())
        text += u" i"_qs;
    if (format.fontUnderline())
        text += u" u"_qs;
    if (format.fontStrikeOut())
        text += u" s"_qs;
    if (format.foreground().style() != Qt::NoBrush)
        text += u" fg"_qs + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        text += u" bg"_qs + format.background().color().name();
    if (format.verticalAlignment() != QTextCharFormat::AlignNormal)
        text += u" v%1"_qs.arg(int(format.verticalAlignment()));
    if (const int twips = Rtf::baselineOffsetTwips(format))
        text += u" up%1"_qs.arg(twips);
    if (format.isAnchor())
        text += u" href="_qs + format.anchorHref();
    return text;
}

// Everything a round trip must keep, one line per paragraph.
QString describe(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        QString line =
            u"align%1 lm%2 ti%3 rm%4 tm%5 bm%6"_qs.arg(int(format.alignment() & Qt::AlignHorizontal_Mask))
                .arg(format.leftMargin())
                .arg(format.textIndent())
                .arg(format.rightMargin())
                .arg(format.topMargin())
                .arg(format.bottomMargin());
        if (const QTextList* list = block.textList())
            line += u" list%1/%2#%3"_qs.arg(int(list->format().style()))
                        .arg(list->format().indent())
                        .arg(list->itemNumber(block));
        if (QTextTable* table = QTextCursor(block).currentTable()) {
            const QTextTableCell cell = table->cellAt(block.position());
            line += u" cell%1,%2"_qs.arg(cell.row()).arg(cell.column());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line += u" [%1|%2]"_qs.arg(it.fragment().text(), describeFormat(doc, it.fragment().charFormat()));
        lines.append(line);
    }
    return lines.join(u'\n');
}

QTextCharFormat plain()
{
    QTextCharFormat format;
    format.setFontFamilies({u"Arial"_qs});
    format.setFontPointSize(10);
    return format;
}

QTextCharFormat with(const std::function<void(QTextCharFormat&)>& change)
{
    QTextCharFormat format = plain();
    change(format);
    return format;
}

void paragraph(QTextCursor& cursor, Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    cursor.insertBlock(format, plain());
}

QImage testImage()
{
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 50, 200));
    return image;
}

void insertPicture(QTextCursor& cursor, const QImage& image, double width, double height)
{
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(u"test:picture"_qs), image);
    QTextImageFormat format;
    format.setName(u"test:picture"_qs);
    format.setWidth(width);
    format.setHeight(height);
    cursor.insertImage(format);
}

void newDocument(QTextDocument& doc)
{
    doc.setDefaultFont(QFont(u"Arial"_qs, 10));
}

QList<QTextImageFormat> images(const QTextDocument& doc)
{
    QList<QTextImageFormat> result;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                result.append(it.fragment().charFormat().toImageFormat());
    return result;
}

} // namespace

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
    void keptContentIsWrittenBackByteForByte();
    void resizedPictureIsWrittenAnew();
    void independentReaderFindsTheText_data();
    void independentReaderFindsTheText();
};

void TestRtfWriter::roundTrip_data()
{
    QTest::addColumn<Build>("build");
    const auto text = [](const QString& value, const QTextCharFormat& format) {
        return Build([=](QTextCursor& c) { c.insertText(value, format); });
    };
    QTest::newRow("plain") << text(u"plain"_qs, plain());
    QTest::newRow("bold") << text(u"bold"_qs, with([](auto& f) { f.setFontWeight(QFont::Bold); }));
    QTest::newRow("italic") << text(u"italic"_qs, with([](auto& f) { f.setFontItalic(true); }));
    QTest::newRow("underline") << text(u"underline"_qs, with([](auto& f) { f.setFontUnderline(true); }));
    QTest::newRow("strikeout") << text(u"strike"_qs, with([](auto& f) { f.setFontStrikeOut(true); }));
    QTest::newRow("all styles") << text(u"all"_qs, with([](auto& f) {
                                            f.setFontWeight(QFont::Bold);
                                            f.setFontItalic(true);
                                            f.setFontUnderline(true);
                                            f.setFontStrikeOut(true);
                                        }));
    QTest::newRow("font name") << text(u"times"_qs,
                                       with([](auto& f) { f.setFontFamilies({u"Times New Roman"_qs}); }));
    QTest::newRow("font size") << text(u"size"_qs, with([](auto& f) { f.setFontPointSize(17.5); }));
    QTest::newRow("colour") << text(u"orange"_qs,
                                    with([](auto& f) { f.setForeground(QColor(255, 128, 64)); }));
    QTest::newRow("highlight") << text(u"marked"_qs,
                                       with([](auto& f) { f.setBackground(QColor(255, 255, 0)); }));
    QTest::newRow("baseline offset") << text(u"raised"_qs,
                                             with([](auto& f) { Rtf::setBaselineOffsetTwips(f, 60); }));
    QTest::newRow("superscript") << text(
        u"sup"_qs, with([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
    QTest::newRow("subscript") << text(
        u"sub"_qs, with([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
    QTest::newRow("windows-1252") << text(u"äöüß €„™ œŸ ©®"_qs, plain());
    QTest::newRow("beyond windows-1252") << text(u"αβγ Жизнь 日本語 😀 \u2028x"_qs, plain());
    QTest::newRow("rtf characters") << text(u"a\\b{c}d\te\u00A0f"_qs, plain());
    QTest::newRow("alignment") << Build([](QTextCursor& c) {
        c.insertText(u"left"_qs, plain());
        for (const Qt::Alignment a : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}) {
            paragraph(c, a);
            c.insertText(u"aligned"_qs, plain());
        }
    });
    QTest::newRow("indents") << Build([](QTextCursor& c) {
        QTextBlockFormat f;
        f.setLeftMargin(48);
        f.setTextIndent(-24);
        f.setRightMargin(12);
        f.setTopMargin(8);
        f.setBottomMargin(4);
        c.setBlockFormat(f);
        c.insertText(u"indented"_qs, plain());
    });
    QTest::newRow("bullets") << Build([](QTextCursor& c) {
        c.insertText(u"before"_qs, plain());
        paragraph(c, Qt::AlignLeft);
        c.createList(QTextListFormat::ListDisc);
        c.insertText(u"one"_qs, plain());
        c.insertBlock();
        c.insertText(u"two"_qs, plain());
        paragraph(c, Qt::AlignLeft);
        c.insertText(u"after"_qs, plain());
    });
    QTest::newRow("numbered list") << Build([](QTextCursor& c) {
        c.createList(QTextListFormat::ListDecimal);
        c.insertText(u"first"_qs, plain());
        c.insertBlock();
        c.insertText(u"second"_qs, plain());
    });
    QTest::newRow("link") << Build([](QTextCursor& c) {
        c.insertText(u"see "_qs, plain());
        c.insertText(u"the site"_qs, with([](auto& f) {
                         f.setAnchor(true);
                         f.setAnchorHref(u"https://example.org/a?b=c"_qs);
                         f.setFontUnderline(true);
                     }));
        c.insertText(u" and "_qs, plain());
        c.insertText(u"file"_qs, with([](auto& f) {
                         f.setAnchor(true);
                         f.setAnchorHref(u"file:///C:\\My%20Files\\a%20b.txt"_qs);
                     }));
    });
    QTest::newRow("picture") << Build([](QTextCursor& c) {
        c.insertText(u"pic "_qs, plain());
        insertPicture(c, testImage(), 70, 50);
        c.insertText(u" end"_qs, plain());
    });
    QTest::newRow("empty paragraphs") << Build([](QTextCursor& c) {
        c.insertText(u"a"_qs, plain());
        paragraph(c, Qt::AlignLeft);
        paragraph(c, Qt::AlignLeft);
        c.insertText(u"b"_qs, plain());
        paragraph(c, Qt::AlignLeft);
    });
    QTest::newRow("table") << Build([](QTextCursor& c) {
        c.insertText(u"above"_qs, plain());
        QTextTableFormat format;
        format.setColumnWidthConstraints(
            {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 200)});
        QTextTable* table = c.insertTable(2, 2, format);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                table->cellAt(r, col).firstCursorPosition().insertText(u"r%1c%2"_qs.arg(r).arg(col), plain());
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        c.insertText(u"below"_qs, plain());
    });
}

void TestRtfWriter::roundTrip()
{
    QFETCH(Build, build);
    QTextDocument doc;
    newDocument(doc);
    QTextCursor cursor(&doc);
    cursor.setBlockCharFormat(plain());
    build(cursor);

    const QByteArray rtf = Rtf::write(doc);
    QTextDocument back;
    Rtf::read(rtf, back);
    QCOMPARE(describe(back), describe(doc));
    QCOMPARE(Rtf::plainText(rtf), doc.toPlainText());
    QCOMPARE(Rtf::write(back), rtf);
}

void TestRtfWriter::writesPlainAsciiWithCp1252Header()
{
    QTextDocument doc;
    newDocument(doc);
    QTextCursor(&doc).insertText(u"äöü € 日本 😀"_qs);
    const QByteArray rtf = Rtf::write(doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl"));
    QVERIFY(rtf.contains("\\'E4\\'F6\\'FC \\'80 \\u26085?\\u26412? \\u-10179?\\u-8704?"));
    QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));
}

void TestRtfWriter::escapedTextReadsBack()
{
    const QString title = u"A {b} \\c Grüße € αβ 😀"_qs;
    const QByteArray escaped = Rtf::escapeText(title);
    QCOMPARE(escaped, QByteArray(R"(A \{b\} \\c Gr\'FC\'DFe \'80 \u945?\u946? \u-10179?\u-8704?)"));
    QCOMPARE(Rtf::plainText("{\\rtf1\\ansi " + escaped + '}'), title);
}

void TestRtfWriter::newPictureIsAMetafileWithItsBitmap()
{
    QTextDocument doc;
    newDocument(doc);
    QTextCursor cursor(&doc);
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
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), testImage());
}

void TestRtfWriter::keptContentIsWrittenBackByteForByte()
{
    const QByteArray original = fixture(u"richedit_entry.rtf"_qs);
    QTextDocument doc;
    Rtf::read(original, doc);
    const QByteArray rtf = Rtf::write(doc);
    const QList<QTextImageFormat> pictures = images(doc);
    QCOMPARE(pictures.size(), 4);
    for (const QTextImageFormat& picture : pictures) {
        const QByteArray raw = picture.property(Rtf::RawGroupProperty).toByteArray();
        QVERIFY(!raw.isEmpty());
        QVERIFY(original.contains(raw));
        QVERIFY(rtf.contains(raw));
    }
    QVERIFY(rtf.contains("{\\object\\objemb{\\*\\objclass Package}\\objw900\\objh450{\\*\\objdata "
                         "01050000020000000800000050616368616765000000000000000000}}"));
}

void TestRtfWriter::resizedPictureIsWrittenAnew()
{
    QTextDocument doc;
    Rtf::read(fixture(u"richedit_entry.rtf"_qs), doc);
    QTextCursor cursor = doc.find(QString(QChar::ObjectReplacementCharacter));
    QVERIFY(cursor.hasSelection());
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    const QByteArray raw = format.property(Rtf::RawGroupProperty).toByteArray();
    format.setWidth(80);
    format.setHeight(80);
    cursor.setCharFormat(format);

    const QByteArray rtf = Rtf::write(doc);
    QVERIFY(!rtf.contains(raw));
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
        c.insertText(u"Dear diary, "_qs, plain());
        c.insertText(u"bold"_qs, with([](auto& f) { f.setFontWeight(QFont::Bold); }));
        c.insertText(u" and Grüße für 5 €"_qs, with([](auto& f) { f.setForeground(Qt::red); }));
        paragraph(c, Qt::AlignHCenter);
        c.insertText(u"Centred line"_qs, plain());
        paragraph(c, Qt::AlignLeft);
        c.createList(QTextListFormat::ListDisc);
        c.insertText(u"First point"_qs, plain());
        c.insertBlock();
        c.insertText(u"Second point"_qs, plain());
        paragraph(c, Qt::AlignLeft);
        c.insertText(u"A link: "_qs, plain());
        c.insertText(u"example"_qs, with([](auto& f) {
                         f.setAnchor(true);
                         f.setAnchorHref(u"https://example.org/"_qs);
                     }));
        insertPicture(c, testImage(), 14, 10);
    })
                                     << QStringList{u"Dear diary, bold and Grüße für 5 €"_qs,
                                                    u"Centred line"_qs, u"First point"_qs, u"Second point"_qs,
                                                    u"A link: example"_qs};
    QTest::newRow("report of two entries") << Build([](QTextCursor& c) {
        static const char row[] =
            R"({\rtf1\ansi\ansicpg1252\deff0\deflang1031{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;}\viewkind4\uc1\pard\f0\fs24\par\trowd\trgaph10\trleft-3\trpaddl10\trpaddr10\trpaddfl3\trpaddfr3\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx1096\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx6768\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx7740\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx8701\clbrdrl\brdrw15\brdrs\clbrdrt\brdrw15\brdrs\clbrdrr\brdrw15\brdrs\clbrdrb\brdrw15\brdrs \cellx9624\pard\intbl\lang1023\fs22 <DATE>\fs24\cell\pard\intbl\qc <TITLE>\cell\pard\intbl\fs16 <TOPIC1>  \line <ICO1>\fs24\cell\fs16 <TOPIC2>  \line <ICO2>\fs24  \cell\fs16 <TOPIC3>  \line <ICO3>\fs24  \cell\row\pard\lang1031\f1\fs20\par })";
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
    }) << QStringList{u"01.03.2024"_qs, u"Spring"_qs,     u"Mood"_qs, u"Weather"_qs,  u"Health"_qs,
                      u"First day."_qs, u"03.03.2024"_qs, u"Rain"_qs, u"Third day"_qs};
}

void TestRtfWriter::independentReaderFindsTheText()
{
    QFETCH(Build, build);
    QFETCH(QStringList, expected);
    const QString abiword = QStandardPaths::findExecutable(u"abiword"_qs);
    if (abiword.isEmpty())
        QSKIP("abiword is not installed");
    QTextDocument doc;
    newDocument(doc);
    QTextCursor cursor(&doc);
    build(cursor);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"entry.rtf"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Rtf::write(doc));
    file.close();
    const QString output = dir.filePath(u"entry.txt"_qs);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(abiword, {u"--to=txt"_qs, u"-o"_qs, output, file.fileName()});
    QVERIFY(process.waitForFinished(120000));
    QFile result(output);
    QVERIFY2(result.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(process.readAllStandardError())));
    const QString text = QString::fromUtf8(result.readAll());

    qsizetype from = 0;
    for (const QString& line : expected) {
        const qsizetype at = text.indexOf(line, from);
        QVERIFY2(at >= 0,
                 qPrintable(u"\"%1\" not found after position %2 in:\n%3"_qs.arg(line).arg(from).arg(text)));
        from = at + line.size();
    }
}

QTEST_GUILESS_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
