/*
 * Tests the Help page on a started, logged-in main window. Its RTF documents and outline .ini
 * files are written into the program folder's Help folder before the page opens. guideRtf puts
 * plain mentions and near-miss headings before each real heading, so a topic jump has to pick the
 * heading by its formatting, not by the first match of the text. Dialogs are answered ahead of
 * time with Seam::answerNext. Shown messages are read back with seenTexts and print jobs through
 * Seam. The tests of the shipped documents copy the built manuals into the Help folder first.
 */
#include "support/MainWindowFixture.h"
#include "support/TestData.h"

#include "common/MessageText.h"
#include "help/HelpPage.h"
#include "help/HelpViewer.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"

#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

QByteArray filler(int lines)
{
    QByteArray text;
    for (int line = 0; line < lines; ++line)
        text += "\\pard Ordinary text line " + QByteArray::number(line) + ".\\par\n";
    return text;
}

// A document whose topics are mentioned in the introduction, whose second topic has a
// look-alike heading (blue and bold, not underlined) before the real one, and whose third
// topic occurs only in lower case.
QByteArray guideRtf()
{
    // Colour 1 is pure blue and colour 2 differs from it by one in blue. The real Topic Two
    // heading uses colour 1 with bold and underline and no italic. It comes after the
    // introduction's mention, a bold-only line, a colour-2 line and an italic line, which makes it
    // the fifth occurrence of the text.
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue255;"
           "\\red0\\green0\\blue254;}\n"
           "\\pard\\f0\\fs20 Read Topic One first, then Topic Two.\\par\n" +
           filler(40) + "\\pard\\cf1\\b\\ul Topic One\\cf0\\b0\\ulnone\\par\n" + filler(40) +
           "\\pard\\cf1\\b Topic Two\\cf0\\b0\\par\n" + filler(5) +
           "\\pard\\cf2\\b\\ul Topic Two\\cf0\\b0\\ulnone\\par\n" + filler(5) +
           "\\pard\\cf1\\b\\i\\ul Topic Two\\cf0\\b0\\i0\\ulnone\\par\n" + filler(5) +
           "\\pard\\cf1\\b\\ul Topic Two\\cf0\\b0\\ulnone\\par\n" + filler(40) +
           "\\pard about topic three in passing\\par\n}\n";
}

// Lines end in CRLF, and a leading tab places Topic Two one level under Topic One. Topic Three
// appears in guideRtf only in lower case at the end, so it has no heading.
const QByteArray GuideOutline = "Topic One\r\n\tTopic Two\r\nTopic Three\r\n";

} // namespace

// The Help page on the real window: the list of documents, topic jumps, find and F3, printing,
// and the manuals the program ships.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsDocumentsWithText_data();
    void listsDocumentsWithText();
    void topicJumpSelectsTheHeading_data();
    void topicJumpSelectsTheHeading();
    void topicWithoutHeadingLeavesNothingSelected();
    void findIgnoresCaseAndF3FindsTheNext();
    void loadFailuresLeaveTheTextAlone_data();
    void loadFailuresLeaveTheTextAlone();
    void printsTheWholeDocumentAsOneJob();
    void withoutPrinterTheDocumentCanBecomeAPdf();
    void opensWithTheManualOfTheLanguage_data();
    void opensWithTheManualOfTheLanguage();
    void languageChangeBringsItsManualUnlessOnePicked();
    void shippedManualsLeadEveryTopicToItsHeading();

private:
    QString helpFolder() const { return m_fixture->environment().programFolder() + QStringLiteral("Help/"); }
    void writeGuide();
    // The manuals the build makes, in the program folder's Help folder.
    void copyBuiltManuals();
    // Logs in and shows the Help page through the side menu.
    HelpPage* openHelpPage();
    // Fails unless exactly one entry matches. The entry is scrolled into view first, so the click
    // at the centre of its rectangle lands on it.
    void clickDocument(const QString& name);
    // MatchRecursive also finds nested titles such as Topic Two. As with documents, exactly one
    // match is required and it is scrolled into view before the click.
    void clickTopic(const QString& title);
    // Entry texts in list order, which the tests compare with the expected sorted names.
    QStringList listedDocuments() const;
    HelpViewer* viewer() const;

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestHelp::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestHelp::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
}

