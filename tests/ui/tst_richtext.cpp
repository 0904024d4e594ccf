/*
 * Drives the diary page's rich text on a real main window with Qt Test and checks the results in
 * the QTextDocument. Each slot gets a fresh MainWindowFixture in init, and most begin with
 * loggedIn, which leaves the keyboard focus in the day's text. The tests act through named
 * buttons, key presses and replies queued with Seam::answerNext before the action that opens a
 * dialog. They then check character and block formats, the page's unsaved flag, focus, image
 * resources and what survives an Rtf save and reload. cleanup runs VERIFY_ALL_ANSWERS_USED before
 * it drops the fixture, so no queued reply carries over into the next test.
 */
#include "support/MainWindowFixture.h"

#include "common/IniFile.h"
#include "common/PrivateFiles.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/EditorOptionsPage.h"
#include "diary/FormattingBar.h"
#include "diary/TextCommands.h"
#include "rtf/Rtf.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "widgets/ColorSwatch.h"

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

// The day's text and its commands on the real main window: the formatting bar, the
// commands beside the text, their keys, pictures, links, paste and the external editor.
class TestRichText : public QObject
{
    Q_OBJECT

private slots:
    // Replaces the fixture before every test slot, so each slot starts from the freshly made
    // environment that the MainWindowFixture constructor sets up.
    void init();
    // Checks the queued dialog answers while the fixture still exists, then destroys it so the
    // next init starts from nothing.
    void cleanup();

    void styleButtonsWriteTheReportedSet_data();
    void styleButtonsWriteTheReportedSet();
    void ctrlAItalicOnlyOnTheDiaryPage();
    void ctrlAltLBulletsAndAlignsLeft();
    void copyPasteCutUndoRedo();
    void superscriptRaisesSixtyTwipsAndIsStored();
    void swatchesColourTheSelection_data();
    void swatchesColourTheSelection();
    void customSwatchAsksForTheColour();
    void fontBoxesActOnTheSelection();
    void pressInTheTextShowsItsFontWithoutChangingIt();
    void findFromTheStartThenF3UntilNoMatch();
    void insertedPictureSurvivesSaveAndReload_data();
    void insertedPictureSurvivesSaveAndReload();
    void fileLinkText_data();
    void fileLinkText();
    void insertFileLinkAndOpenIt();
    void foldingTheBar();
    void storedFoldedHeightStartsFolded();
    void externalEditorCycle();
    void externalEditorThatCannotStart();
    void editorOptionsEnableEditAndStoreTheDefaults();
    void pasteFromOtherPrograms();
    void pastedPictureSurvivesSaveAndReload();
    void pastedScreenshotsAreStoredCompactly();
    void hugePictureInPastedHtmlArrivesScaled();
    void pasteBeyondTheDayLimitIsTakenBack();

private:
    // Returns the started window with an account created and logged in; most slots call it first,
    // while storedFoldedHeightStartsFolded starts the window without logging in.
    MainWindow* loggedIn();
    DiaryPage* page() const { return m_fixture->window()->diaryPage(); }
    QTextEdit* body() const { return page()->dayText(); }
    QAbstractButton* button(const QString& name) const;
    void click(const QString& name) const;
    // Sends the key to whatever widget holds the focus, so a shortcut is tested from where the
    // user would press it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) const;
    void select(int from, int to) const;
    QTextCharFormat formatAt(int position) const;
    void saveAndReload() const;
    QList<QImage> pictures() const;
    QString writeScript(const QString& name, const QString& text) const;

    // Owned here for the span of one test; init creates it and cleanup resets it, and every helper
    // reaches the window through it.
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestRichText::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestRichText::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
}

MainWindow* TestRichText::loggedIn()
{
    // The order matters: the window must exist before the notice and the login can be answered,
    // and only then are the window activated and the text focused so later key presses land in the
    // body.
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    m_fixture->createAccountAndLogin(QStringLiteral("Uma"), QStringLiteral("secret1"));
    QApplication::setActiveWindow(window);
    body()->setFocus();
    return window;
}

QAbstractButton* TestRichText::button(const QString& name) const
{
    return control<QAbstractButton>(m_fixture->window(), name);
}

void TestRichText::click(const QString& name) const
{
    QTest::mouseClick(button(name), Qt::LeftButton);
}

void TestRichText::press(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    // Falls back to the window itself when nothing has focus, so QTest::keyClick always gets a
    // receiver; the Ctrl+A test relies on this routing after it moves the focus to the help panel.
    QWidget* focus = m_fixture->window()->focusWidget();
    QTest::keyClick(focus ? focus : m_fixture->window(), key, modifiers);
}

void TestRichText::select(int from, int to) const
{
    // The anchor goes to `from` and the cursor to `to`, so from == to gives an empty selection, a
    // plain caret such as the one at 4 in insertFileLinkAndOpenIt.
    QTextCursor cursor = body()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    body()->setTextCursor(cursor);
}

