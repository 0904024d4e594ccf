/*
 * Drives the spell checking of the day text through the real main window with simulated mouse and
 * key input. The helpers in the anonymous namespace read back what the checker drew: a mark is a
 * red wave underline held in a block's layout formats, not in the document's own character
 * formats, so marks never change the stored text. Each test builds a fresh fixture in init with a
 * fixed today and the system dictionary folder. cleanup closes any popup a failed test left open,
 * checks that every queued dialog answer was used, and resets the global clock and folder for the
 * next test.
 */
#include "support/MainWindowFixture.h"

#include "accounts/UsersPage.h"
#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/MessageText.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "spelling/Dictionaries.h"
#include "spelling/PersonalWords.h"
#include "widgets/Seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

namespace {

const QDate kToday(2024, 3, 15);
const QString kPassword = QStringLiteral("secret1");

// Whether the word is drawn with the spelling wave (the first place the word stands).
bool isMarked(QTextEdit* edit, const QString& word)
{
    // Only the first occurrence is examined. A word that is absent gives false rather than
    // failing.
    const int at = int(edit->toPlainText().indexOf(word));
    if (at < 0)
        return false;
    const QTextBlock block = edit->document()->findBlock(at);
    // Layout format ranges count from the start of their block, so the document position is turned
    // into an offset inside the block. For example, "hosue" in "We walked to the old hosue today."
    // stands at 21 in a single block starting at 0, so inBlock is 21.
    const int inBlock = at - block.position();
    // A match needs one range that covers the whole word. Ranges for other words in the same
    // block, or a range that covers only part of this word, do not count.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.start <= inBlock && inBlock + word.size() <= range.start + range.length &&
            range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
            range.format.underlineColor() == QColor(Qt::red))
            return true;
    return false;
}