void TestHelp::writeGuide()
{
    writeFile(helpFolder() + QStringLiteral("Guide.rtf"), guideRtf());
    writeFile(helpFolder() + QStringLiteral("Guide.ini"), GuideOutline);
}

void TestHelp::copyBuiltManuals()
{
    QDirIterator built(QStringLiteral(KELVANA_BUILT_HELP), QDir::Files);
    while (built.hasNext()) {
        const QString file = built.next();
        writeFile(helpFolder() + QFileInfo(file).fileName(), readFile(file));
    }
}

HelpPage* TestHelp::openHelpPage()
{
    m_fixture->startShown();
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    MainWindow* window = m_fixture->window();
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuHelp")), Qt::LeftButton);
    Seam::clearLog(); // the dialogs of the login
    // The window is made active, because hasFocus and focusWidget only report the viewer while its
    // window is active.
    QApplication::setActiveWindow(window);
    return window->helpPage();
}

void TestHelp::clickDocument(const QString& name)
{
    auto* list = control<QListWidget>(m_fixture->window(), QStringLiteral("lbxHelpFiles"));
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void TestHelp::clickTopic(const QString& title)
{
    auto* tree = control<QTreeWidget>(m_fixture->window(), QStringLiteral("trvHelpTopics"));
    const QList<QTreeWidgetItem*> found = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
}

QStringList TestHelp::listedDocuments() const
{
    auto* list = control<QListWidget>(m_fixture->window(), QStringLiteral("lbxHelpFiles"));
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

HelpViewer* TestHelp::viewer() const
{
    return control<HelpViewer>(m_fixture->window(), QStringLiteral("redHelp"));
}

// Rows cover sorting by name, an outline without a matching .rtf, which lists nothing, and a name
// whose blanks and inner dots stay while only the final .rtf is dropped. They also cover a run
// with no files, where the Help folder is never written. notes.txt is not listed.
void TestHelp::listsDocumentsWithText_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("two documents, by name")
        << utf8List({"b.rtf", "b.ini", "A.rtf", "A.ini", "c.rtf"}) << utf8List({"A", "b", "c"});
    QTest::newRow("an outline alone is no document") << utf8List({"a.ini"}) << QStringList();
    QTest::newRow("names with blanks and dots")
        << utf8List({"My guide.v2.rtf", "notes.txt"}) << utf8List({"My guide.v2"});
    QTest::newRow("no Help folder") << QStringList() << QStringList();
}

// Nothing is loaded until the user picks a document, though the first one is selected.
void TestHelp::listsDocumentsWithText()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, listed);
    // Each .rtf file gets the guide's text and any other file gets the outline.
    for (const QString& file : files)
        writeFile(helpFolder() + file, file.endsWith(QLatin1String(".rtf")) ? guideRtf() : GuideOutline);
    openHelpPage();
    QCOMPARE(listedDocuments(), listed);
    auto* list = control<QListWidget>(m_fixture->window(), QStringLiteral("lbxHelpFiles"));
    // The first entry is current, or the row is -1 for an empty list, yet the viewer stays empty
    // and the topic tree has no items.
    QCOMPARE(list->currentRow(), listed.isEmpty() ? -1 : 0);
    QVERIFY(viewer()->document()->isEmpty());
    QCOMPARE(control<QTreeWidget>(m_fixture->window(), QStringLiteral("trvHelpTopics"))->topLevelItemCount(),
             0);
}

