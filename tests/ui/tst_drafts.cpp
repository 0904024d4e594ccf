/*
 * Tests the day editor's drafts: copies of unsaved diary typing, kept in a file per user in the
 * data folder. A draft is written after a pause in the typing, or at once when the program loses
 * the focus. It is removed on save, on either answer to the save question, on delete, on logout
 * and exit, and with the account. The next login offers it back. The fixture starts the main
 * window and logs in, and a later start without closing the first window stands for a killed
 * program. The clock is fixed to one day for every test. The stored and storeDay helpers read and
 * seed the database directly, so tests can check the diary apart from the user interface.
 */
#include "support/MainWindowFixture.h"

#include "accounts/UsersPage.h"
#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "diary/AttributesPanel.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "rtf/Rtf.h"
#include "shell/MainWindow.h"
#include "storage/DiaryDatabase.h"
#include "storage/DraftFile.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "widgets/Seam.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace TestSupport;

namespace {

const QDate kToday(2024, 3, 15);
const QDate kDraftDay(2024, 2, 10); // another month, with a stored entry
const QString kUser = QStringLiteral("Tess");
const QString kPassword = QStringLiteral("secret1");
// Four times the editor's pause gives a written draft time to appear on a slow machine before a
// wait gives up.
constexpr int DraftWaitMs = DayEditor::DraftDelayMs * 4;

// What the database holds for one day. rows counts the matching rows, so a doubled entry shows as
// 2. The other fields keep the values of the last row read.
struct StoredDay
{
    int rows = 0;
    QString title;
    QString text;
    int mood = 0;
    qint64 dayColor = 0;
};

// Reads RTF bytes into a document and returns its plain text, so drafts and stored content can be
// compared as text.
QString plainTextOf(const QByteArray& rtf)
{
    QTextDocument document;
    Rtf::read(rtf, document);
    return document.toPlainText();
}

} // namespace

class TestDrafts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changesAreKeptAfterTypingPauses();
    void leavingTheProgramKeepsTheDraftAtOnce();
    void draftThatCannotBeWrittenIsToldOnce();
    void saveRemovesTheDraft();
    void answerToTheSaveQuestionRemovesTheDraft_data();
    void answerToTheSaveQuestionRemovesTheDraft();
    void deleteRemovesTheDraft();
    void logoutAndExitRemoveTheDraft_data();
    void logoutAndExitRemoveTheDraft();
    void deletedAccountTakesItsDraft();
    void killedProgramOffersTheTypingBack();
    void loginRestoresTheDraftAsUnsaved();
    void noAtLoginDiscardsTheDraft();
    void damagedDraftIsIgnored();
    void anotherAccountsDraftIsNotOffered();

private:
    MainWindow* startAndCreateAccount();
    MainWindow* restartAndLogin();
    DayEditor& editor() const { return m_fixture->window()->diaryPage()->editor(); }
    // One draft file per user number in the data folder. The tests assume the first account gets
    // number 1, so draftOf(1) is that account's draft.
    DraftFile draftOf(qint64 userId) const { return DraftFile(m_fixture->dataFolder(), userId); }
    void typeInBody(const QString& text);
    bool waitForDraft();
    StoredDay stored(const QDate& day);
    void storeDay(const QDate& day, const QString& title, const QString& text, int mood, qint32 color);
    // The expected restore question for a day. It must match, character for character, what login
    // shows, because seen() looks for that exact text.
    QString restoreQuestion(const QDate& day) const
    {
        return FillPlaceholder(Message(QStringLiteral("RestoreDraft")), ShortDate(day));
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestDrafts::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    Clock::setFixedToday(kToday);
}

void TestDrafts::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    // The clock is reset only after the fixture is gone, so nothing still running sees a different
    // day.
    Clock::setFixedToday(QDate());
}

MainWindow* TestDrafts::startAndCreateAccount()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(kUser, kPassword);
    return window;
}

// A new window on the same diary, as the next start after the end of the last one.
MainWindow* TestDrafts::restartAndLogin()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->login(kUser, kPassword);
    return window;
}

// Clicks inside the body to give it the focus, then presses Ctrl+End, so the text is added after
// any stored content instead of being inserted at the click point.
void TestDrafts::typeInBody(const QString& text)
{
    QTextEdit* body = m_fixture->window()->diaryPage()->dayText();
    QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(body, text);
}