// Where the word is shown in the text's viewport.
QPoint pointOf(QTextEdit* edit, const QString& word)
{
    QTextCursor cursor(edit->document());
    // One character into the word keeps the cursor rectangle inside the word and off its left
    // edge. If the word is missing, indexOf gives -1 and the point falls at the document's start.
    cursor.setPosition(int(edit->toPlainText().indexOf(word)) + 1);
    // cursorRect is in viewport coordinates, which is what the mouse helpers and the context menu
    // event expect.
    return edit->cursorRect(cursor).center();
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void misspeltWordsAreMarkedAsTyped_data();
    void misspeltWordsAreMarkedAsTyped();
    void suggestionReplacesTheWordInOneUndoStep();
    void addedWordSurvivesARestartForItsAccountOnly();
    void deletedAccountTakesItsWordList();
    void ignoredWordIsAcceptedForTheRunOnly();
    void loadedDayWithMisspellingsStaysSaved();
    void chosenDictionaryIsStoredAndUsed();
    void dictionaryFollowsALiveLanguageSwitch();
    void withoutDictionaryTheChoiceIsDisabledWithItsReason();

private:
    MainWindow* startAs(const QString& user, bool create);
    QTextEdit* body() const { return m_fixture->window()->diaryPage()->dayText(); }
    void typeInBody(const QString& text);
    QMenu* openMenuOn(const QString& word);
    void choose(QMenu* menu, const QString& objectName, const QString& text = QString());
    void openEditorOptions();
    // Ctrl+S: the next start finds the day stored and asks nothing about it.
    void saveDay();

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestSpelling::init()
{
    // The folder is set before the fixture builds the window, so the window finds its dictionaries
    // from the start.
    Dictionaries::setFolder(QStringLiteral("/usr/share/hunspell"));
    m_fixture = std::make_unique<MainWindowFixture>();
    Clock::setFixedToday(kToday);
}

void TestSpelling::cleanup()
{
    // A menu opened by a test that failed before choosing an entry would otherwise stay open and
    // take the input of the next test.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    Clock::setFixedToday(QDate());
    // The test without dictionaries points the folder at an empty temporary directory, so the
    // folder is put back here.
    Dictionaries::setFolder(QStringLiteral("/usr/share/hunspell"));
}

// With create true, a new account is made and logged into; otherwise an existing account logs in
// after a restart of the window.
MainWindow* TestSpelling::startAs(const QString& user, bool create)
{
    MainWindow* window = m_fixture->startShown();
    if (create)
        m_fixture->createAccountAndLogin(user, kPassword);
    else
        m_fixture->login(user, kPassword);
    return window;
}

void TestSpelling::typeInBody(const QString& text)
{
    // The click gives the text focus. Ctrl+End then puts the cursor after any text already there,
    // so typed words are appended.
    QTest::mouseClick(body()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(body(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(body(), text);
}

// The right mouse button on the word, as the window delivers it to the text.
QMenu* TestSpelling::openMenuOn(const QString& word)
{
    const QPoint at = pointOf(body(), word);
    // QTest's click sends only press and release, not a context menu request. The context menu
    // event is therefore sent by hand, with both the viewport point and its global position.
    QTest::mouseClick(body()->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, body()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(body()->viewport(), &event);
    QMenu* menu = nullptr;
    // The menu opens as the active popup; the wait ends as soon as one appears, or gives nullptr
    // on timeout.
    if (!QTest::qWaitFor(
            [&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        return nullptr;
    return menu;
}

void TestSpelling::choose(QMenu* menu, const QString& objectName, const QString& text)
{
    // Entries are matched by object name. When text is empty, the first entry with that name is
    // taken, which is enough for the single add and ignore entries.
    for (QAction* action : menu->actions())
        if (action->objectName() == objectName && (text.isEmpty() || action->text() == text)) {
            // A real click at the entry's centre triggers it the way a user would, closing the
            // menu.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + objectName + QLatin1Char(' ') + text));
}

void TestSpelling::saveDay()
{
    QTest::keyClick(body(), Qt::Key_S, Qt::ControlModifier);
    // The save can finish after the key event returns, so this waits until the page no longer
    // reports unsaved changes.
    QTRY_VERIFY(!m_fixture->window()->diaryPage()->unsaved());
}

void TestSpelling::openEditorOptions()
{
    QTest::mouseClick(
        m_fixture->window()->diaryPage()->findChild<QToolButton*>(QStringLiteral("btnEditorOptions")),
        Qt::LeftButton);
}

void TestSpelling::misspeltWordsAreMarkedAsTyped_data()
{
    // script is the language file the window starts with; text is typed as is; misspelt must be
    // marked; every word in correct must stay unmarked.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("misspelt");
    QTest::addColumn<QStringList>("correct");
    QTest::newRow("English") << QStringLiteral("English.lng")
                             << QStringLiteral("We walked to the old hosue today.") << QStringLiteral("hosue")
                             << QStringList{QStringLiteral("walked"), QStringLiteral("today")};
    QTest::newRow("German") << QStringLiteral("German.lng")
                            << QStringLiteral("Heute fuhr ich mit dem Fahrad zur Arbeit.")
                            << QStringLiteral("Fahrad")
                            << QStringList{QStringLiteral("Heute"), QStringLiteral("Arbeit")};
}

// The dictionary follows the language of the window; the marks come while typing.
void TestSpelling::misspeltWordsAreMarkedAsTyped()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(QString, misspelt);
    QFETCH(QStringList, correct);
    // The language files exist only after the shipped resources are copied. The setting is written
    // before the start so that the window opens in that language.
    m_fixture->copyShippedResources();
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), script);
    startAs(QStringLiteral("Tess"), true);
    typeInBody(text);
    // The marks appear after the typing, not within it, so the check waits for them.
    QTRY_VERIFY(isMarked(body(), misspelt));
    for (const QString& word : correct)
        QVERIFY2(!isMarked(body(), word), qPrintable(word));
}

void TestSpelling::suggestionReplacesTheWordInOneUndoStep()
{
    startAs(QStringLiteral("Tess"), true);
    typeInBody(QStringLiteral("I like my hosue a lot"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("hosue")));
    QMenu* menu = openMenuOn(QStringLiteral("hosue"));
    QVERIFY(menu);
    int suggestions = 0;
    for (QAction* action : menu->actions())
        suggestions += action->objectName() == QStringLiteral("actSpellingSuggestion");
    // The menu offers at least one suggestion and at most seven.
    QVERIFY(suggestions >= 1 && suggestions <= 7);
    // The usual entries stay below.
    QVERIFY(menu->actions().constLast()->text().contains(QStringLiteral("Select All"), Qt::CaseInsensitive));
    // Taking "house" from the suggestions replaces the word; the text, the removed mark and the
    // unsaved state are then checked in turn.
    choose(menu, QStringLiteral("actSpellingSuggestion"), QStringLiteral("house"));
    QTRY_COMPARE(body()->toPlainText(), QStringLiteral("I like my house a lot"));
    QTRY_VERIFY(!isMarked(body(), QStringLiteral("house")));
    QVERIFY(m_fixture->window()->diaryPage()->unsaved());

    // A single Ctrl+Z brings back the misspelt word in full, which shows the replacement was one
    // undo step; Ctrl+Y redoes it as one step too.
    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(body()->toPlainText(), QStringLiteral("I like my hosue a lot"));
    QTest::keyClick(body(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(body()->toPlainText(), QStringLiteral("I like my house a lot"));
}

// The personal list belongs to the account and lives in the data folder.
void TestSpelling::addedWordSurvivesARestartForItsAccountOnly()
{
    MainWindow* window = startAs(QStringLiteral("Tess"), true);
    // The list's file name is derived from this account's id, so the id is taken while this
    // account is logged in.
    const qint64 tess = window->session().userId();
    typeInBody(QStringLiteral("Dinner at Zorblatt tonight"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Zorblatt")));
    choose(openMenuOn(QStringLiteral("Zorblatt")), QStringLiteral("actSpellingAdd"));
    QTRY_VERIFY(!isMarked(body(), QStringLiteral("Zorblatt")));
    const QString list = m_fixture->dataFolder() + PersonalWords::fileName(tess);
    QVERIFY(QFile::exists(list));
    // Neither the group nor others may read the personal list.
    QCOMPARE(QFile::permissions(list) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    saveDay();

    startAs(QStringLiteral("Tess"), false);
    // A new misspelling is typed beside the added word so that the marks being checked show the
    // checker is running after the restart.
    typeInBody(QStringLiteral("Zorblatt again, and hosue"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("hosue")));
    QVERIFY(!isMarked(body(), QStringLiteral("Zorblatt")));
    saveDay();

    // A second account starts with its own empty list, so the first account's word is marked
    // again.
    startAs(QStringLiteral("Uma"), true);
    typeInBody(QStringLiteral("Zorblatt is new to me"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Zorblatt")));
}

// A new account may be given the number of a deleted one: it must not find the old words.
void TestSpelling::deletedAccountTakesItsWordList()
{
    MainWindow* window = startAs(QStringLiteral("Tess"), true);
    const qint64 tess = window->session().userId();
    typeInBody(QStringLiteral("Dinner at Zorblatt"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Zorblatt")));
    choose(openMenuOn(QStringLiteral("Zorblatt")), QStringLiteral("actSpellingAdd"));
    const QString list = m_fixture->dataFolder() + PersonalWords::fileName(tess);
    QVERIFY(QFile::exists(list));

    // The deletion asks a question first; yes is queued before the call so the modal dialog is
    // answered as it opens.
    Seam::answerNext(clickButton(QStringLiteral("btnYes"))); // all information will be deleted
    window->usersPage()->deleteUser();
    QVERIFY(!QFile::exists(list));

    m_fixture->createAccountAndLogin(QStringLiteral("Ned"), kPassword);
    // The check only means something if the new account really received the deleted account's id.
    QCOMPARE(window->session().userId(), tess);
    typeInBody(QStringLiteral("Dinner at Zorblatt"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Zorblatt")));
    saveDay();
}

void TestSpelling::ignoredWordIsAcceptedForTheRunOnly()
{
    startAs(QStringLiteral("Tess"), true);
    typeInBody(QStringLiteral("Blorptastic weather"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Blorptastic")));
    choose(openMenuOn(QStringLiteral("Blorptastic")), QStringLiteral("actSpellingIgnore"));
    QTRY_VERIFY(!isMarked(body(), QStringLiteral("Blorptastic")));
    // Ignoring writes no personal list, so the word is forgotten when the window is started again.
    QVERIFY(!QFile::exists(m_fixture->dataFolder() +
                           PersonalWords::fileName(m_fixture->window()->session().userId())));
    saveDay();

    startAs(QStringLiteral("Tess"), false);
    typeInBody(QStringLiteral("Blorptastic"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Blorptastic")));
}

// The marks are formats of the view: a load with misspellings leaves the day as stored.
void TestSpelling::loadedDayWithMisspellingsStaysSaved()
{
    MainWindow* window = startAs(QStringLiteral("Tess"), true);
    DiaryPage* page = window->diaryPage();
    QString text;
    // Three hundred lines make the day longer than the view, so marks near the end appear only
    // once the view scrolls there. A wrong check or link handling on any line would mark it or
    // change the text.
    for (int line = 0; line < 300; ++line)
        text += QStringLiteral("Line %1 has a hosue and a www.example.org link\n").arg(line);
    typeInBody(QStringLiteral("Wrods"));
    // The bulk text is inserted straight at the cursor after the typed word, which is much faster
    // than typing it key by key.
    body()->textCursor().insertText(text);
    saveDay();

    // LoadDay reads the day back from storage, so the marks are applied to loaded text, not to
    // typed text.
    page->editor().LoadDay();
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Wrods")));
    // The marks follow the view down to the end of the day.
    QTest::keyClick(body(), Qt::Key_End, Qt::ControlModifier);
    // The text ends in a newline, which leaves an empty last block; the block before it holds the
    // last line.
    const QTextBlock last = body()->document()->lastBlock().previous();
    QTRY_VERIFY(!last.layout()->formats().isEmpty());
    // The short wait lets any pending checking run before the page is confirmed to still count as
    // saved, unmodified and without undo history.
    QTest::qWait(100);
    QVERIFY(!page->unsaved());
    QVERIFY(!body()->document()->isModified());
    QVERIFY(!page->findChild<QAbstractButton*>(QStringLiteral("btnSave"))->isEnabled());
    QVERIFY(!body()->document()->isUndoAvailable());
}

void TestSpelling::chosenDictionaryIsStoredAndUsed()
{
    startAs(QStringLiteral("Tess"), true);
    typeInBody(QStringLiteral("Das Fahrad und the hosue"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("hosue")));
    openEditorOptions();
    auto* choice = m_fixture->window()->diaryPage()->findChild<QComboBox*>(QStringLiteral("cmbSpelling"));
    QVERIFY(choice->isVisible() && choice->isEnabled());
    QCOMPARE(choice->currentText(), Message(QStringLiteral("SpellFollowLanguage")));
    // Index 0 follows the language and index 1 turns checking off, so a real dictionary sits at 2
    // or later.
    const int german = choice->findData(QStringLiteral("de_DE"));
    QVERIFY(german >= 2);
    choice->setFocus();
    // Stepping with the arrow key changes the choice as a user does, and the choice is stored at
    // once without any save.
    while (choice->currentIndex() != german)
        QTest::keyClick(choice, Qt::Key_Down);
    const IniFile ini(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Spelling"), QStringLiteral("Dictionary"), QString()),
             QStringLiteral("de_DE"));
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Fahrad")));
    // The German dictionary is in use now: "Fahrad" gets marked and "Das" does not.
    QVERIFY(!isMarked(body(), QStringLiteral("Das")));

    choice->setCurrentIndex(0);
    // From index 0, one step down selects the entry that turns checking off, stored as "off".
    QTest::keyClick(choice, Qt::Key_Down); // "Do not check"
    QCOMPARE(ini.readString(QStringLiteral("Spelling"), QStringLiteral("Dictionary"), QString()),
             QStringLiteral("off"));
    QTRY_VERIFY(!isMarked(body(), QStringLiteral("Fahrad")));
    QVERIFY(!isMarked(body(), QStringLiteral("hosue")));
}

// The language is switched on the Options page while the day is open; back on the Diary page
// the text is checked with the new language's dictionary, without a restart.
void TestSpelling::dictionaryFollowsALiveLanguageSwitch()
{
    m_fixture->copyShippedResources();
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"),
                            QStringLiteral("English.lng"));
    MainWindow* window = startAs(QStringLiteral("Tess"), true);
    typeInBody(QStringLiteral("Heute fuhr ich mit dem Fahrad"));
    // In English, the German word "Heute" is marked, which gives a baseline before the switch.
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Heute")));

    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuOptions")), Qt::LeftButton);
    auto* languages = control<QListWidget>(window, QStringLiteral("lbxLanguages"));
    QListWidgetItem* german = nullptr;
    for (int row = 0; row < languages->count(); ++row) {
        // Items are matched by the language file kept under Qt::UserRole, not by their shown text.
        if (languages->item(row)->data(Qt::UserRole).toString() == QStringLiteral("German.lng"))
            german = languages->item(row);
    }
    QVERIFY(german);
    // The item is scrolled into view first, so its visual rectangle lies inside the viewport and
    // the click reaches it.
    languages->scrollToItem(german);
    QTest::mouseClick(languages->viewport(), Qt::LeftButton, {}, languages->visualItemRect(german).center());
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuDiary")), Qt::LeftButton);

    // After the switch, the German misspelling is marked and the German word "Heute" is no longer
    // marked.
    QTRY_VERIFY(isMarked(body(), QStringLiteral("Fahrad")));
    QVERIFY(!isMarked(body(), QStringLiteral("Heute")));
}

void TestSpelling::withoutDictionaryTheChoiceIsDisabledWithItsReason()
{
    QTemporaryDir empty;
    // An empty directory leaves the program without any dictionary.
    Dictionaries::setFolder(empty.path());
    startAs(QStringLiteral("Tess"), true);
    typeInBody(QStringLiteral("The hosue stands"));
    // Nothing is awaited here, so a short pause gives checking the chance to run before the word
    // is found unmarked.
    QTest::qWait(50);
    QVERIFY(!isMarked(body(), QStringLiteral("hosue")));
    openEditorOptions();
    DiaryPage* page = m_fixture->window()->diaryPage();
    auto* choice = page->findChild<QComboBox*>(QStringLiteral("cmbSpelling"));
    auto* note = page->findChild<QLabel*>(QStringLiteral("lblSpellingNote"));
    QVERIFY(choice->isVisible());
    QVERIFY(!choice->isEnabled());
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), Message(QStringLiteral("SpellNoDictionary")));
    // The disabled choice carries the same reason in its accessible description, so it can be read
    // without the label.
    QCOMPARE(choice->accessibleDescription(), note->text());
}

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