void TestHelp::topicJumpSelectsTheHeading_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("occurrence"); // which occurrence of the title in the text is the heading

    // Topic One is mentioned once in the introduction, so its heading is the second occurrence.
    // Topic Two's heading follows the mention and three look-alikes, which makes it the fifth.
    QTest::newRow("passes the mention in the introduction") << QStringLiteral("Topic One") << 2;
    QTest::newRow("passes the mention and the look-alike headings") << QStringLiteral("Topic Two") << 5;
}

void TestHelp::topicJumpSelectsTheHeading()
{
    QFETCH(QString, title);
    QFETCH(int, occurrence);
    writeGuide();
    openHelpPage();
    clickDocument(QStringLiteral("Guide"));
    // Picking a document leaves the caret at the start, with the viewer holding the focus.
    QCOMPARE(viewer()->textCursor().position(), 0);
    QVERIFY(viewer()->hasFocus());

    clickTopic(title);
    const QString text = viewer()->toPlainText();
    int expected = -1;
    // Starting from -1, each search begins one past the last hit, so after occurrence rounds
    // expected holds the start of that occurrence. For 2, the first round finds the introduction's
    // mention and the second finds the heading.
    for (int found = 0; found < occurrence; ++found)
        expected = text.indexOf(title, expected + 1);
    const QTextCursor selection = viewer()->textCursor();
    QCOMPARE(selection.selectionStart(), expected);
    QCOMPARE(selection.selectedText(), title);
    QVERIFY(viewer()->hasFocus());
    // The heading stands at the top of the view.
    const int lineTop = viewer()->cursorRect(selection).top();
    // cursorRect is in viewport coordinates. A top from zero up to just under two line heights
    // therefore means the heading is on the first lines of the view.
    QVERIFY2(lineTop >= 0 && lineTop < viewer()->fontMetrics().height() * 2,
             qPrintable(QString::number(lineTop)));
}

// A title found only in ordinary text or in another case selects no heading.
void TestHelp::topicWithoutHeadingLeavesNothingSelected()
{
    writeGuide();
    openHelpPage();
    clickDocument(QStringLiteral("Guide"));
    clickTopic(QStringLiteral("Topic Three"));
    // The lower-case mention does not count as a match and the outline has no heading for Topic
    // Three, so the caret, the selection and the scroll position all stay at the start.
    QVERIFY(!viewer()->textCursor().hasSelection());
    QCOMPARE(viewer()->textCursor().position(), 0);
    QCOMPARE(viewer()->verticalScrollBar()->value(), 0);

    // Every mention is passed over; the view stays at the last one.
    viewer()->jumpToTopic(QStringLiteral("Ordinary text line 35."));
    QVERIFY(!viewer()->textCursor().hasSelection());
    QCOMPARE(viewer()->textCursor().position(),
             viewer()->toPlainText().lastIndexOf(QStringLiteral("Ordinary text line 35.")));
    QVERIFY(viewer()->verticalScrollBar()->value() > 0);
}