// Polls for the draft file for up to DraftWaitMs and returns whether it appeared. The path is
// taken once, before waiting.
bool TestDrafts::waitForDraft()
{
    const DraftFile file = editor().draftFile();
    return QTest::qWaitFor([&file] { return file.exists(); }, DraftWaitMs);
}

StoredDay TestDrafts::stored(const QDate& day)
{
    StoredDay result;
    auto database = DiaryDatabase::open(m_fixture->dataFolder() + QStringLiteral("diary.db"));
    // Only the day's serial and the value 1 select the rows. The content is stored scrambled, so
    // it is unscrambled and then read from RTF back to plain text. The mood and day colour are
    // read as text and converted.
    for (RowSet rows = database->fetchRows(Statements::entryOfDay(DaySerial::fromDate(day), 1));
         !rows.atEnd(); rows.moveNext()) {
        ++result.rows;
        result.title = rows.textOf(QStringLiteral("title"));
        result.text = plainTextOf(Scrambler::unscramble(rows.bytesOf(QStringLiteral("content"))));
        result.mood = rows.textOf(QStringLiteral("mood")).toInt();
        result.dayColor = rows.textOf(QStringLiteral("daycolor")).toLongLong();
    }
    return result;
}

// Writes a diary row without going through the editor. The bound values must follow the
// placeholder order of insertDiaryEntry. The body is the scrambled RTF of the plain text, the same
// form that stored() reads back.
void TestDrafts::storeDay(const QDate& day, const QString& title, const QString& text, int mood, qint32 color)
{
    auto database = DiaryDatabase::open(m_fixture->dataFolder() + QStringLiteral("diary.db"));
    QTextDocument document;
    document.setPlainText(text);
    database->runWithValues(Statements::insertDiaryEntry(),
                            {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
                             BoundValue::storedText(Scrambler::scramble(Rtf::write(document))),
                             BoundValue::integer(1), BoundValue::integer(mood), BoundValue::integer(0),
                             BoundValue::integer(0), BoundValue::integer(color)});
}

