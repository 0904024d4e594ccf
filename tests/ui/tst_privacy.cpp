/*
 * Checks on the real main window what an encrypted account shows: a new account has its encryption
 * box ticked, and a day whose stored body was altered is reported, shown empty and read-only,
 * while other days still open as written. The fixture starts the window and logs in. Clock is
 * pinned to a fixed date so "today" is known, and rows are written straight into the database
 * through the window's own connection, bypassing the diary page.
 */
#include "support/MainWindowFixture.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/MessageText.h"
#include "diary/DiaryPage.h"
#include "shell/MainWindow.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "support/TestSupport.h"
#include "widgets/Seam.h"

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>

using namespace TestSupport;

namespace {

// Fixed date for Clock, so the day shown after login is the one the test damages.
const QDate Today(2024, 3, 15);
const QString User = QStringLiteral("Tess");
const QString Password = QStringLiteral("secret1");

void storeDay(DiaryDatabase& database, qint64 owner, const QDate& day, const QString& text)
{
    // Writes a diary row directly: the day serial, the plain text, a scrambled RTF body wrapping
    // that text, the owner, and fixed values for the other columns.
    database.runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(text),
         BoundValue::storedText(Scrambler::scramble("{\\rtf1\\ansi " + text.toLatin1() + "\\par}")),
         BoundValue::integer(owner), BoundValue::integer(1), BoundValue::integer(0), BoundValue::integer(0),
         BoundValue::integer(-1)});
}

// One byte of the day's stored body changed, as a damaged disk or a careless edit would.
void flipByteOfBody(DiaryDatabase& database, const QDate& day)
{
    const QString where = QStringLiteral(" FROM t_diary WHERE date=") + DaySerial::text(day);
    // The body is read back cast to BLOB so the raw stored bytes can be altered.
    QByteArray stored = database.fetchRows(QStringLiteral("SELECT CAST(content AS BLOB) AS c") + where)
                            .bytesOf(QStringLiteral("c"));
    // Flips one bit of byte 40 and writes the bytes back, so only this day's row differs from what
    // storeDay wrote.
    stored[40] = char(stored[40] ^ 0x20);
    database.runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=") + DaySerial::text(day),
                           {BoundValue::blob(stored)});
}

} // namespace

// An encrypted account on the real main window: what the user sees of its encryption.
class TestPrivacy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newAccountShowsItsEntriesEncrypted();
    void damagedDayIsShownReadOnlyAndOthersStayReadable();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestPrivacy::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    Clock::setFixedToday(Today);
}

void TestPrivacy::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    // Clearing the fixed date returns Clock to the real date for later tests.
    Clock::setFixedToday(QDate());
}

void TestPrivacy::newAccountShowsItsEntriesEncrypted()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(User, Password);
    FIND_CONTROL(QCheckBox, box, window, QStringLiteral("chkUEncrypt"));
    QVERIFY(box->isChecked());
}

void TestPrivacy::damagedDayIsShownReadOnlyAndOthersStayReadable()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(User, Password);
    const qint64 owner = window->session().userId();
    // Two days for the same owner: today, which is damaged next, and the day before, left intact.
    storeDay(window->database(), owner, Today, QStringLiteral("Damaged later"));
    storeDay(window->database(), owner, Today.addDays(-1), QStringLiteral("Still readable"));
    flipByteOfBody(window->database(), Today);

    // The next start shows today: damaged, said so, empty and read-only.
    window = m_fixture->startShown();
    // Clears the dialog log so seenTexts holds only what this login shows.
    Seam::clearLog();
    // Queues the OK press for the damage message that login must raise.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    m_fixture->login(User, Password);
    QTRY_COMPARE(seenTexts(), QStringList{Message(QStringLiteral("EntryDamaged"))});
    QTextEdit* body = window->diaryPage()->dayText();
    QVERIFY(body->isReadOnly());
    QCOMPARE(body->toPlainText(), QString());

    // The day before reads as written.
    TNewCal* calendar = window->diaryPage()->calendarBar()->calendar();
    calendar->setFocus();
    // Left moves the calendar one day back, to the intact entry, which must also be editable.
    QTest::keyClick(calendar, Qt::Key_Left);
    QTRY_COMPARE(body->toPlainText(), QStringLiteral("Still readable"));
    QVERIFY(!body->isReadOnly());
}

QTEST_MAIN(TestPrivacy)
#include "tst_privacy.moc"