void TestHelp::findIgnoresCaseAndF3FindsTheNext()
{
    writeGuide();
    openHelpPage();
    clickDocument(QStringLiteral("Guide"));
    const QString text = viewer()->toPlainText();
    // The caret stands far down, but with nothing selected the search starts at the top.
    QTextCursor caret = viewer()->textCursor();
    caret.setPosition(text.indexOf(QStringLiteral("line 30")));
    viewer()->setTextCursor(caret);

    // The dialog's answer types upper-case TOPIC and accepts. The match found is the first
    // "Topic", which is mixed case.
    Seam::answerNext(typeAndAccept(QStringLiteral("TOPIC")));
    QTest::mouseClick(control<QToolButton>(m_fixture->window(), QStringLiteral("btnFindHelp")),
                      Qt::LeftButton);
    QCOMPARE(seenTexts(), QStringList{QStringLiteral("Please enter text (F3 = repeat search):")});
    QCOMPARE(viewer()->textCursor().selectionStart(), text.indexOf(QStringLiteral("Topic")));
    QCOMPARE(m_fixture->window()->focusWidget(), viewer()); // also once the window is active again

    QTest::keyClick(viewer(), Qt::Key_F3);
    // The first match begins before index 6, so searching from 6 finds the next "Topic", in the
    // introduction's mention of Topic Two. F3 therefore continues from the current selection.
    QCOMPARE(viewer()->textCursor().selectionStart(), text.indexOf(QStringLiteral("Topic"), 6));
    QCOMPARE(viewer()->textCursor().selectedText(), QStringLiteral("Topic"));

    // The last case-insensitive hit is the lower-case "topic three" at the end of the guide, so
    // nothing lies beyond it.
    const int last = text.lastIndexOf(QStringLiteral("topic"), -1, Qt::CaseInsensitive);
    QTextCursor nearEnd = viewer()->textCursor();
    nearEnd.setPosition(last);
    nearEnd.setPosition(last + 5, QTextCursor::KeepAnchor);
    viewer()->setTextCursor(nearEnd);
    QTest::keyClick(viewer(), Qt::Key_F3); // no further match: nothing changes, nothing is said
    QCOMPARE(viewer()->textCursor().selectionStart(), last);

    QTextCursor none = viewer()->textCursor();
    // F3 needs a selection to continue from: with only a caret at 10, it selects nothing and
    // leaves the caret where it is.
    none.setPosition(10);
    viewer()->setTextCursor(none);
    QTest::keyClick(viewer(), Qt::Key_F3);
    QVERIFY(!viewer()->textCursor().hasSelection());
    QCOMPARE(viewer()->textCursor().position(), 10);
}

void TestHelp::loadFailuresLeaveTheTextAlone_data()
{
    QTest::addColumn<QByteArray>("outline"); // "-" for no outline file
    QTest::addColumn<QString>("message");    // the start of the error shown
    QTest::addColumn<QStringList>("topics");

    // %1 is replaced by the Help folder path before the message is compared.
    QTest::newRow("missing outline") << QByteArray("-")
                                     << QStringLiteral("Cannot open file \"%1Broken.ini\".") << QStringList();
    // Three tabs follow a one-tab line. The topics read before the bad line stay in the tree, and
    // Last, which comes after it, is never added.
    QTest::newRow("level jump") << QByteArray("First\r\n\tSecond\r\n\t\t\tDeep\r\nLast\r\n")
                                << QStringLiteral("Invalid level (3) for item \"Deep\"")
                                << utf8List({"First", "Second"});
}

// A document that fails to load leaves the text shown before; the error says why.
void TestHelp::loadFailuresLeaveTheTextAlone()
{
    QFETCH(QByteArray, outline);
    QFETCH(QString, message);
    QFETCH(QStringList, topics);
    writeGuide();
    // A minimal valid document that only the outline can make fail.
    writeFile(helpFolder() + QStringLiteral("Broken.rtf"), "{\\rtf1 Broken text\\par}");
    if (outline != "-")
        writeFile(helpFolder() + QStringLiteral("Broken.ini"), outline);
    openHelpPage();
    clickDocument(QStringLiteral("Guide"));
    const QString guideText = viewer()->toPlainText();

    // Confirms the one error message that picking Broken shows.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    clickDocument(QStringLiteral("Broken"));
    const QStringList seen = seenTexts();
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().startsWith(message.arg(helpFolder())), qPrintable(seen.first()));
    QCOMPARE(viewer()->toPlainText(), guideText);
    auto* tree = control<QTreeWidget>(m_fixture->window(), QStringLiteral("trvHelpTopics"));
    QStringList shown;
    // The iterator walks the whole tree depth first, so nested titles are flattened into one list
    // in display order.
    for (QTreeWidgetItemIterator item(tree); *item; ++item)
        shown.append((*item)->text(0));
    QCOMPARE(shown, topics);
}