// The format of the character after position.
QTextCharFormat TestRichText::formatAt(int position) const
{
    // QTextCursor::charFormat reports the character before the cursor, hence position + 1: in
    // "aabb", formatAt(0) reads the first 'a' and formatAt(3) the last 'b'.
    QTextCursor cursor(body()->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

void TestRichText::saveAndReload() const
{
    // Ctrl+S goes through the real shortcut; LoadDay then reads the day back, so every check after
    // this call sees what was stored rather than what was typed.
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!page()->unsaved());
    page()->editor().LoadDay();
}

QList<QImage> TestRichText::pictures() const
{
    QList<QImage> found;
    // Walks every fragment of every block in document order, so the list follows the order in
    // which the pictures appear in the text.
    for (QTextBlock block = body()->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // An image fragment carries only a resource name; the pixels come from the
                // document's ImageResource lookup under that URL, converted to a QImage.
                const QUrl name(it.fragment().charFormat().toImageFormat().name());
                found << qvariant_cast<QImage>(
                    body()->document()->resource(QTextDocument::ImageResource, name));
            }
    return found;
}

QString TestRichText::writeScript(const QString& name, const QString& text) const
{
    // Scripts are written into the fixture's program folder; an empty string comes back if the
    // file cannot be opened for writing.
    const QString path = m_fixture->environment().programFolder() + name;
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(text.toUtf8());
    script.close();
    // Owner read, write and execute permissions are set after writing, so the file can be started
    // as a program by the editor tests.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Text "aabb" with the first half as `first`, the second as `second`, all selected.
void TestRichText::styleButtonsWriteTheReportedSet_data()
{
    // Bold is given per half by weight and italic only for the second half; the expected columns
    // describe both halves after the command, because the test checks one character from each
    // half.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("firstBold");
    QTest::addColumn<bool>("secondBold");
    QTest::addColumn<bool>("secondItalic");
    QTest::addColumn<bool>("expectBold");
    QTest::addColumn<bool>("expectItalic");
    QTest::addColumn<bool>("expectUnderline");
    QTest::addColumn<bool>("expectStrike");
    QTest::newRow("bold on plain") << "btnBold" << false << false << false << true << false << false << false;
    // With the first half bold, bold is taken away from all four characters, although the second
    // half was plain.
    QTest::newRow("bold, first half bold: removed")
        << "btnBold" << true << false << false << false << false << false << false;
    // With only the second half bold, bold is added to both halves, so the outcome follows the
    // first half of the selection.
    QTest::newRow("bold, second half bold: added")
        << "btnBold" << false << true << false << true << false << false << false;
    // The italic second half ends up upright after the bold command: the command writes one whole
    // style set over the selection instead of changing a single attribute.
    QTest::newRow("bold writes the reported italic back")
        << "btnBold" << false << false << true << true << false << false << false;
    QTest::newRow("italic") << "btnItalic" << false << false << false << false << true << false << false;
    // Italic keeps the bold that the first half reports and also applies it to the second half.
    QTest::newRow("italic keeps reported bold")
        << "btnItalic" << true << false << false << true << true << false << false;
    QTest::newRow("underline") << "btnUnderline" << false << false << false << false << false << true
                               << false;
    QTest::newRow("strikeout") << "btnStrike" << false << false << false << false << false << false << true;
}

void TestRichText::styleButtonsWriteTheReportedSet()
{
    QFETCH(QString, command);
    QFETCH(bool, firstBold);
    QFETCH(bool, secondBold);
    QFETCH(bool, secondItalic);
    QFETCH(bool, expectBold);
    QFETCH(bool, expectItalic);
    QFETCH(bool, expectUnderline);
    QFETCH(bool, expectStrike);
    loggedIn();
    // The text is built with direct cursor inserts, so each half gets its own format before the
    // unsaved flag is cleared.
    QTextCursor cursor(body()->document());
    QTextCharFormat first;
    first.setFontWeight(firstBold ? QFont::Bold : QFont::Normal);
    cursor.insertText(QStringLiteral("aa"), first);
    QTextCharFormat second;
    second.setFontWeight(secondBold ? QFont::Bold : QFont::Normal);
    second.setFontItalic(secondItalic);
    cursor.insertText(QStringLiteral("bb"), second);
    page()->clearUnsaved();
    select(0, 4);
    // Focus is moved to another button first, so the hasFocus check below proves that the command
    // hands the focus back to the text.
    button(QStringLiteral("btnStrike"))->setFocus();

    click(command);

    // Position 0 reads the first 'a' and position 3 the last 'b', one character from each half.
    for (int position : {0, 3}) {
        const QTextCharFormat format = formatAt(position);
        QCOMPARE(format.fontWeight() >= QFont::Bold, expectBold);
        QCOMPARE(format.fontItalic(), expectItalic);
        QCOMPARE(format.fontUnderline(), expectUnderline);
        QCOMPARE(format.fontStrikeOut(), expectStrike);
    }
    // The command must mark the day as changed; clearUnsaved above made the flag false beforehand.
    QVERIFY(page()->unsaved());
    QVERIFY(body()->hasFocus());
}

void TestRichText::ctrlAItalicOnlyOnTheDiaryPage()
{
    MainWindow* window = loggedIn();
    body()->setPlainText(QStringLiteral("slanted"));
    select(0, 7);
    // On the diary page Ctrl+A italicises the selection, and the selection must survive unchanged.
    press(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(formatAt(3).fontItalic());
    QCOMPARE(body()->textCursor().selectedText(), QStringLiteral("slanted")); // not "select all"

    window->ShowMenuPage(SideMenu::Help);
    FIND_CONTROL(QWidget, pnlHelp, window, QStringLiteral("pnlHelp"));
    pnlHelp->setFocus();
    // Away from the diary page, with the help panel focused, Ctrl+Shift+A must leave the text as
    // it is, so the italic set above is still there.
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(formatAt(3).fontItalic());
}

void TestRichText::ctrlAltLBulletsAndAlignsLeft()
{
    loggedIn();
    body()->setPlainText(QStringLiteral("one\ntwo"));
    // Positions 0 to 5 cross the separator after "one", so both blocks are selected and the
    // block-level commands reach both.
    select(0, 5);
    click(QStringLiteral("btnAlignRight"));
    QCOMPARE(body()->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);

    // Ctrl+Alt+L makes every block a disc list and resets the right alignment to left in the same
    // step.
    press(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    for (QTextBlock block = body()->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.textList());
        QCOMPARE(block.textList()->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }
    // Ctrl+Shift+L takes the list away from every block again.
    press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    for (QTextBlock block = body()->document()->begin(); block.isValid(); block = block.next())
        QVERIFY(!block.textList());
    // Alt+C centres the first block; the selection still covers it.
    press(Qt::Key_C, Qt::AltModifier);
    QCOMPARE(body()->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
}

void TestRichText::copyPasteCutUndoRedo()
{
    loggedIn();
    body()->setPlainText(QStringLiteral("abc def"));
    page()->clearUnsaved();
    select(0, 3);
    // Copying changes neither the text nor the unsaved flag.
    click(QStringLiteral("btnCopy"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("abc def"));
    QVERIFY(!page()->unsaved());
    body()->moveCursor(QTextCursor::End);
    // The paste goes to the end, so "abc" is appended to give "abc defabc".
    click(QStringLiteral("btnPaste"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("abc defabc"));

    page()->clearUnsaved();
    // Positions 4 to 7 hold "def"; cutting them gives "abc abc", marks the day changed and returns
    // the focus to the text.
    select(4, 7);
    click(QStringLiteral("btnCut"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("abc abc"));
    QVERIFY(page()->unsaved());
    QVERIFY(body()->hasFocus());
    // Undo restores the text before the cut, and redo applies the cut again.
    click(QStringLiteral("btnUndo"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("abc defabc"));
    click(QStringLiteral("btnRedo"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("abc abc"));
}

void TestRichText::superscriptRaisesSixtyTwipsAndIsStored()
{
    loggedIn();
    body()->setPlainText(QStringLiteral("x2 y"));
    // Selects only the "2"; formatAt(1) reads it and formatAt(0) reads the 'x'.
    select(1, 2);
    click(QStringLiteral("btnSuperscript"));
    press(Qt::Key_H, Qt::ControlModifier); // setting, not toggling
    // The offset is compared in twips through Rtf::baselineOffsetTwips against
    // TextCommands::SuperscriptTwips, the same value the save and reload below must keep.
    QCOMPARE(Rtf::baselineOffsetTwips(formatAt(1)), TextCommands::SuperscriptTwips);
    QCOMPARE(Rtf::baselineOffsetTwips(formatAt(0)), 0);
    QVERIFY(page()->unsaved());
    saveAndReload();
    QCOMPARE(body()->toPlainText(), QStringLiteral("x2 y"));
    QCOMPARE(Rtf::baselineOffsetTwips(formatAt(1)), TextCommands::SuperscriptTwips);
    // After reloading, the 'y' at position 3 must still sit on the baseline, so the raise did not
    // spread past the "2".
    QCOMPARE(Rtf::baselineOffsetTwips(formatAt(3)), 0);
}

void TestRichText::swatchesColourTheSelection_data()
{
    // Each row gives the index of a preset swatch on the formatting bar and the exact colour it
    // must apply.
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");
    QTest::newRow("shpColor1 red") << 0 << QColor(255, 0, 0);
    QTest::newRow("shpColor2 orange") << 1 << QColor(255, 128, 64);
    QTest::newRow("shpColor3 yellow") << 2 << QColor(232, 232, 0);
    QTest::newRow("shpColor4 green") << 3 << QColor(0, 128, 0);
    QTest::newRow("shpColor5 blue") << 4 << QColor(0, 0, 255);
    QTest::newRow("shpColor6 purple") << 5 << QColor(128, 0, 128);
    QTest::newRow("shpColor7 black") << 6 << QColor(0, 0, 0);
}

void TestRichText::swatchesColourTheSelection()
{
    QFETCH(int, index);
    QFETCH(QColor, color);
    loggedIn();
    body()->setPlainText(QStringLiteral("colour me"));
    // Selects "colour"; formatAt(7) reads the 'm' of "me", which lies outside the selection and
    // keeps its brush.
    select(0, 6);
    const QBrush unselected = formatAt(7).foreground();
    // The swatch is clicked with the mouse, not with a shortcut, so this also covers the focus
    // returning to the text afterwards.
    QTest::mouseClick(page()->formattingBar()->presetSwatch(index), Qt::LeftButton);
    QCOMPARE(formatAt(2).foreground().color(), color);
    QCOMPARE(formatAt(7).foreground(), unselected);
    // A changed colour is a change of the day: leaving it asks to save.
    QVERIFY(page()->unsaved());
    QVERIFY(body()->hasFocus());
}

void TestRichText::customSwatchAsksForTheColour()
{
    loggedIn();
    body()->setPlainText(QStringLiteral("custom"));
    select(0, 6);
    // The queued colour answers the dialog that Ctrl+K opens below.
    Seam::answerNext(chooseColor(QColor(10, 20, 30)));
    press(Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(formatAt(1).foreground().color(), QColor(10, 20, 30));
    // colorValue packs red + green * 256 + blue * 65536, here 10 + 5120 + 1966080 = 1971210.
    QCOMPARE(page()->formattingBar()->customSwatch()->colorValue(), 10 + 20 * 256 + 30 * 65536);

    // Escape cancels the second chooser, and the swatch keeps the colour chosen before.
    Seam::answerNext(pressEscape());
    QTest::mouseClick(page()->formattingBar()->customSwatch(), Qt::LeftButton);
    QCOMPARE(page()->formattingBar()->customSwatch()->colorValue(), 10 + 20 * 256 + 30 * 65536);
}

void TestRichText::fontBoxesActOnTheSelection()
{
    MainWindow* window = loggedIn();
    body()->setPlainText(QStringLiteral("sized text"));
    // Selects "sized"; formatAt(7) reads the 'e' of "text" outside the selection, whose size must
    // stay the same throughout.
    select(0, 5);
    const double unselectedSize = formatAt(7).font().pointSizeF();
    FormattingBar* bar = page()->formattingBar();
    // Changing the font box applies the family to the selection at once and returns the focus to
    // the text.
    bar->fontBox()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    QCOMPARE(formatAt(1).font().family(), bar->fontBox()->currentFont().family());
    QVERIFY(body()->hasFocus());

    bar->sizeBox()->setValue(20);
    QCOMPARE(formatAt(1).fontPointSize(), 20.0);
    // Alt+= raises the size by one point, from 20 to 21.
    press(Qt::Key_Equal, Qt::AltModifier);
    QCOMPARE(formatAt(1).fontPointSize(), 21.0);
    // Alt+- and Alt+Shift+_ each lower the size by one point, so 21 becomes 19.
    press(Qt::Key_Minus, Qt::AltModifier);
    press(Qt::Key_Underscore, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(formatAt(1).fontPointSize(), 19.0);
    QCOMPARE(formatAt(7).font().pointSizeF(), unselectedSize);

    // Once the Options page is shown, the size box no longer acts on the text, so the 19 stays.
    window->ShowMenuPage(SideMenu::Options);
    bar->sizeBox()->setValue(30);
    QCOMPARE(formatAt(1).fontPointSize(), 19.0);
}

void TestRichText::pressInTheTextShowsItsFontWithoutChangingIt()
{
    loggedIn();
    QTextCursor cursor(body()->document());
    cursor.insertText(QStringLiteral("plain "));
    QTextCharFormat marked;
    marked.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")});
    // The inserted text "MARKED" covers positions 6 to 11 after the six characters of "plain ",
    // and gets its own family, size and colour.
    marked.setFontPointSize(22);
    marked.setForeground(QColor(255, 0, 0));
    cursor.insertText(QStringLiteral("MARKED"), marked);
    body()->document()->setModified(false);
    page()->clearUnsaved();
    // The RTF bytes are kept so the check below can prove that the click changed no format at all.
    const QByteArray before = Rtf::write(*body()->document());

    QTextCursor inMarked(body()->document());
    // Position 9 lies inside "MARKED"; the click goes to the centre of the cursor rectangle there.
    inMarked.setPosition(9);
    QTest::mouseClick(body()->viewport(), Qt::LeftButton, {}, body()->cursorRect(inMarked).center());

    FormattingBar* bar = page()->formattingBar();
    // QTRY_COMPARE waits for the bar to pick up the font under the caret, which may happen only
    // after further events.
    QTRY_COMPARE(bar->sizeBox()->value(), 22);
    QCOMPARE(bar->fontBox()->currentFont().family(), QFont(QStringLiteral("DejaVu Serif")).family());
    // 255 is the packed value of pure red: red in the low byte, green and blue zero.
    QCOMPARE(bar->customSwatch()->colorValue(), 255);
    QCOMPARE(Rtf::write(*body()->document()), before);
    QVERIFY(!page()->unsaved());
}

void TestRichText::findFromTheStartThenF3UntilNoMatch()
{
    loggedIn();
    body()->setPlainText(QStringLiteral("Apple banana apple BANANA"));
    // Beginning with the caret at the end shows that the first search ignores the caret position.
    body()->moveCursor(QTextCursor::End); // the search starts at the beginning all the same
    page()->clearUnsaved();
    Seam::answerNext(typeAndAccept(QStringLiteral("banana")));
    click(QStringLiteral("btnFindText"));
    // The search ignores the caret, so the first "banana" is found at index 6.
    QCOMPARE(body()->textCursor().selectionStart(), 6);
    QCOMPARE(body()->textCursor().selectedText(), QStringLiteral("banana"));

    press(Qt::Key_F3, Qt::NoModifier);
    // F3 searches on without regard to case and finds "BANANA" at index 19.
    QCOMPARE(body()->textCursor().selectionStart(), 19);
    QCOMPARE(body()->textCursor().selectedText(), QStringLiteral("BANANA"));

    // The queued OK closes the message that the next F3 shows when nothing more matches.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    press(Qt::Key_F3, Qt::NoModifier);
    QVERIFY(seen(QStringLiteral("Sorry no match.")));
    QCOMPARE(body()->textCursor().selectionStart(), 19); // no wrap-around; the selection stays
    QVERIFY(!page()->unsaved());
}

void TestRichText::insertedPictureSurvivesSaveAndReload_data()
{
    QTest::addColumn<QString>("file");
    // Each row gives the file name in the data folder, the format to save the picture in, and
    // whether the insert must succeed.
    QTest::addColumn<QByteArray>("format"); // empty: garbage bytes
    QTest::addColumn<bool>("inserted");
    QTest::newRow("bitmap") << "picture.bmp" << QByteArray("BMP") << true;
    QTest::newRow("JPEG") << "photo.JPG" << QByteArray("JPG") << true;
    QTest::newRow("PNG") << "screen.png" << QByteArray("PNG") << true;
    // A real JPEG inside a folder whose name ends in .bmp is expected to be refused.
    QTest::newRow("JPEG in a .bmp folder") << "old.bmp/photo.jpg" << QByteArray("JPG") << false;
    QTest::newRow("damaged JPEG") << "broken.jpg" << QByteArray() << false;
    // A PNG saved under a .txt name is expected to be refused.
    QTest::newRow("no picture") << "notes.txt" << QByteArray("PNG") << false;
}

void TestRichText::insertedPictureSurvivesSaveAndReload()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(bool, inserted);
    loggedIn();
    const QString path = m_fixture->environment().dataFolder() + file;
    // Creates the parent folder, which only the row with the nested folder needs.
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    if (format.isEmpty()) {
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The damaged row writes these literal bytes instead of a picture; an empty format in the
        // data selects this branch.
        broken.write("\xff\xd8 not really a JPEG");
    } else {
        QVERIFY(picture.save(path, format.constData()));
    }
    body()->setPlainText(QStringLiteral("before after"));
    body()->moveCursor(QTextCursor::Start);
    // Moving from the start by one word places the caret at 7, between "before " and "after".
    body()->moveCursor(QTextCursor::NextWord);
    page()->clearUnsaved();

    // The chooser answer is queued first and the OK answer for the message second, in the order
    // the dialogs appear.
    Seam::answerNext(chooseFile(path));
    if (!inserted)
        Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    click(QStringLiteral("btnAddImage"));

    // Refused files must show the message, leave the text untouched and keep the day unchanged.
    if (!inserted) {
        QVERIFY(seenTexts().join(QLatin1Char('\n')).contains(QStringLiteral("not a supported picture")));
        QCOMPARE(body()->toPlainText(), QStringLiteral("before after"));
        QVERIFY(!page()->unsaved());
        return;
    }
    QVERIFY(page()->unsaved());
    QCOMPARE(pictures().size(), 1);
    saveAndReload();
    const QList<QImage> stored = pictures();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().size(), QSize(40, 30));
    const QColor middle = stored.first().pixelColor(20, 15);
    // The centre pixel is compared with a margin, since JPEG storage need not keep the blue exact.
    QVERIFY2(middle.blue() > 230 && middle.red() < 25 && middle.green() < 25, qPrintable(middle.name()));
    // The picture occupies one object replacement character, which is removed before comparing the
    // words.
    QCOMPARE(body()->toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("before after"));
}

void TestRichText::fileLinkText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("link");
    // Links that need another system to open are checked for their text only.
    QTest::addColumn<QString>("opens"); // the local file the link names here; empty for other systems
    QTest::newRow("blanks") << "C:\\My Files\\a b.txt"
                            << "file:///C:\\My%20Files\\a%20b.txt"
                            << "";
    QTest::newRow("no blanks") << "C:\\x.txt"
                               << "file://C:\\x.txt"
                               << "";
    QTest::newRow("home with blanks") << "/home/ann/My Files/a b.txt"
                                      << "file:///home/ann/My%20Files/a%20b.txt"
                                      << "/home/ann/My Files/a b.txt";
    QTest::newRow("home") << "/home/ann/x.txt"
                          << "file:///home/ann/x.txt"
                          << "/home/ann/x.txt";
}

void TestRichText::fileLinkText()
{
    QFETCH(QString, path);
    QFETCH(QString, link);
    QFETCH(QString, opens);
    QCOMPARE(TextCommands::fileLinkText(path), link);
    // For local paths the link must convert back through QUrl::toLocalFile to the same file,
    // blanks included.
    if (!opens.isEmpty())
        QCOMPARE(QUrl(link).toLocalFile(), opens);
}

void TestRichText::insertFileLinkAndOpenIt()
{
    loggedIn();
    const QString folder = m_fixture->environment().dataFolder() + QStringLiteral("My Files/");
    QDir().mkpath(folder);
    QFile target(folder + QStringLiteral("a b.txt"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.close();
    // The text has two spaces, and the caret goes between them at 4, so the link lands between
    // "see " and " now".
    body()->setPlainText(QStringLiteral("see  now"));
    select(4, 4);
    page()->clearUnsaved();
    Seam::answerNext(chooseFile(target.fileName()));
    click(QStringLiteral("btnAddObject"));
    // The expected text is built with the same TextCommands::fileLinkText the command is expected
    // to use, so this checks where the link lands, not how it is spelled.
    const QString link = TextCommands::fileLinkText(target.fileName());
    QCOMPARE(body()->toPlainText(), QStringLiteral("see ") + link + QStringLiteral(" now"));
    QVERIFY(page()->unsaved());

    QTextCursor inLink(body()->document());
    // Position 10 lies inside the inserted link, so the click opens it; Seam::openedUrls must then
    // hold exactly that one file.
    inLink.setPosition(10);
    QTest::mouseClick(body()->viewport(), Qt::LeftButton, {}, body()->cursorRect(inLink).center());
    QCOMPARE(Seam::openedUrls().size(), 1);
    QCOMPARE(Seam::openedUrls().first().toLocalFile(), target.fileName());

    // A cancelled chooser inserts nothing and still counts as a change.
    page()->clearUnsaved();
    Seam::answerNext(pressEscape());
    click(QStringLiteral("btnAddObject"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("see ") + link + QStringLiteral(" now"));
    QVERIFY(page()->unsaved());
}

void TestRichText::foldingTheBar()
{
    loggedIn();
    FormattingBar* bar = page()->formattingBar();
    // Tells whether an arrow label would be shown while the bar itself is shown.
    const auto arrowShown = [bar](const char* name) {
        return control<QLabel>(bar, QLatin1String(name))->isVisibleTo(bar);
    };
    // Unfolded, the bar is 95 high and shows both up arrows; folded, it is 19 high and shows both
    // down arrows instead.
    QCOMPARE(bar->barHeight(), 95);
    QVERIFY(arrowShown("imgTextFormatUp1") && arrowShown("imgTextFormatUp2"));
    QVERIFY(!arrowShown("imgTextFormatDown1") && !arrowShown("imgTextFormatDown2"));

    FIND_CONTROL(QToolButton, fold, bar, QStringLiteral("lblTextFormat"));
    FIND_CONTROL(QLabel, unfoldArrow, bar, QStringLiteral("imgTextFormatDown2"));
    QTest::mouseClick(fold, Qt::LeftButton);
    QCOMPARE(bar->barHeight(), 19);
    // barHeight changes at once, while the widget's real height follows through the layout, hence
    // the QTRY.
    QTRY_COMPARE(bar->height(), 19);
    QVERIFY(!arrowShown("imgTextFormatUp1") && !arrowShown("imgTextFormatUp2"));
    QVERIFY(arrowShown("imgTextFormatDown1") && arrowShown("imgTextFormatDown2"));
    QVERIFY(!page()->formattingBar()->button(FormattingBar::Command::Bold)->isVisibleTo(bar));

    // Clicking either down arrow unfolds the bar and shows the command buttons again.
    QTest::mouseClick(unfoldArrow, Qt::LeftButton);
    QCOMPARE(bar->barHeight(), 95);
    QVERIFY(page()->formattingBar()->button(FormattingBar::Command::Bold)->isVisibleTo(bar));

    // With the keyboard: the caption takes the focus with Tab and folds the bar with Space.
    QCOMPARE(fold->focusPolicy(), Qt::TabFocus);
    fold->setFocus();
    QTest::keyClick(fold, Qt::Key_Space);
    QCOMPARE(bar->barHeight(), 19);
    // The caption must also work through accessibility: its press action unfolds the bar again.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(fold);
    QCOMPARE(button->role(), QAccessible::Button);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(bar->barHeight(), 95);
}

void TestRichText::storedFoldedHeightStartsFolded()
{
    // The setting is written before start, so the bar reads the folded height of 19 at start-up,
    // before anyone logs in.
    m_fixture->writeSetting(QStringLiteral("Textformatting"), QStringLiteral("Height"), QStringLiteral("19"));
    MainWindow* window = m_fixture->start();
    QVERIFY(window->diaryPage()->formattingBar()->folded());
    FIND_CONTROL(QLabel, unfoldArrow, window->diaryPage()->formattingBar(),
                 QStringLiteral("imgTextFormatDown1"));
    // Clicking the first down arrow unfolds the bar to 95.
    QTest::mouseClick(unfoldArrow, Qt::LeftButton);
    QCOMPARE(window->diaryPage()->formattingBar()->barHeight(), 95);
}

void TestRichText::externalEditorCycle()
{
    MainWindow* window = loggedIn();
    // The script checks that it was handed the day's text, then writes its own.
    const QString editor =
        writeScript(QStringLiteral("editor.sh"),
                    QStringLiteral("#!/bin/sh\ngrep -q 'old text' \"$1\" || exit 3\nsleep 0.5\n"
                                   "printf '{\\\\rtf1 {\\\\b edited} by the script}' > \"$1\"\n"));
    page()->editorOptions()->setExternalEditor(editor);
    QVERIFY(button(QStringLiteral("btnEdit"))->isEnabled());
    body()->setPlainText(QStringLiteral("old text"));
    page()->clearUnsaved();
    // The day serial is read before the editor runs, so the check below can show that the calendar
    // click did not change the day.
    const qint64 day = page()->editor().state().daySerial;
    // While the editor runs, a click on the calendar must not show another day.
    QTimer::singleShot(150, window, [window] {
        FIND_CONTROL(QWidget, btnNextMonth, window, QStringLiteral("btnNextMonth"));
        QTest::mouseClick(btnNextMonth, Qt::LeftButton);
    });

    // Ctrl+E runs the editor and returns only once the text has been read back, since the checks
    // follow without waiting.
    press(Qt::Key_E, Qt::ControlModifier);

    QCOMPARE(page()->editor().state().daySerial, day);
    // The RTF written by the script replaces the text, and its bold group makes the first word
    // bold.
    QCOMPARE(body()->toPlainText(), QStringLiteral("edited by the script"));
    QVERIFY(formatAt(1).fontWeight() >= QFont::Bold);
    QVERIFY(page()->unsaved());
    // Once the cycle ends, the work file is gone from the work folder.
    QVERIFY(!QFile::exists(PrivateFiles::workFolder() + QStringLiteral("TempDoc.RTF")));
}

void TestRichText::externalEditorThatCannotStart()
{
    loggedIn();
    // The path names a program that does not exist, so starting it fails.
    page()->editorOptions()->setExternalEditor(m_fixture->dataFolder() + QStringLiteral("no-such-editor"));
    // A link planted where older versions wrote the editor's file is never written through.
    const QString precious = m_fixture->dataFolder() + QStringLiteral("precious.txt");
    writeFile(precious, "precious");
    QVERIFY(QFile::link(precious, m_fixture->dataFolder() + QStringLiteral("TempDoc.RTF")));
    body()->setPlainText(QStringLiteral("kept"));
    page()->clearUnsaved();
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    click(QStringLiteral("btnEdit"));
    const QString shown = seenTexts().join(QLatin1Char('\n'));
    // The message must give both the failure and the system's reason for it.
    QVERIFY2(shown.contains(QStringLiteral("could not be started")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("No such file")), qPrintable(shown));
    QCOMPARE(body()->toPlainText(), QStringLiteral("kept"));
    // A failed start leaves the text and the unsaved flag as they were.
    QVERIFY(!page()->unsaved());
    // After the failed start the work file exists in the work folder.
    QVERIFY(QFile::exists(PrivateFiles::workFolder() + QStringLiteral("TempDoc.RTF")));
    // The linked file keeps its content, so nothing was written through the link.
    QCOMPARE(readFile(precious), QByteArray("precious"));
}

void TestRichText::editorOptionsEnableEditAndStoreTheDefaults()
{
    MainWindow* window = loggedIn();
    click(QStringLiteral("btnEditorOptions"));
    EditorOptionsPage* options = page()->editorOptions();
    QVERIFY(options->isVisible());
    // Without an external editor set, the edit button stays disabled; choosing one enables it and
    // clearing it disables it again.
    QVERIFY(!button(QStringLiteral("btnEdit"))->isEnabled());
    const QString editor = writeScript(QStringLiteral("ed.sh"), QStringLiteral("#!/bin/sh\n"));
    Seam::answerNext(chooseFile(editor));
    click(QStringLiteral("btnExternalEditorOpen"));
    QCOMPARE(options->externalEditor(), editor);
    QVERIFY(button(QStringLiteral("btnEdit"))->isEnabled());
    click(QStringLiteral("btnExternalEditorClear"));
    QVERIFY(!button(QStringLiteral("btnEdit"))->isEnabled());

    QFont chosen(QStringLiteral("DejaVu Serif"), 12);
    chosen.setBold(true);
    // The reply sets the chosen font on the dialog, which must be a QFontDialog for the
    // static_cast to hold, and accepts it.
    Seam::answerNext([chosen](QDialog& dialog) {
        static_cast<QFontDialog&>(dialog).setCurrentFont(chosen);
        dialog.accept();
    });
    click(QStringLiteral("btnDetaultFont"));
    FIND_CONTROL(QLabel, pnlDefaultFont, window, QStringLiteral("pnlDefaultFont"));
    QCOMPARE(pnlDefaultFont->text(), chosen.family());
    // Red answers the default font colour swatch, and green answers the textfield colour swatch
    // after it.
    Seam::answerNext(chooseColor(QColor(255, 0, 0)));
    FIND_CONTROL(ColorSwatch, shpDefaultFontColor, window, QStringLiteral("shpDefaultFontColor"));
    QTest::mouseClick(shpDefaultFontColor, Qt::LeftButton);
    Seam::answerNext(chooseColor(QColor(0, 255, 0)));
    FIND_CONTROL(ColorSwatch, shpTextfieldDetaultColor, window, QStringLiteral("shpTextfieldDetaultColor"));
    QTest::mouseClick(shpTextfieldDetaultColor, Qt::LeftButton);
    QCOMPARE(page()->editor().defaultFont().family(), chosen.family());
    click(QStringLiteral("btnEditorOptionsExit"));
    QVERIFY(body()->isVisible());

    // Closing the window writes the settings, which the IniFile then reads from diary.ini in the
    // data folder.
    window->close();
    const IniFile ini(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Default font"), QStringLiteral("Name"), QString()),
             chosen.family());
    QCOMPARE(ini.readInteger(QStringLiteral("Default font"), QStringLiteral("Size"), 0), 12);
    // Bold is stored as style 1; the red font colour is stored as 255, and the green textfield
    // colour as 65280, that is 255 * 256.
    QCOMPARE(ini.readInteger(QStringLiteral("Default font"), QStringLiteral("Style"), 0), 1);
    QCOMPARE(ini.readInteger(QStringLiteral("Default font"), QStringLiteral("Color"), -1), 255);
    QCOMPARE(ini.readInteger(QStringLiteral("Textfield"), QStringLiteral("Default color"), 0), 65280);
    QCOMPARE(ini.readInteger(QStringLiteral("Textformatting"), QStringLiteral("Height"), 0), 95);

    // A second start reads the stored values back, and the editor cleared above stays empty.
    MainWindow* again = m_fixture->start();
    QCOMPARE(again->diaryPage()->editorOptions()->externalEditor(), QString());
    QCOMPARE(again->diaryPage()->editorOptions()->textfieldColor(), 65280);
    QCOMPARE(again->diaryPage()->editor().defaultFont().family(), chosen.family());
    QVERIFY(again->diaryPage()->editor().defaultFont().bold());
}

void TestRichText::pasteFromOtherPrograms()
{
    loggedIn();
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    dot.save(&buffer, "PNG");
    const QString html =
        QStringLiteral("<p>web <b>bold</b><img src=\"http://127.0.0.1:9/remote.png\">"
                       "<img src=\"file:///etc/hostname\"><img src=\"data:image/png;base64,") +
        QString::fromLatin1(png.toBase64()) + QStringLiteral("\"></p>");
    auto* web = new QMimeData;
    web->setHtml(html);
    web->setText(QStringLiteral("web bold"));
    // The clipboard takes ownership of the QMimeData, so it is created with new and not deleted
    // here.
    QApplication::clipboard()->setMimeData(web);
    click(QStringLiteral("btnPaste"));
    QCOMPARE(body()->toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("web bold"));
    // formatAt(5) reads the 'o' of "bold", which must keep the bold from the HTML.
    QVERIFY(formatAt(5).fontWeight() >= QFont::Bold);
    const QList<QImage> kept = pictures();
    QCOMPARE(kept.size(), 1); // only the picture carried inside the page
    QCOMPARE(kept.first().pixelColor(1, 1), QColor(Qt::red));

    body()->clear();
    auto* office = new QMimeData;
    // The RTF flavour is preferred over the plain text offered with it: formatAt(1) reads the
    // italic 'l' and formatAt(9) the upright 'e' of "text".
    office->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\i slanted} text}"));
    office->setText(QStringLiteral("slanted text"));
    QApplication::clipboard()->setMimeData(office);
    click(QStringLiteral("btnPaste"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("slanted text"));
    QVERIFY(formatAt(1).fontItalic());
    QVERIFY(!formatAt(9).fontItalic());

    body()->clear();
    auto* plain = new QMimeData;
    // Offered only as plain text, the tags stay literal characters and nothing is opened.
    plain->setText(QStringLiteral("<b>not markup</b>"));
    QApplication::clipboard()->setMimeData(plain);
    click(QStringLiteral("btnPaste"));
    QCOMPARE(body()->toPlainText(), QStringLiteral("<b>not markup</b>"));
    QVERIFY(Seam::openedUrls().isEmpty());
}

void TestRichText::pastedPictureSurvivesSaveAndReload()
{
    loggedIn();
    QImage shot(30, 20, QImage::Format_RGB32);
    shot.fill(QColor(0, 160, 0));
    auto* data = new QMimeData;
    // The clipboard offers only image data, and Ctrl+V after "shot:" inserts it as one picture.
    data->setImageData(shot);
    QApplication::clipboard()->setMimeData(data);
    body()->setPlainText(QStringLiteral("shot:"));
    body()->moveCursor(QTextCursor::End);
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pictures().size(), 1);

    // Copied within the day, the picture stays a picture.
    select(0, body()->document()->characterCount() - 1);
    click(QStringLiteral("btnCopy"));
    body()->moveCursor(QTextCursor::End);
    click(QStringLiteral("btnPaste"));
    QCOMPARE(pictures().size(), 2);

    saveAndReload();
    const QList<QImage> stored = pictures();
    QCOMPARE(stored.size(), 2);
    for (const QImage& picture : stored) {
        QCOMPARE(picture.size(), QSize(30, 20));
        // The reloaded pictures keep their size and the exact green of 160.
        QCOMPARE(picture.pixelColor(15, 10).green(), 160);
    }
}

namespace {

// A screenshot of 1024 x 1024 pixels: a title bar, lines of text and a coloured area.
QImage screenshot(int seed)
{
    // The seed changes the title bar's blue, from 120 to 180 over seeds 0 to 3, and the gradient
    // block, so the four shots differ.
    QImage shot(1024, 1024, QImage::Format_RGB32);
    shot.fill(QColor(240, 240, 240));
    QPainter painter(&shot);
    painter.fillRect(0, 0, 1024, 32, QColor(40, 60, 120 + seed * 20));
    for (int line = 0; line < 40; ++line)
        painter.drawText(40, 60 + line * 18, QStringLiteral("Line %1 of screenshot %2").arg(line).arg(seed));
    // A 384 x 256 block at 600, 700 is filled from x and y, giving colour gradients next to the
    // flat areas and text.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x)
            shot.setPixel(600 + x, 700 + y,
                          qRgb((x * 3 + seed * 40) % 256, (y * 2 + x) % 256, (x ^ y) % 256));
    return shot;
}

// A picture that no encoding makes small: four of them hold about 4 MB.
QImage noise(int seed)
{
    QImage picture(1024, 1024, QImage::Format_RGB32);
    // The generator is seeded with seed + 1, so each seed gives its own picture and the same one
    // on every run.
    QRandomGenerator random(quint32(seed) + 1);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return picture;
}

void putPictureOnClipboard(const QImage& picture)
{
    // The clipboard takes ownership of the new QMimeData.
    auto* data = new QMimeData;
    data->setImageData(picture);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

void TestRichText::pastedScreenshotsAreStoredCompactly()
{
    loggedIn();
    // Each Ctrl+V pastes one screenshot at the caret, which follows the previous picture.
    for (int i = 0; i < 4; ++i) {
        putPictureOnClipboard(screenshot(i));
        press(Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(pictures().size(), 4);
    saveAndReload();
    const QList<QImage> stored = pictures();
    QCOMPARE(stored.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(stored[i].size(), QSize(1024, 1024));
        // Pixel 10, 10 lies in the title bar, whose colour depends on the seed, so this checks
        // both order and exact storage.
        QCOMPARE(stored[i].pixelColor(10, 10), screenshot(i).pixelColor(10, 10)); // PNG: exact
    }
    const QByteArray rtf = Rtf::write(*body()->document());
    // The stored day must stay within 3 * 1024 * 1024 = 3145728 bytes for all four shots.
    QVERIFY2(rtf.size() <= 3 * 1024 * 1024, QByteArray::number(rtf.size()).constData());
    // Each picture must be stored once as a PNG shape picture.
    QCOMPARE(rtf.count("{\\*\\shppict{\\pict\\pngblip"), 4);
    // The copy that the older rich-edit control shows: a metafile of at most 256 pixels.
    QCOMPARE(rtf.count("{\\nonshppict{\\pict\\wmetafile8"), 4);
}

void TestRichText::hugePictureInPastedHtmlArrivesScaled()
{
    loggedIn();
    // The file path comes from the build's test data folder.
    QFile file(QStringLiteral(KELVANA_TEST_DATA "/rtf/square_5000.png")); // 27 KB, 5000 x 5000 pixels
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto* web = new QMimeData;
    web->setHtml(QStringLiteral("<p>big<img src=\"data:image/png;base64,") +
                 QString::fromLatin1(file.readAll().toBase64()) + QStringLiteral("\"></p>"));
    QApplication::clipboard()->setMimeData(web);
    click(QStringLiteral("btnPaste"));
    const QList<QImage> kept = pictures();
    QCOMPARE(kept.size(), 1);
    // The 5000 x 5000 picture must arrive scaled down to 1024 x 1024.
    QCOMPARE(kept.first().size(), QSize(1024, 1024));
    // The middle pixel is light and the pixel near the corner is dark, so the content was scaled,
    // not cropped.
    QVERIFY(kept.first().pixelColor(512, 512).red() > 100); // the grey square in the middle
    QVERIFY(kept.first().pixelColor(100, 100).red() < 20);
    saveAndReload();
    QCOMPARE(pictures().first().size(), QSize(1024, 1024));
    // The stored day must be below 512 * 1024 = 524288 bytes.
    QVERIFY(Rtf::write(*body()->document()).size() < 512 * 1024);
}

// Pictures that no encoding makes small fill the day up to its limit: the paste that would go
// past it is taken back with a message, and the day is stored and shown again.
void TestRichText::pasteBeyondTheDayLimitIsTakenBack()
{
    loggedIn();
    // The log is cleared so seenDialogs starts empty and the loop can stop at the first dialog.
    Seam::clearLog();
    int pasted = 0;
    // Pastes at most 20 noise pictures and stops after the paste that showed a dialog; pasted is
    // incremented on that last round too, so it ends up as the number of pastes tried.
    for (; pasted < 20 && Seam::seenDialogs().isEmpty(); ++pasted) {
        // From the second paste on, an OK answer is queued for the message a paste may bring up.
        if (pasted > 0)
            Seam::answerNext(clickButton(QStringLiteral("btnOK")));
        putPictureOnClipboard(noise(pasted));
        press(Qt::Key_V, Qt::ControlModifier);
        // Each paste that brought no dialog must have added exactly one picture.
        if (Seam::seenDialogs().isEmpty())
            QCOMPARE(pictures().size(), pasted + 1);
    }
    QVERIFY2(seenTexts().join(QString()).contains(QStringLiteral("larger than a day can hold (20 MB)")),
             qPrintable(seenTexts().join(QStringLiteral(" / "))));
    const int kept = pictures().size();
    // The paste that went over the limit was taken back, leaving one picture fewer than the pastes
    // tried.
    QCOMPARE(kept, pasted - 1);
    // The log is cleared again before saving the reduced day, so the check of the message above is
    // kept apart from the save.
    Seam::clearLog();
    saveAndReload();
    // The day is stored and reloaded with the same pictures, and it still accepts editing.
    QCOMPARE(pictures().size(), kept);
    QVERIFY(!body()->isReadOnly());
}

QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