void TestDrafts::changesAreKeptAfterTypingPauses()
{
    startAndCreateAccount();
    const DraftFile file = editor().draftFile();
    // The draft lies directly in the data folder, next to the diary database.
    QCOMPARE(QFileInfo(file.path()).absolutePath() + QLatin1Char('/'), m_fixture->dataFolder());
    typeInBody(QStringLiteral("Walk by the river"));
    QVERIFY2(!file.exists(), "the draft waits for a pause in the typing");
    QVERIFY(waitForDraft());
    std::optional<DayDraft> draft = file.read();
    QVERIFY(draft);
    QCOMPARE(draft->daySerial, DaySerial::fromDate(kToday));
    QCOMPARE(plainTextOf(draft->body), QStringLiteral("Walk by the river"));
    QCOMPARE(draft->title, m_fixture->window()->diaryPage()->dayTitle()->toPlainText());
    // The file must not be readable by the group or by others.
    QCOMPARE(QFileInfo(file.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // More typing, another pause: the draft follows.
    typeInBody(QStringLiteral(" today."));
    // The draft is rewritten only after the next pause, so the check polls until the file holds
    // the whole text.
    QTRY_COMPARE_WITH_TIMEOUT(plainTextOf(file.read().value_or(DayDraft()).body),
                              QStringLiteral("Walk by the river today."), DraftWaitMs);
    QVERIFY(editor().unsaved());
    QCOMPARE(stored(kToday).rows, 0); // the diary is not touched by a draft
}

void TestDrafts::leavingTheProgramKeepsTheDraftAtOnce()
{
    startAndCreateAccount();
    typeInBody(QStringLiteral("Half a thought"));
    QVERIFY(!editor().draftFile().exists());
    // Another program takes the focus. The offscreen platform never changes the application's
    // state, so the test sends what a desktop's platform sends.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY2(editor().draftFile().exists(), "the draft is written at once, without waiting for the pause");
    QCOMPARE(plainTextOf(editor().draftFile().read()->body), QStringLiteral("Half a thought"));
}

// A folder where the draft belongs: the user is told once that the typing is safe only when
// saved, and goes on typing without being asked again.
void TestDrafts::draftThatCannotBeWrittenIsToldOnce()
{
    startAndCreateAccount();
    // A folder made at the draft's path stops the file from being written. That is the failure
    // this test needs.
    QVERIFY(QDir().mkpath(editor().draftFile().path()));
    const QString warning =
        FillPlaceholder(Message(QStringLiteral("DraftNotKept")), editor().draftFile().path());
    // Only one OK is queued. A second warning would find no answer and be logged as unanswered.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    typeInBody(QStringLiteral("First words"));
    QTRY_VERIFY_WITH_TIMEOUT(seen(warning), DraftWaitMs);
    typeInBody(QStringLiteral(" and more"));
    // More typing, then a wait past another pause: the warning count must stay at 1, and the
    // folder is left in place.
    QTest::qWait(DayEditor::DraftDelayMs + 500);
    QCOMPARE(seenCount(warning), 1);
    QVERIFY(editor().unsaved());
    QVERIFY(QFileInfo(editor().draftFile().path()).isDir());
}

void TestDrafts::saveRemovesTheDraft()
{
    MainWindow* window = startAndCreateAccount();
    typeInBody(QStringLiteral("Saved text"));
    QVERIFY(waitForDraft());
    QTest::mouseClick(control<QAbstractButton>(window, QStringLiteral("btnSave")), Qt::LeftButton);
    // The draft is gone right after the click. The wait that follows makes sure a pending pause
    // timer does not write it again.
    QVERIFY(!editor().draftFile().exists());
    QCOMPARE(stored(kToday).text, QStringLiteral("Saved text"));
    // Nothing written after the save brings it back.
    QTest::qWait(DayEditor::DraftDelayMs + 500);
    QVERIFY(!editor().draftFile().exists());
}

void TestDrafts::answerToTheSaveQuestionRemovesTheDraft_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// The draft is always of the day being edited: leaving the day answers for its changes.
void TestDrafts::answerToTheSaveQuestionRemovesTheDraft()
{
    QFETCH(bool, save);
    MainWindow* window = startAndCreateAccount();
    typeInBody(QStringLiteral("Left behind"));
    QVERIFY(waitForDraft());
    Seam::answerNext(clickButton(save ? QStringLiteral("btnYes") : QStringLiteral("btnNo")));
    // Moving the calendar one day on raises the save question. Either answer removes the draft.
    // Only Yes stores the typed text, and No leaves the day with no stored text.
    QTest::keyClick(window->diaryPage()->calendarBar()->calendar(), Qt::Key_Right);
    // The calendar's date is polled because the change may finish after the key event.
    QTRY_COMPARE(window->diaryPage()->calendarBar()->calendar()->Date(), kToday.addDays(1));
    QVERIFY(!editor().draftFile().exists());
    QCOMPARE(stored(kToday).text, save ? QStringLiteral("Left behind") : QString());
    QTest::qWait(DayEditor::DraftDelayMs + 500);
    QVERIFY(!editor().draftFile().exists());
}

void TestDrafts::deleteRemovesTheDraft()
{
    storeDay(kToday, QStringLiteral("Stored"), QStringLiteral("stored text"), 1, 0);
    MainWindow* window = m_fixture->startShown();
    // Two answers are queued, in order, for the dialogs that this login raises.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    m_fixture->login(kUser, kPassword);
    typeInBody(QStringLiteral(" more"));
    QVERIFY(waitForDraft());
    // Yes to the delete confirmation. Both the stored row and the draft must be gone afterwards.
    Seam::answerNext(clickButton(QStringLiteral("btnYes"))); // are you sure?
    QTest::mouseClick(control<QAbstractButton>(window, QStringLiteral("btnDelete")), Qt::LeftButton);
    QVERIFY(!editor().draftFile().exists());
    QCOMPARE(stored(kToday).rows, 0);
}

void TestDrafts::logoutAndExitRemoveTheDraft_data()
{
    QTest::addColumn<bool>("exit");
    QTest::newRow("logout") << false;
    QTest::newRow("exit") << true;
}

void TestDrafts::logoutAndExitRemoveTheDraft()
{
    QFETCH(bool, exit);
    MainWindow* window = startAndCreateAccount();
    typeInBody(QStringLiteral("Not kept"));
    QVERIFY(waitForDraft());
    const DraftFile file = editor().draftFile();
    // No to the save question. Closing the window and logging out must both remove the draft and
    // store nothing.
    Seam::answerNext(clickButton(QStringLiteral("btnNo"))); // save the changes?
    if (exit) {
        window->close();
        QVERIFY(!window->isVisible());
    } else {
        window->logout(false);
    }
    QVERIFY(!file.exists());
    QCOMPARE(stored(kToday).rows, 0);
}

void TestDrafts::deletedAccountTakesItsDraft()
{
    MainWindow* window = startAndCreateAccount();
    typeInBody(QStringLiteral("Gone with the account"));
    QVERIFY(waitForDraft());
    const DraftFile file = editor().draftFile();
    // Yes to the account deletion question. The draft file is removed together with the account.
    Seam::answerNext(clickButton(QStringLiteral("btnYes"))); // all information will be deleted
    window->usersPage()->deleteUser();
    QVERIFY(!file.exists());

    // The next account (given the same number) is not asked to save what was dropped.
    const int dialogsBefore = int(Seam::seenDialogs().size());
    m_fixture->createAccountAndLogin(QStringLiteral("Bob"), kPassword);
    // A short wait lets any pending events that could raise the save question run before the log
    // is searched.
    QTest::qWait(50);
    for (const auto& dialog : Seam::seenDialogs().mid(dialogsBefore))
        QVERIFY2(dialog.text != Message(QStringLiteral("DataNotSaved")), qPrintable(dialog.text));
    // The new account starts with an empty, unchanged page, and no day is stored for it.
    QVERIFY(window->diaryPage()->dayText()->toPlainText().isEmpty());
    QVERIFY(!window->diaryPage()->unsaved());
    QCOMPARE(stored(kToday).rows, 0);
}

// The program ends without its close (a crash, a kill): the next login offers the typing back.
void TestDrafts::killedProgramOffersTheTypingBack()
{
    startAndCreateAccount();
    typeInBody(QStringLiteral("Typed before the crash"));
    QVERIFY(waitForDraft());
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    // The first window is never closed, so the draft stays on disk the way it would after a crash.
    // The queued Yes answers the restore question at the new login.
    MainWindow* window = restartAndLogin();
    QVERIFY(seen(restoreQuestion(kToday)));
    QCOMPARE(window->diaryPage()->dayText()->toPlainText(), QStringLiteral("Typed before the crash"));
    QVERIFY(control<QAbstractButton>(window, QStringLiteral("btnSave"))->isEnabled());
    // Restoring brings back the typing only as unsaved changes. Nothing reaches the database until
    // Save, and the draft stays until then.
    QCOMPARE(stored(kToday).rows, 0);
    QVERIFY2(editor().draftFile().exists(), "the draft stays until the text is saved or dropped");
    QTest::mouseClick(control<QAbstractButton>(window, QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(stored(kToday).text, QStringLiteral("Typed before the crash"));
    QVERIFY(!editor().draftFile().exists());
}

// A draft of another day than the one a login shows, whose row is stored: Yes shows that
// day with the draft's content as unsaved changes, and the stored row stays as it was.
void TestDrafts::loginRestoresTheDraftAsUnsaved()
{
    startAndCreateAccount();
    storeDay(kDraftDay, QStringLiteral("Stored title"), QStringLiteral("stored text"), 1, 0x00FF00);
    // Every field of the draft differs from the stored row, so each check below can tell which one
    // the page shows.
    DayDraft draft;
    draft.daySerial = DaySerial::fromDate(kDraftDay);
    draft.title = QStringLiteral("Draft title");
    QTextDocument document;
    document.setPlainText(QStringLiteral("draft text"));
    draft.body = Rtf::write(document);
    draft.mood = 3;
    draft.weather = 2;
    draft.health = 4;
    draft.dayColor = 0x0000FF;
    QVERIFY(draftOf(1).write(draft));

    // Yes moves the calendar to the draft's day, away from the fixed today, and fills in the page
    // and all attributes from the draft.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    MainWindow* window = restartAndLogin();
    QVERIFY(seen(restoreQuestion(kDraftDay)));
    DiaryPage* page = window->diaryPage();
    QCOMPARE(page->calendarBar()->calendar()->Date(), kDraftDay);
    QCOMPARE(page->dayTitle()->toPlainText(), QStringLiteral("Draft title"));
    QCOMPARE(page->dayText()->toPlainText(), QStringLiteral("draft text"));
    QCOMPARE(page->attributesPanel()->index(AttributesPanel::Mood), 3);
    QCOMPARE(page->attributesPanel()->index(AttributesPanel::Weather), 2);
    QCOMPARE(page->attributesPanel()->index(AttributesPanel::Health), 4);
    QCOMPARE(editor().state().dayColor, 0x0000FF);
    QVERIFY(editor().unsaved());
    QVERIFY(control<QAbstractButton>(window, QStringLiteral("btnSave"))->isEnabled());
    // Before saving, the stored row still holds its old title and text.
    StoredDay before = stored(kDraftDay);
    QCOMPARE(before.title, QStringLiteral("Stored title"));
    QCOMPARE(before.text, QStringLiteral("stored text"));

    QTest::mouseClick(control<QAbstractButton>(window, QStringLiteral("btnSave")), Qt::LeftButton);
    StoredDay after = stored(kDraftDay);
    QCOMPARE(after.rows, 1); // the day's row is updated, not doubled
    QCOMPARE(after.title, QStringLiteral("Draft title"));
    QCOMPARE(after.text, QStringLiteral("draft text"));
    QCOMPARE(after.mood, 3);
    QCOMPARE(after.dayColor, 0x0000FF);
    QVERIFY(!draftOf(1).exists());
}

void TestDrafts::noAtLoginDiscardsTheDraft()
{
    startAndCreateAccount();
    storeDay(kDraftDay, QStringLiteral("Stored title"), QStringLiteral("stored text"), 1, 0);
    DayDraft draft;
    draft.daySerial = DaySerial::fromDate(kDraftDay);
    draft.title = QStringLiteral("Draft title");
    QVERIFY(draftOf(1).write(draft));
    // No deletes the draft, keeps the page on today, leaves nothing unsaved, and leaves the stored
    // row as it was.
    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    MainWindow* window = restartAndLogin();
    QVERIFY(seen(restoreQuestion(kDraftDay)));
    QVERIFY(!draftOf(1).exists());
    QCOMPARE(window->diaryPage()->calendarBar()->calendar()->Date(), kToday);
    QVERIFY(!editor().unsaved());
    QCOMPARE(stored(kDraftDay).text, QStringLiteral("stored text"));
}

// A damaged draft is not offered (no question comes) and costs nothing of the diary.
void TestDrafts::damagedDraftIsIgnored()
{
    startAndCreateAccount();
    storeDay(kToday, QStringLiteral("Stored title"), QStringLiteral("stored text"), 1, 0);
    DayDraft draft;
    draft.daySerial = DaySerial::fromDate(kToday);
    draft.body = "{\\rtf1 the draft}";
    // A complete draft is encoded and its last three bytes cut off, so the file exists but cannot
    // be read as a draft.
    const QByteArray whole = DraftFile::encode(draft);
    writeFile(draftOf(1).path(), whole.left(whole.size() - 3));
    // No answer is queued, and login goes on to show the stored text with nothing marked unsaved.
    MainWindow* window = restartAndLogin();
    QCOMPARE(window->diaryPage()->dayText()->toPlainText(), QStringLiteral("stored text"));
    QVERIFY(!editor().unsaved());
    QCOMPARE(stored(kToday).text, QStringLiteral("stored text"));
}

void TestDrafts::anotherAccountsDraftIsNotOffered()
{
    startAndCreateAccount();
    DayDraft theirs;
    theirs.daySerial = DaySerial::fromDate(kToday);
    theirs.title = QStringLiteral("theirs");
    // A draft saved under user number 2 is neither offered to this account nor removed by its
    // login.
    QVERIFY(draftOf(2).write(theirs));
    restartAndLogin(); // no question queued: one would fail the test
    QCOMPARE(draftOf(2).read()->title, QStringLiteral("theirs"));
}

QTEST_MAIN(TestDrafts)
#include "tst_drafts.moc"