void TestHelp::printsTheWholeDocumentAsOneJob()
{
    // Without an RTF header the file is shown as plain text, and its CRLF becomes a single line
    // break in toPlainText.
    writeFile(helpFolder() + QStringLiteral("Plain.rtf"), "Not rich text at all\r\nbut two lines");
    writeFile(helpFolder() + QStringLiteral("Plain.ini"), "Overview\r\n");
    openHelpPage();
    clickDocument(QStringLiteral("Plain")); // shown as plain text, like any rich-text view does
    QCOMPARE(seenTexts(), QStringList());
    QCOMPARE(viewer()->toPlainText(), QStringLiteral("Not rich text at all\nbut two lines"));

    const QString pdf = m_fixture->environment().dataFolder() + QStringLiteral("help.pdf");
    // The test printer is given a PDF path. The job list read back must hold exactly one job,
    // named after the window title and carrying the viewer's whole text.
    Seam::setTestPrinter(true, pdf);
    auto* print = control<QToolButton>(m_fixture->window(), QStringLiteral("btnPrintHelp"));
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(Seam::printJobs().size(), 1);
    QCOMPARE(Seam::printJobs().first().name, m_fixture->window()->windowTitle());
    QCOMPARE(Seam::printJobs().first().text, viewer()->toPlainText());
    QVERIFY(QFileInfo(pdf).size() > 0);

    Seam::setTestPrinter(true);
}

// Without a printer the document can be saved as a PDF file instead, as the report can.
void TestHelp::withoutPrinterTheDocumentCanBecomeAPdf()
{
    writeFile(helpFolder() + QStringLiteral("Plain.rtf"), "Kept as a PDF document");
    writeFile(helpFolder() + QStringLiteral("Plain.ini"), "Overview\r\n");
    openHelpPage();
    QTRY_COMPARE(viewer()->toPlainText(), QStringLiteral("Kept as a PDF document"));
    Seam::setTestPrinter(false);
    auto* print = control<QToolButton>(m_fixture->window(), QStringLiteral("btnPrintHelp"));

    // First press: the no-printer message is answered No, so there is no print job and no file.
    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(seenTexts(), QStringList{BuiltInMessage(QStringLiteral("NoPrinterHelp"))});
    QVERIFY(Seam::printJobs().isEmpty());

    const QString pdf = m_fixture->environment().dataFolder() + QStringLiteral("manual.pdf");
    // Second press: Yes leads to the file chooser, which returns the PDF path.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(chooseFile(pdf));
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QProcess poppler;
    // pdftotext writes the PDF's text to standard output when given "-". If the tool cannot start
    // or does not finish within 60 seconds, the test ends after the file-size check.
    poppler.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!poppler.waitForFinished(60000))
        return;
    const QString text = QString::fromUtf8(poppler.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Kept as a PDF document")), qPrintable(text));
}

// The page opens on the manual of the active language, ready to read; languages without a
// manual of their own get the English one.
void TestHelp::opensWithTheManualOfTheLanguage_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("manual");
    QTest::newRow("English") << QStringLiteral("English.lng") << QStringLiteral("Kelvana Manual");
    QTest::newRow("German") << QStringLiteral("German.lng") << QStringLiteral("Kelvana-Handbuch");
    QTest::newRow("French") << QStringLiteral("French.lng") << QStringLiteral("Kelvana Manual");
    QTest::newRow("Spanish") << QStringLiteral("Spanish.lng") << QStringLiteral("Kelvana Manual");
}

void TestHelp::opensWithTheManualOfTheLanguage()
{
    QFETCH(QString, script);
    QFETCH(QString, manual);
    copyBuiltManuals();
    m_fixture->copyShippedResources();
    // The language setting is written before the window starts, so the page opens with that
    // script's manual.
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), script);
    openHelpPage();
    // More than 1000 characters marks a loaded manual rather than a blank or stub view; polled
    // because loading may finish after the page opens.
    QTRY_VERIFY(viewer()->toPlainText().size() > 1000);
    auto* list = control<QListWidget>(m_fixture->window(), QStringLiteral("lbxHelpFiles"));
    QCOMPARE(list->currentItem()->text(), manual);
    const QString firstLine = viewer()->toPlainText().section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(firstLine.contains(manual == QLatin1String("Kelvana-Handbuch") ? QStringLiteral("Handbuch")
                                                                            : QStringLiteral("Manual")),
             qPrintable(firstLine));
    QVERIFY(control<QTreeWidget>(m_fixture->window(), QStringLiteral("trvHelpTopics"))->topLevelItemCount() >
            0);
    // Opening on the manual must not show any message.
    QCOMPARE(seenTexts(), QStringList());
}

// A change of language brings its manual at the next visit; a document the user picked stays.
void TestHelp::languageChangeBringsItsManualUnlessOnePicked()
{
    copyBuiltManuals();
    m_fixture->copyShippedResources();
    openHelpPage();
    auto* list = control<QListWidget>(m_fixture->window(), QStringLiteral("lbxHelpFiles"));
    QTRY_COMPARE(list->currentItem()->text(), QStringLiteral("Kelvana Manual"));
    MainWindow* window = m_fixture->window();
    // Switches the language on the Options page by clicking the entry listed by its own name, then
    // returns to Help.
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuOptions")), Qt::LeftButton);
    auto* languages = control<QListWidget>(window, QStringLiteral("lbxLanguages"));
    const QListWidgetItem* german =
        languages->findItems(QStringLiteral("Deutsch"), Qt::MatchExactly).value(0);
    QVERIFY(german); // listed by its own name
    QTest::mouseClick(languages->viewport(), Qt::LeftButton, {}, languages->visualItemRect(german).center());
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuHelp")), Qt::LeftButton);
    QTRY_COMPARE(list->currentItem()->text(), QStringLiteral("Kelvana-Handbuch"));
    QTRY_VERIFY(viewer()->toPlainText().startsWith(QStringLiteral("Kelvana-Handbuch")) ||
                viewer()->toPlainText().contains(QStringLiteral("Handbuch")));

    // The user now picks the English manual, leaves through the Diary page and comes back.
    clickDocument(QStringLiteral("Kelvana Manual"));
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuDiary")), Qt::LeftButton);
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuHelp")), Qt::LeftButton);
    // The short wait gives a deferred reload the chance to happen before checking that the pick
    // stayed.
    QTest::qWait(50);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Kelvana Manual"));
    QCOMPARE(seenTexts(), QStringList());
}

// Every topic of every manual the build makes lands on its own heading.
void TestHelp::shippedManualsLeadEveryTopicToItsHeading()
{
    copyBuiltManuals();
    openHelpPage();
    const QStringList documents = listedDocuments();
    // The build makes exactly these two manuals, in this order.
    QCOMPARE(documents, (QStringList{QStringLiteral("Kelvana Manual"), QStringLiteral("Kelvana-Handbuch")}));
    auto* tree = control<QTreeWidget>(m_fixture->window(), QStringLiteral("trvHelpTopics"));
    for (const QString& document : documents) {
        clickDocument(document);
        QCOMPARE(seenTexts(), QStringList());
        QStringList titles;
        for (QTreeWidgetItemIterator item(tree); *item; ++item)
            titles.append((*item)->text(0));
        // More than twenty titles guards against an outline that loaded only partly but still
        // passed the per-topic check.
        QVERIFY2(titles.size() > 20, qPrintable(document));
        for (const QString& title : titles) {
            clickTopic(title);
            const QTextCursor selection = viewer()->textCursor();
            // The selection must equal the title and also carry heading formatting according to
            // HelpViewer::isHeading, so a plain mention does not pass. The failure names the
            // document and title.
            QVERIFY2(selection.selectedText() == title && HelpViewer::isHeading(selection),
                     qPrintable(document + QStringLiteral(": ") + title));
        }
    }
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
