/*
 * Drives the real main window offscreen through the day editor, the month list of entries, the
 * favourites and the calendar column, and checks both what is shown and the rows that reach the
 * SQLite diary file. init gives every test a fresh MainWindowFixture and fixes the clock to
 * kToday, so each login opens on that day. Rows are planted behind the editor with storeRow or
 * OldDatabase, shown with LoadDay or a day change, and read back with rowOf; stored bodies are
 * unscrambled and parsed into shapeOf for comparison. Dialog answers are queued with
 * Seam::answerNext before the action that opens the dialog, and cleanup checks that each queued
 * answer was taken.
 */
#include "support/MainWindowFixture.h"

#include "accounts/LoginPage.h"
#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/ColorValue.h"
#include "common/Cp1252.h"
#include "common/DaySerial.h"
#include "common/IniFile.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/EntryLists.h"
#include "ratings/AttributesPanel.h"
#include "rtf/Rtf.h"
#include "settings/OptionsPage.h"
#include "shell/MainWindow.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "widgets/Seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <sqlite3.h>

using namespace TestSupport;

namespace {

// init hands this day to Clock::setFixedToday, so every login shows it and every default title is
// built from it.
const QDate kToday(2024, 3, 15); // a Friday
const QString kUser = QStringLiteral("Tess");
const QString kPassword = QStringLiteral("secret1");

// The weekday names of a fresh program: the built-in items of the first-day-of-week list.
const QStringList kWeekDays = {QStringLiteral("Sonntag"),    QStringLiteral("Montag"),
                               QStringLiteral("Dienstag"),   QStringLiteral("Mittwoch"),
                               QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                               QStringLiteral("Samstag")};

QString shortDate(const QDate& day)
{
    return ShortDate(day);
}

QString defaultTitleOf(const QDate& day)
{
    // Qt numbers Monday 1 to Sunday 7, and the remainder by 7 moves Sunday to index 0, where the
    // list starts; kToday is weekday 5, so it gives "Freitag, " followed by its short date.
    return kWeekDays.at(day.dayOfWeek() % 7) + QStringLiteral(", ") + shortDate(day);
}

// Rich text of a document as the tests compare it: per paragraph its text, its bold runs
// and whether it is a bullet, and the number of pictures.
struct Shape
{
    // One string per text block; picture fragments add nothing to it.
    QStringList paragraphs;
    // Text of each fragment that is at least bold and not blank, so several bold fragments in one
    // paragraph give several entries.
    QStringList boldRuns;
    // Counts paragraphs in a disc-style list only; numbered lists are not counted.
    int bullets = 0;
    int pictures = 0;
};

// Walks every block and every fragment once, so a two-paragraph body with one bold word and one
// picture gives two paragraphs, one bold run and pictures 1.
Shape shapeOf(const QTextDocument& document)
{
    Shape shape;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // An image fragment holds only an object placeholder character, so it is counted and
            // kept out of the paragraph text and the bold check.
            if (fragment.charFormat().isImageFormat()) {
                ++shape.pictures;
                continue;
            }
            text += fragment.text();
            // Blank bold fragments, such as a bold space between words, are skipped so they do not
            // show up as bold runs.
            if (fragment.charFormat().fontWeight() >= QFont::Bold && !fragment.text().trimmed().isEmpty())
                shape.boldRuns << fragment.text();
        }
        shape.paragraphs << text;
        if (block.textList() && block.textList()->format().style() == QTextListFormat::ListDisc)
            ++shape.bullets;
    }
    return shape;
}

// A device-independent bitmap of 2 x 2 pixels, 24 bits, as hexadecimal picture data.
QByteArray tinyDibHex()
{
    // The header is written field by field in little-endian order, which is how the bitmap header
    // lays out its integers.
    QByteArray dib;
    QDataStream out(&dib, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Header size 40, 2 by 2 pixels, one plane, 24 bits, no compression and 16 bytes of pixel data
    // follow; each 6-byte row is padded to 8 bytes, so 2 rows make the 16 bytes appended below.
    out << quint32(40) << qint32(2) << qint32(2) << quint16(1) << quint16(24) << quint32(0) << quint32(16)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    const char rows[] = "\x00\x00\xff\x00\xff\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00\x00";
    dib.append(rows, 16);
    // Hex text is what the picture group of an RTF body carries, and oldDatabaseOpensAsWritten
    // searches the rewritten body for this same string to prove the picture bytes survived.
    return dib.toHex();
}

// A body as the older rich-edit control wrote it: Windows-1252 escapes, bold, a bullet list
// in the rich-edit form and a device-independent bitmap.
QByteArray richEditBody()
{
    // The paragraphs, bold run, bullets and picture that oldDatabaseOpensAsWritten expects on
    // screen all come from this body; it is scrambled before it is stored, like any body.
    return QByteArray(
               "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
               "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
               "\\viewkind4\\uc1\\pard\\f0\\fs20 Gr\\'fc\\'dfe vom \\b M\\'e4rchensee\\b0  \\'80 5\\par\r\n"
               "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
               "\\fi-720\\li720 Erster Punkt\\par\r\n{\\pntext\\f1\\'B7\\tab}Zweiter Punkt\\par\r\n"
               "\\pard\\cf1 Bild {\\pict\\dibitmap0\\picw2\\pich2\\picwgoal300\\pichgoal300\r\n") +
           tinyDibHex() + QByteArray("\r\n}\\cf0\\par\r\n}\r\n");
}

// diary.db as an older installation left it: the five tables without any index, texts as
// Windows-1252 bytes, bodies scrambled, the password in its old scrambled form.
class OldDatabase
{
public:
    // Builds the file before any window opens it, so the program meets an existing file instead of
    // creating its own schema.
    explicit OldDatabase(const QString& path)
    {
        // sqlite3_open creates the file when it is absent; the handle stays open until the
        // destructor runs.
        sqlite3_open(path.toUtf8().constData(), &m_db);
        for (const QString& statement : Statements::createSchema())
            exec(statement.toLatin1());
        // The single user row, with the password run through Scrambler::scramble, so the later
        // login as Opa with "alt" has to accept that stored form.
        exec("INSERT INTO t_users(name, pw) VALUES ('Opa', '" + Scrambler::scramble("alt") + "')");
    }
    // Closing here lets the test scope the object in a block so the file is released before the
    // window opens it.
    ~OldDatabase() { sqlite3_close(m_db); }

    // Writes one diary row with raw bytes: title and body go in unchanged, so a Windows-1252 title
    // reaches the column exactly as given.
    void addEntry(qint64 day, const QByteArray& title, const QByteArray& rtf, int mood, int weather,
                  int health, qint64 color)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO t_diary(date,title,content,userid,mood,weather,health,daycolor) "
                           "VALUES(?,?,?,?,?,?,?,?)",
                           -1, &statement, nullptr);
        // Only the body is scrambled; the title keeps its raw bytes.
        const QByteArray content = Scrambler::scramble(rtf);
        sqlite3_bind_int64(statement, 1, day);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since title and content are freed when
        // this method returns.
        sqlite3_bind_text(statement, 2, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 3, content.constData(), int(content.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 4, "1", 1, SQLITE_STATIC);
        sqlite3_bind_int64(statement, 5, mood);
        sqlite3_bind_int64(statement, 6, weather);
        sqlite3_bind_int64(statement, 7, health);
        sqlite3_bind_int64(statement, 8, color);
        // A failed insert fails the test at once instead of leaving a silently missing row.
        QCOMPARE(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }

private:
    // Any SQL error fails the test; sqlite3_exec returns 0, SQLITE_OK, on success.
    void exec(const QByteArray& statement)
    {
        QCOMPARE(sqlite3_exec(m_db, statement.constData(), nullptr, nullptr, nullptr), 0);
    }

    sqlite3* m_db = nullptr;
};

} // namespace

// The day editor, the month list and the favourites on the real main window, offscreen.
class TestDayEntry : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row.
    void init();
    // Also resets the fixed day so no other test inherits kToday.
    void cleanup();

    void dayWithoutRowShowsDefaults();
    void typedDaySavedWithCtrlS();
    void saveShowsTheStoredBody();
    void changingDayAsksOnce_data();
    void changingDayAsksOnce();
    void everyKindOfEditCounts_data();
    void everyKindOfEditCounts();
    void closeAndLogoutSaveOnYes_data();
    void closeAndLogoutSaveOnYes();
    void deleteThenSaveInsertsNewRow();
    void deletingTakesTheFavouriteAlong();
    void favouritesAddOpenRemove();
    void storedRowsShowAsStored_data();
    void storedRowsShowAsStored();
    void titleRefusesWhatCannotBeStored();
    void droppedRtfFileBecomesTheText();
    void optionsDriveTheCalendarColumn();
    void oldDatabaseOpensAsWritten();
    void damagedBodyIsNotOverwrittenWithoutWriting();
    void writingOverADamagedBodyKeepsItInAFile();
    void rowStoredMeanwhileIsUpdatedNotDoubled();
    void veryLongWordIsShownAndStoredWhole();
    void bodyTooLargeToShowIsKept();
    void tableTooLargeIsShownAsTextAndKept();
    void writingOverATableShownAsTextKeepsItInAFile();
    void pastedTableTooLargeArrivesAsText();
    void shownDayStaysSavedOnceEventsRun_data();
    void shownDayStaysSavedOnceEventsRun();
    void textFieldColourShowsOnUncolouredDays();

private:
    // Logs in on a day whose stored body is not in the scrambled form ("abc").
    MainWindow* loginOnDamagedDay();
    // Puts the focus on the day text first, so the shortcut reaches the window the way a user's
    // key press would.
    static void pressCtrl(MainWindow& window, Qt::Key key);
    // Reads every row stored for one day, plus the storage class of daycolor and the title bytes
    // as hex, so tests can tell an integer colour from text and check exact title bytes.
    static RowSet rowOf(MainWindow& window, const QDate& day);
    // Inserts a row straight into the database for the logged-in user, bypassing the editor; mood,
    // weather and health are always 1, 2 and 3. The editor sees it only after LoadDay or a day
    // change.
    static void storeRow(MainWindow& window, const QDate& day, const QString& title, const QByteArray& rtf,
                         qint64 color);
    // Item texts in display order, for whole-list comparisons.
    static QStringList lines(const QListWidget* list);

    // Recreated in init and released in cleanup, so windows and data folders never carry over
    // between tests.
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestDayEntry::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Pins "today" so default titles and the day shown at login are predictable.
    Clock::setFixedToday(kToday);
}

void TestDayEntry::cleanup()
{
    // Runs before the fixture is released, so a queued dialog answer that no dialog took fails the
    // test that queued it.
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    Clock::setFixedToday(QDate());
}

void TestDayEntry::pressCtrl(MainWindow& window, Qt::Key key)
{
    // The day text is the focus target because the shortcuts used here (S, D, G, V) are tested as
    // pressed while writing.
    QTextEdit* text = window.diaryPage()->dayText();
    text->setFocus();
    QTest::keyClick(text, key, Qt::ControlModifier);
}

RowSet TestDayEntry::rowOf(MainWindow& window, const QDate& day)
{
    // The day number is written into the SQL directly; fetchRows returns a RowSet that may be
    // empty, so tests use atEnd or rowCount to check presence.
    return window.database().fetchRows(
        QStringLiteral(
            "SELECT *, typeof(daycolor) AS colortype, hex(title) AS titlebytes FROM t_diary WHERE date=") +
        DaySerial::text(day));
}

void TestDayEntry::storeRow(MainWindow& window, const QDate& day, const QString& title, const QByteArray& rtf,
                            qint64 color)
{
    // The values follow the column order date, title, content, userid, mood, weather, health,
    // daycolor, as OldDatabase::addEntry spells it out; the scrambled bytes become text through
    // Latin-1, so each byte maps to one character.
    window.database().runWithValues(Statements::insertDiaryEntry(),
                                    {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
                                     BoundValue::text(QString::fromLatin1(Scrambler::scramble(rtf))),
                                     BoundValue::integer(window.session().userId()), BoundValue::integer(1),
                                     BoundValue::integer(2), BoundValue::integer(3),
                                     BoundValue::integer(color)});
}

QStringList TestDayEntry::lines(const QListWidget* list)
{
    QStringList texts;
    // Empty list gives an empty QStringList.
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// With no row for the day, the editor must show the default title, an empty text in the configured
// font and neutral ratings, without writing anything.
void TestDayEntry::dayWithoutRowShowsDefaults()
{
    // Settings are written before startShown so the window reads them at start.
    m_fixture->writeSetting(QStringLiteral("Default font"), QStringLiteral("Name"),
                            QStringLiteral("DejaVu Serif"));
    m_fixture->writeSetting(QStringLiteral("Default font"), QStringLiteral("Size"), QStringLiteral("14"));
    // Style "1" and Color "255" are what the asserts below expect as bold and red.
    m_fixture->writeSetting(QStringLiteral("Default font"), QStringLiteral("Style"), QStringLiteral("1"));
    m_fixture->writeSetting(QStringLiteral("Default font"), QStringLiteral("Color"), QStringLiteral("255"));
    // The window starts before the account exists; createPlainAccountAndLogin then logs in and
    // shows kToday.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();

    // No row exists, so the title is built from the date: "Freitag, " plus the short date.
    QCOMPARE(page->dayTitle()->toPlainText(), defaultTitleOf(kToday));
    QVERIFY(page->dayText()->toPlainText().isEmpty());
    const QTextCharFormat format = page->dayText()->currentCharFormat();
    QCOMPARE(format.font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(format.font().pointSize(), 14);
    QVERIFY(format.font().bold());
    QCOMPARE(format.foreground().color(), QColor(Qt::red));
    for (auto set : {AttributesPanel::Mood, AttributesPanel::Weather, AttributesPanel::Health})
        QCOMPARE(page->attributesPanel()->index(set), 0);
    // The default day colour is the value that later saves store as an integer in daycolor.
    QCOMPARE(page->editor().state().dayColor, ColorValue::WindowBackground);
    QCOMPARE(page->dayText()->palette().color(QPalette::Base),
             ColorValue::toColor(ColorValue::WindowBackground));
    // entryId 0 means the editor holds no row for the day, so a save would insert.
    QCOMPARE(page->editor().state().entryId, 0);
    FIND_CONTROL(QAbstractButton, save, page, QStringLiteral("btnSave"));
    QVERIFY(!save->isEnabled());
    QVERIFY(!page->unsaved());
    QVERIFY(rowOf(*window, kToday).atEnd()); // the default title is not written by loading
}

// Typing, a bold range and three ratings, all saved by Ctrl+S, must land in one row and come back
// on screen unchanged.
void TestDayEntry::typedDaySavedWithCtrlS()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    FIND_CONTROL(QAbstractButton, save, page, QStringLiteral("btnSave"));

    // keyClicks alone must set the unsaved flag and enable the Save button.
    QTest::keyClicks(page->dayText(), QStringLiteral("Hello world"));
    QVERIFY(page->unsaved());
    QVERIFY(save->isEnabled());
    QTextCursor cursor(page->dayText()->document());
    // Positions 6 to 11 select "world" in "Hello world", so only that word becomes bold.
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    page->attributesPanel()->setIndex(AttributesPanel::Mood, 1);
    page->attributesPanel()->setIndex(AttributesPanel::Weather, 2);
    page->attributesPanel()->setIndex(AttributesPanel::Health, 3);

    // With no row yet, this save inserts one.
    pressCtrl(*window, Qt::Key_S);

    const RowSet row = rowOf(*window, kToday);
    QCOMPARE(row.rowCount(), 1);
    QCOMPARE(row.textOf(QStringLiteral("title")), defaultTitleOf(kToday));
    QCOMPARE(row.textOf(QStringLiteral("userid")), QString::number(window->session().userId()));
    const QByteArray rtf = Scrambler::unscramble(row.bytesOf(QStringLiteral("content")));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QTextDocument stored;
    Rtf::read(rtf, stored);
    QCOMPARE(shapeOf(stored).paragraphs, QStringList{QStringLiteral("Hello world")});
    QCOMPARE(shapeOf(stored).boldRuns, QStringList{QStringLiteral("world")});
    QCOMPARE(row.textOf(QStringLiteral("mood")), QStringLiteral("1"));
    QCOMPARE(row.textOf(QStringLiteral("weather")), QStringLiteral("2"));
    QCOMPARE(row.textOf(QStringLiteral("health")), QStringLiteral("3"));
    // The untouched day colour goes into daycolor as this integer, the same value the last test of
    // this file compares with ColorValue::WindowBackground.
    QCOMPARE(row.textOf(QStringLiteral("daycolor")), QStringLiteral("-16777211"));
    // typeof from rowOf proves the colour is stored as an integer, not as text.
    QCOMPARE(row.textOf(QStringLiteral("colortype")), QStringLiteral("integer"));

    // The Save command reloads the day, lists it in the month and marks it in the calendar.
    QVERIFY(!page->unsaved());
    QVERIFY(!save->isEnabled());
    QCOMPARE(page->editor().state().entryId, row.textOf(QStringLiteral("id")).toLongLong());
    QCOMPARE(shapeOf(*page->dayText()->document()).boldRuns, QStringList{QStringLiteral("world")});
    QCOMPARE(page->attributesPanel()->index(AttributesPanel::Health), 3);
    QCOMPARE(lines(page->entryList()),
             QStringList{shortDate(kToday) + QStringLiteral(" | ") + defaultTitleOf(kToday)});
    TNewCal* calendar = page->calendarBar()->calendar();
    TDayAttribs looks;
    // OnShowDate returns the calendar's per-day callback; calling it for the 15th fills looks the
    // way the calendar paints that day, and bold marks a day with an entry.
    calendar->OnShowDate()(*calendar, kToday.day(), looks);
    QVERIFY(looks.FontStyle & fsBold);

    // A second day of the month goes into the list at its date position.
    calendar->SetDay(3);
    QTest::keyClicks(page->dayText(), QStringLiteral("earlier"));
    pressCtrl(*window, Qt::Key_S);
    // The list is ordered by date, so the 3rd comes before the 15th even though it was saved
    // later.
    QCOMPARE(
        lines(page->entryList()),
        (QStringList{shortDate(QDate(2024, 3, 3)) + QStringLiteral(" | ") + defaultTitleOf(QDate(2024, 3, 3)),
                     shortDate(kToday) + QStringLiteral(" | ") + defaultTitleOf(kToday)}));
}

// The Save command reloads the day from its row: what is shown is what was stored, in a
// document that belongs to the window like any other.
void TestDayEntry::saveShowsTheStoredBody()
{
    // Checks that the reload after Ctrl+S rebuilds the text from the stored row and leaves a live
    // document that takes typing.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    QTest::keyClicks(page->dayText(), QStringLiteral("Apples"));
    // A cursor at the document start turns the only paragraph into a disc bullet list.
    QTextCursor(page->dayText()->document()).createList(QTextListFormat::ListDisc);
    pressCtrl(*window, Qt::Key_S);

    QTextDocument* shown = page->dayText()->document();
    QCOMPARE(shapeOf(*shown).paragraphs, QStringList{QStringLiteral("Apples")});
    QCOMPARE(shapeOf(*shown).bullets, 1);
    // The reloaded document and all its children must live in the GUI thread, as a document built
    // elsewhere would not.
    QCOMPARE(shown->thread(), QApplication::instance()->thread());
    for (const QObject* child : shown->findChildren<QObject*>())
        QCOMPARE(child->thread(), QApplication::instance()->thread());
    // The caret sits at the start after the reload, so the typed text goes before "Apples".
    QTest::keyClicks(page->dayText(), QStringLiteral("Red "));
    QCOMPARE(shapeOf(*page->dayText()->document()).paragraphs, QStringList{QStringLiteral("Red Apples")});
    QVERIFY(page->unsaved());

    // Whatever the stored row holds after the write is what the reload shows.
    const QByteArray replaced = Scrambler::scramble("{\\rtf1\\ansi Changed in the file\\par}");
    // After any update of a row, the trigger overwrites its content with a fixed body; SQLite does
    // not run triggers recursively by default, so the trigger's own update does not fire it again.
    window->database().runStatement(
        QStringLiteral(
            "CREATE TRIGGER replace_body AFTER UPDATE ON t_diary BEGIN UPDATE t_diary SET content='") +
        QString::fromLatin1(replaced) + QStringLiteral("' WHERE id=NEW.id; END"));
    // The row now exists, so this save updates it and the trigger replaces the body before the
    // reload reads it.
    pressCtrl(*window, Qt::Key_S);
    QCOMPARE(shapeOf(*page->dayText()->document()).paragraphs,
             QStringList{QStringLiteral("Changed in the file")});
    QVERIFY(!page->unsaved());
}

// hadRow decides whether kToday had a stored body before editing, answerYes is the reply to the
// save question, byMonthButton changes the day through the next-month button instead of SetDay.
void TestDayEntry::changingDayAsksOnce_data()
{
    QTest::addColumn<bool>("hadRow");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("byMonthButton");
    QTest::newRow("new day, Yes") << false << true << false;
    QTest::newRow("new day, No") << false << false << false;
    QTest::newRow("stored day, Yes") << true << true << false;
    QTest::newRow("stored day, No") << true << false << false;
    QTest::newRow("next month button, Yes") << false << true << true;
}

// Whichever way the day changes, the save question must appear exactly once and the answer must
// decide what kToday's row holds.
void TestDayEntry::changingDayAsksOnce()
{
    QFETCH(bool, hadRow);
    QFETCH(bool, answerYes);
    QFETCH(bool, byMonthButton);
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    // LoadDay shows the planted row so the edit below changes a stored body.
    if (hadRow) {
        storeRow(*window, kToday, QStringLiteral("Stored"), "{\\rtf1 before}", ColorValue::WindowBackground);
        page->editor().LoadDay();
    }
    // Selecting everything first makes the typed text replace "before" instead of extending it.
    page->dayText()->selectAll();
    QTest::keyClicks(page->dayText(), QStringLiteral("changed"));

    // Queued before the change of day, since the question is asked while the day changes.
    Seam::answerNext(clickButton(answerYes ? QStringLiteral("btnYes") : QStringLiteral("btnNo")));
    FIND_CONTROL(QAbstractButton, nextMonth, page->calendarBar(), QStringLiteral("btnNextMonth"));
    // The month button keeps the day number, so 15 March becomes 15 April.
    if (byMonthButton)
        nextMonth->click();
    else
        page->calendarBar()->calendar()->SetDay(16);

    // A count of 1 shows the question is not asked again on the way to the new day, even when the
    // month changes as well.
    QCOMPARE(seenCount(QStringLiteral("Data been changed, but not yet saved. Do you want to save it now?")),
             1);
    // The new day has no row; its default title and the absence of a row show it was loaded fresh.
    const QDate shown = byMonthButton ? QDate(2024, 4, 15) : QDate(2024, 3, 16);
    QCOMPARE(page->calendarBar()->calendar()->Date(), shown);
    QCOMPARE(page->dayTitle()->toPlainText(), defaultTitleOf(shown));
    QVERIFY(!page->unsaved());
    QVERIFY(rowOf(*window, shown).atEnd());
    const RowSet old = rowOf(*window, kToday);
    // A row exists afterwards if one was stored before or if Yes saved the edit; with neither, No
    // leaves the table empty.
    QCOMPARE(old.rowCount(), hadRow || answerYes ? 1 : 0);
    if (!old.atEnd()) {
        const QString text = Rtf::plainText(Scrambler::unscramble(old.bytesOf(QStringLiteral("content"))));
        QCOMPARE(text, answerYes ? QStringLiteral("changed") : QStringLiteral("before"));
    }
}

// Each row is one kind of change that must enable saving, so that the later day change asks and
// stores it.
void TestDayEntry::everyKindOfEditCounts_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("typed in the text") << QStringLiteral("typed");
    QTest::newRow("pasted into the text") << QStringLiteral("pasted");
    QTest::newRow("input method commit") << QStringLiteral("input method");
    QTest::newRow("title typed, then a press in the text") << QStringLiteral("title");
    QTest::newRow("rating, then a press in the text") << QStringLiteral("rating");
    QTest::newRow("day colour") << QStringLiteral("colour");
}

// After the edit the Save button must be enabled, and a day change answered with Yes must write
// the row.
void TestDayEntry::everyKindOfEditCounts()
{
    QFETCH(QString, edit);
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    QTextEdit* text = page->dayText();
    // The branches cover typing, paste from the clipboard, an input method commit, a title edit, a
    // rating pick and a day colour.
    if (edit == QStringLiteral("typed")) {
        QTest::keyClicks(text, QStringLiteral("x"));
    } else if (edit == QStringLiteral("pasted")) {
        QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
        text->paste();
    } else if (edit == QStringLiteral("input method")) {
        // An input method commit arrives as a QInputMethodEvent, not as key presses, so it needs
        // its own check.
        text->setFocus();
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("日記"));
        QApplication::sendEvent(text, &event);
    } else if (edit == QStringLiteral("title")) {
        // For the title and rating cases the edit itself is followed by a click in the text, and
        // the asserts below check the flag after that click.
        page->dayTitle()->moveCursor(QTextCursor::End);
        QTest::keyClicks(page->dayTitle(), QStringLiteral("!"));
        QTest::mouseClick(text->viewport(), Qt::LeftButton);
    } else if (edit == QStringLiteral("rating")) {
        // setIndex alone does not notify anyone; the picked signal is emitted as a user pick would
        // emit it.
        page->attributesPanel()->setIndex(AttributesPanel::Weather, 2);
        emit page->attributesPanel()->picked(AttributesPanel::Weather);
        QTest::mouseClick(text->viewport(), Qt::LeftButton);
    } else if (edit == QStringLiteral("colour")) {
        // The colour dialog opened by Ctrl+G takes the queued yellow.
        Seam::answerNext(chooseColor(QColor(255, 255, 0)));
        pressCtrl(*window, Qt::Key_G);
        // Yellow 255,255,0 becomes 65535: the colour is packed with red in the lowest byte.
        QCOMPARE(page->editor().state().dayColor, 65535);
        QVERIFY(page->editor().state().dayColorChanged);
        QCOMPARE(text->palette().color(QPalette::Base), QColor(255, 255, 0));
    }
    QVERIFY(page->unsaved());
    FIND_CONTROL(QAbstractButton, save, page, QStringLiteral("btnSave"));
    QVERIFY(save->isEnabled());

    // Moving to the 1st asks about the unsaved day, and Yes stores kToday before the switch.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    page->calendarBar()->calendar()->SetDay(1);
    const RowSet row = rowOf(*window, kToday);
    QCOMPARE(row.rowCount(), 1);
    // The typed "!" was appended after the default title, so the stored title is the default plus
    // "!".
    if (edit == QStringLiteral("title"))
        QCOMPARE(row.textOf(QStringLiteral("title")), defaultTitleOf(kToday) + QStringLiteral("!"));
    if (edit == QStringLiteral("rating"))
        QCOMPARE(row.textOf(QStringLiteral("weather")), QStringLiteral("2"));
    if (edit == QStringLiteral("colour")) {
        QCOMPARE(row.textOf(QStringLiteral("daycolor")), QStringLiteral("65535"));
        TNewCal* calendar = page->calendarBar()->calendar();
        TDayAttribs looks;
        calendar->OnShowDate()(*calendar, kToday.day(), looks);
        QCOMPARE(looks.BackColor, 65535);
    }
}

// The same save question comes from closing the window and from logging out.
void TestDayEntry::closeAndLogoutSaveOnYes_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::newRow("close box") << true;
    QTest::newRow("logout") << false;
}

// Unsaved text must be stored when the user answers Yes to the question raised by closing or
// logging out.
void TestDayEntry::closeAndLogoutSaveOnYes()
{
    QFETCH(bool, byClose);
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    QTest::keyClicks(window->diaryPage()->dayText(), QStringLiteral("last words"));
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    // The close case first proves no row existed, so the row read afterwards can only come from
    // the close.
    if (byClose) {
        const RowSet before = rowOf(*window, kToday);
        QVERIFY(before.atEnd());
        // Closing also closes the database, so the file is reopened directly to read what was
        // written.
        window->close();
        QVERIFY(!window->databaseOpen());
        // DiaryDatabase::open reads the same diary.db the window used in the fixture's data
        // folder.
        auto database = DiaryDatabase::open(m_fixture->dataFolder() + QStringLiteral("diary.db"));
        const RowSet row = database->fetchRows(QStringLiteral("SELECT content FROM t_diary"));
        QCOMPARE(Rtf::plainText(Scrambler::unscramble(row.bytesOf(QStringLiteral("content")))),
                 QStringLiteral("last words"));
    } else {
        // After logging out the window keeps its database open, so rowOf can still read it.
        window->logout(false);
        const RowSet row = rowOf(*window, kToday);
        QCOMPARE(Rtf::plainText(Scrambler::unscramble(row.bytesOf(QStringLiteral("content")))),
                 QStringLiteral("last words"));
    }
}

// Deleting a day asks first; No keeps everything and Yes removes the row and clears the editor,
// after which a save inserts a fresh row.
void TestDayEntry::deleteThenSaveInsertsNewRow()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    QTest::keyClicks(page->dayText(), QStringLiteral("first"));
    pressCtrl(*window, Qt::Key_S);
    const qint64 firstId = page->editor().state().entryId;

    // The first Ctrl+D is refused, so the row and the shown text stay.
    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    pressCtrl(*window, Qt::Key_D);
    QCOMPARE(rowOf(*window, kToday).rowCount(), 1);
    QCOMPARE(page->dayText()->toPlainText(), QStringLiteral("first"));

    // seenCount below expects 2 because both Ctrl+D presses ask the same question.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    pressCtrl(*window, Qt::Key_D);
    QCOMPARE(seenCount(QStringLiteral("Are you sure?")), 2);
    QVERIFY(rowOf(*window, kToday).atEnd());
    QVERIFY(page->dayText()->toPlainText().isEmpty());
    // After the delete even the title is empty; the default title is not put back.
    QVERIFY(page->dayTitle()->toPlainText().isEmpty());
    QCOMPARE(page->editor().state().entryId, 0);
    TNewCal* calendar = page->calendarBar()->calendar();
    TDayAttribs looks;
    calendar->OnShowDate()(*calendar, kToday.day(), looks);
    QVERIFY(!(looks.FontStyle & fsBold));

    QTest::keyClicks(page->dayText(), QStringLiteral("second"));
    pressCtrl(*window, Qt::Key_S);
    const RowSet row = rowOf(*window, kToday);
    QCOMPARE(row.rowCount(), 1);
    QCOMPARE(Rtf::plainText(Scrambler::unscramble(row.bytesOf(QStringLiteral("content")))),
             QStringLiteral("second"));
    // SQLite may hand the deleted key out again, so the new id is only known to be at least the
    // old one.
    QVERIFY(page->editor().state().entryId >= firstId);
}

// SQLite hands the key of a deleted last row to the next insert: a favourite left behind
// would then name the new entry.
void TestDayEntry::deletingTakesTheFavouriteAlong()
{
    // The favourite must go with the deleted day, so no bookmark can refer to a key SQLite reuses.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    FIND_CONTROL(QAbstractButton, add, page, QStringLiteral("btnAddToFavourites"));
    FIND_CONTROL(QAbstractButton, remove, page, QStringLiteral("btnDelete"));
    // The confirmation after adding a favourite is answered with OK.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    add->click();
    // Adding a favourite to an untouched day stores the day first, so entryId now names a real
    // row.
    const qint64 id = page->editor().state().entryId;
    QCOMPARE(page->bookmarks()->count(), 1);

    // The delete button asks for confirmation before removing the day.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    remove->click();
    QCOMPARE(page->bookmarks()->count(), 0);
    // The bookmark row is gone from the database itself, not only from the list on screen.
    QVERIFY(window->database().fetchRows(Statements::bookmarkById(id)).atEnd());

    // The 20th has no row, so the next save inserts.
    page->calendarBar()->calendar()->SetDay(20);
    QTest::keyClicks(page->dayText(), QStringLiteral("a new day"));
    pressCtrl(*window, Qt::Key_S);
    // The reused key is what makes a leftover bookmark dangerous; the test relies on getting it.
    QCOMPARE(page->editor().state().entryId, id); // the key came back
    // Refilling from the database shows that no bookmark with that key survived.
    page->entryLists().FillFavourites();
    QCOMPARE(page->bookmarks()->count(), 0);
}

// Adding a favourite on an untouched day, adding it twice, opening it from another month and
// removing it again.
void TestDayEntry::favouritesAddOpenRemove()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    FIND_CONTROL(QAbstractButton, add, page, QStringLiteral("btnAddToFavourites"));
    TNewCal* calendar = page->calendarBar()->calendar();
    // The 31st is chosen because April has no such day, which the jump back below has to cope
    // with.
    calendar->SetDay(31);

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    // The stored row has the default title, which is also what the favourites list shows.
    add->click(); // the untouched day is stored first, with its default title
    QCOMPARE(seenCount(QStringLiteral("This day was successfully added to your favourites.")), 1);
    const QString title = defaultTitleOf(QDate(2024, 3, 31));
    QCOMPARE(rowOf(*window, QDate(2024, 3, 31)).textOf(QStringLiteral("title")), title);
    QCOMPARE(lines(page->bookmarks()), QStringList{title});
    QCOMPARE(lines(page->entryList()).size(), 1);

    // A second add must not insert a second bookmark; only the message changes.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    add->click();
    QCOMPARE(seenCount(QStringLiteral("The entry was already assigned to your favourites.")), 1);
    // The count over the whole table, not just the list, shows there is still one bookmark.
    QCOMPARE(window->database()
                 .fetchRows(QStringLiteral("SELECT count(*) AS num FROM t_bookmarks"))
                 .textOf(QStringLiteral("num")),
             QStringLiteral("1"));

    // From 30 April the favourite of 31 March is reached without an impossible date.
    page->calendarBar()->MoveCalendar(CalendarMove::NextMonth);
    // The month move lands on a valid April day; SetDay(30) then picks the day to edit.
    calendar->SetDay(30);
    QTest::keyClicks(page->dayText(), QStringLiteral("April thoughts"));
    // The typed April day is not saved yet, so April's list is still empty.
    QCOMPARE(lines(page->entryList()).size(), 0);
    // Opening the favourite changes the day, so the save question comes first; Yes stores 30
    // April.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    // Index 1 of listTabs is the favourites tab; the list must be on screen for the click to reach
    // its item.
    page->listTabs()->setCurrentIndex(1);
    QListWidget* favourites = page->bookmarks();
    const QRect line = favourites->visualItemRect(favourites->item(0));
    // Clicks the middle of the first item, as a user would.
    QTest::mouseClick(favourites->viewport(), Qt::LeftButton, {}, line.center());

    QCOMPARE(seenCount(QStringLiteral("Data been changed, but not yet saved. Do you want to save it now?")),
             1);
    QCOMPARE(rowOf(*window, QDate(2024, 4, 30)).rowCount(), 1);
    // The calendar moved back to 31 March, the navigation month followed, and March's list is
    // shown again.
    QCOMPARE(calendar->Date(), QDate(2024, 3, 31));
    QCOMPARE(page->dayTitle()->toPlainText(), title);
    QCOMPARE(page->calendarBar()->navMonth(), 3);
    QCOMPARE(lines(page->entryList()).size(), 1);
    TDayAttribs looks;
    calendar->OnShowDate()(*calendar, 31, looks);
    QVERIFY(looks.FontStyle & fsBold);

    // Removing a favourite asks first; Yes removes only the bookmark.
    FIND_CONTROL(QAbstractButton, removeFavourite, page, QStringLiteral("btnDelBookmark"));
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    removeFavourite->click();
    QCOMPARE(page->bookmarks()->count(), 0);
    // The diary row of 31 March stays after the bookmark goes.
    QCOMPARE(rowOf(*window, QDate(2024, 3, 31)).rowCount(), 1);
}

// Each row is a stored title and daycolor, with the title and colour the editor must show for
// them.
void TestDayEntry::storedRowsShowAsStored_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("color");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<qint32>("shownColor");
    // The editor's default day colour, which rows 0 and the system colour fall back to.
    const qint32 base = ColorValue::WindowBackground;
    QTest::newRow("empty title") << QString() << qint64(base) << defaultTitleOf(kToday) << base;
    // A stored 0 counts as no colour and shows the default.
    QTest::newRow("colour 0 is no colour")
        << QStringLiteral("Black") << qint64(0) << QStringLiteral("Black") << base;
    // A negative value like this one is also shown as the default instead of being taken as a
    // colour of the day.
    QTest::newRow("system colour") << QStringLiteral("Sys") << qint64(-16777201) << QStringLiteral("Sys")
                                   << base;
    // 1 is a real colour and is shown as stored, so only 0 is treated as no colour.
    QTest::newRow("colour 1") << QStringLiteral("Dark") << qint64(1) << QStringLiteral("Dark") << 1;
    QTest::newRow("yellow") << QStringLiteral("Sun") << qint64(65535) << QStringLiteral("Sun") << 65535;
}

// A planted row must be shown with its title or the default, its body and the resulting day
// colour, without marking the day unsaved.
void TestDayEntry::storedRowsShowAsStored()
{
    QFETCH(QString, title);
    QFETCH(qint64, color);
    QFETCH(QString, shownTitle);
    QFETCH(qint32, shownColor);
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    // storeRow puts the row behind the editor; LoadDay shows it.
    storeRow(*window, kToday, title, "{\\rtf1\\ansi stored}", color);
    page->editor().LoadDay();
    QCOMPARE(page->dayTitle()->toPlainText(), shownTitle);
    QCOMPARE(page->dayText()->toPlainText(), QStringLiteral("stored"));
    QCOMPARE(page->editor().state().dayColor, shownColor);
    // The text's background comes from the same value as dayColor, converted through
    // ColorValue::toColor.
    QCOMPARE(page->dayText()->palette().color(QPalette::Base), ColorValue::toColor(shownColor));
    QVERIFY(!page->unsaved());
    QCOMPARE(rowOf(*window, kToday).textOf(QStringLiteral("title")),
             title); // the default title waits for a save
}

// Characters that the title column cannot hold are refused as typed, and only the first line of
// the title is stored; the body keeps any character.
void TestDayEntry::titleRefusesWhatCannotBeStored()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    page->dayTitle()->selectAll();
    // typeCharacters sends text character by character; "Ω" is refused and "5 €" is kept.
    typeCharacters(page->dayTitle(), QStringLiteral("Ω5 €"));
    QCOMPARE(page->dayTitle()->toPlainText(), QStringLiteral("5 €"));
    // A second line is added without typing, to show that the save keeps only the first.
    page->dayTitle()->appendPlainText(QStringLiteral("second line"));
    // The body takes the same characters the title refused.
    typeCharacters(page->dayText(), QStringLiteral("Ω and €"));
    pressCtrl(*window, Qt::Key_S);

    const RowSet row = rowOf(*window, kToday);
    QCOMPARE(row.textOf(QStringLiteral("titlebytes")),
             QStringLiteral("352080")); // "5 €" in Windows-1252, first line only
    QCOMPARE(page->dayTitle()->toPlainText(), QStringLiteral("5 €"));
    QCOMPARE(page->dayText()->toPlainText(), QStringLiteral("Ω and €"));
}

// A dropped RTF file becomes the day's text with its formatting, but is counted as a change only
// once the text is pressed.
void TestDayEntry::droppedRtfFileBecomesTheText()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    // The file is written into the fixture's data folder before it is dropped.
    const QString path = writeFile(m_fixture->environment().dataFolder() + QStringLiteral("note.rtf"),
                                   "{\\rtf1\\ansi plain \\b strong\\b0 }");
    DiaryPage* page = window->diaryPage();
    // dropFilesOn delivers the file URL as a drag and drop would.
    dropFilesOn(page->dayText(), {QUrl::fromLocalFile(path)});
    QCOMPARE(page->dayText()->toPlainText(), QStringLiteral("plain strong"));
    QCOMPARE(shapeOf(*page->dayText()->document()).boldRuns, QStringList{QStringLiteral("strong")});
    // The drop alone leaves the flag clear; the click below is what sets it, as with title and
    // rating edits.
    QVERIFY(!page->unsaved());
    QTest::mouseClick(page->dayText()->viewport(), Qt::LeftButton);
    QVERIFY(page->unsaved()); // the text differs from the stored day
}

// Calendar options decide the first day of the week, week numbers and which side of the text the
// calendar column sits on, both at start and when changed later.
void TestDayEntry::optionsDriveTheCalendarColumn()
{
    // With these three settings the asserts below expect Monday as first day, week numbers shown
    // and the column to the right of the text.
    m_fixture->writeSetting(QStringLiteral("Calendar"), QStringLiteral("First day of week"),
                            QStringLiteral("1"));
    m_fixture->writeSetting(QStringLiteral("General"), QStringLiteral("Option3"), QStringLiteral("1"));
    m_fixture->writeSetting(QStringLiteral("Management bar"), QStringLiteral("Position"),
                            QStringLiteral("1"));
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    DiaryPage* page = window->diaryPage();
    TNewCal* calendar = page->calendarBar()->calendar();
    QCOMPARE(calendar->StartOfWeek(), 1);
    QVERIFY(calendar->ShowWeekNumber());
    FIND_CONTROL(QWidget, column, page, QStringLiteral("pnlCalendar"));
    // The column's left edge lies beyond the text's top-left corner in page coordinates, so it
    // sits right of the text.
    QVERIFY(column->geometry().left() > page->dayText()->mapTo(page, QPoint(0, 0)).x());

    // Changing preferences at run time must move the column and restart the week without a new
    // login.
    window->preferences().setManagementBarPosition(OptionsPage::Left);
    window->preferences().setFirstDayOfWeek(0);
    QCOMPARE(calendar->StartOfWeek(), 0);
    // The layout is applied through events, so they are processed before geometry is read.
    QApplication::processEvents();
    QVERIFY(column->geometry().right() < page->dayText()->mapTo(page, QPoint(0, 0)).x());
}

// A file written by an older installation must open with its titles, formatting, bullets, picture,
// ratings and colours, and a save must leave its other columns as they are.
void TestDayEntry::oldDatabaseOpensAsWritten()
{
    // The clock is pinned to the old entry's day so the login lands on it.
    const QDate written(2009, 12, 24);
    Clock::setFixedToday(written);
    {
        // The block closes the old database before the window opens the same file.
        OldDatabase old(m_fixture->dataFolder() + QStringLiteral("diary.db"));
        // The title is Windows-1252 bytes; the decoded form is what the title assert below
        // expects.
        old.addEntry(DaySerial::fromDate(written),
                     "Gr\xfc\xdf"
                     "e vom M\xe4rchensee \x96 5 \x80",
                     richEditBody(), 2, 1, 3, 65535);
        // An empty title and body, used at the end to check the default title.
        old.addEntry(DaySerial::fromDate(written.addDays(1)), "", "", 0, 0, 0, ColorValue::WindowBackground);
    }
    MainWindow* window = m_fixture->startShown();
    // The old scrambled password must still log in.
    m_fixture->login(QStringLiteral("Opa"), QStringLiteral("alt"));
    DiaryPage* page = window->diaryPage();

    // The raw title bytes are read as Windows-1252.
    QCOMPARE(page->dayTitle()->toPlainText(), QStringLiteral("Grüße vom Märchensee – 5 €"));
    const Shape shown = shapeOf(*page->dayText()->document());
    QCOMPARE(shown.paragraphs.value(0), QStringLiteral("Grüße vom Märchensee € 5"));
    QCOMPARE(shown.paragraphs.value(1), QStringLiteral("Erster Punkt"));
    QCOMPARE(shown.paragraphs.value(2), QStringLiteral("Zweiter Punkt"));
    QCOMPARE(shown.boldRuns, QStringList{QStringLiteral("Märchensee")});
    QCOMPARE(shown.bullets, 2);
    QCOMPARE(shown.pictures, 1);
    QCOMPARE(page->attributesPanel()->index(AttributesPanel::Mood), 2);
    QCOMPARE(page->attributesPanel()->index(AttributesPanel::Weather), 1);
    QCOMPARE(page->attributesPanel()->index(AttributesPanel::Health), 3);
    // 65535 stored as daycolor shows as yellow, the same packing the colour dialog produces.
    QCOMPARE(page->dayText()->palette().color(QPalette::Base), QColor(255, 255, 0));
    QVERIFY(!page->unsaved());

    // Every column except content; the title as hex so its bytes, not its decoded text, are
    // compared.
    const QString columns =
        QStringLiteral("SELECT id, date, hex(title) AS title, userid, mood, weather, health, daycolor, "
                       "typeof(daycolor) AS colortype FROM t_diary ORDER BY id");
    // Collects each value of each row in id order, so any changed value, type or extra row shows
    // up as a difference.
    const auto snapshot = [&] {
        RowSet rows = window->database().fetchRows(columns);
        QStringList values;
        for (; !rows.atEnd(); rows.moveNext())
            for (const RowSet::Column& column : rows.columns())
                values << rows.textOf(column.name);
        return values;
    };
    const QStringList before = snapshot();
    // Saving the old day must not change its title bytes, ratings, colour or colour storage class.
    pressCtrl(*window, Qt::Key_S);
    QCOMPARE(snapshot(), before);

    const RowSet row = rowOf(*window, written);
    const QByteArray rewritten = Scrambler::unscramble(row.bytesOf(QStringLiteral("content")));
    // The picture is written back with the same DIB bytes it was read with.
    QVERIFY(rewritten.contains(tinyDibHex()));
    QTextDocument reread;
    Rtf::read(rewritten, reread);
    const Shape again = shapeOf(reread);
    QCOMPARE(again.paragraphs, shown.paragraphs);
    QCOMPARE(again.boldRuns, shown.boldRuns);
    QCOMPARE(again.bullets, shown.bullets);
    QCOMPARE(again.pictures, shown.pictures);

    // The day with an empty title and body shows the default title and an empty text.
    page->calendarBar()->calendar()->SetDay(25);
    QCOMPARE(page->dayTitle()->toPlainText(), defaultTitleOf(written.addDays(1)));
    QVERIFY(page->dayText()->toPlainText().isEmpty());
}

// Sets up a day whose stored body cannot be unscrambled, then logs in on it.
MainWindow* TestDayEntry::loginOnDamagedDay()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    // Logged out, the row is written without the editor ever holding the day.
    window->logout(false);
    // The body is the plain text "abc", not the scrambled form that storeRow would produce.
    window->database().runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(kToday)), BoundValue::text(QStringLiteral("Day")),
         BoundValue::text(QStringLiteral("abc")), BoundValue::integer(window->session().userId()),
         BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0)});
    Seam::answerNext(clickButton(QStringLiteral("btnOK"))); // the body cannot be read
    // The login shows kToday, reads the bad body and raises the message the queued OK answers.
    m_fixture->login(kUser, kPassword);
    return window;
}

// The login completes on such a day; only the day's body is left out, and kept.
void TestDayEntry::damagedBodyIsNotOverwrittenWithoutWriting()
{
    // An unreadable body must be reported once, left off the screen and never overwritten unless
    // the user writes new text.
    MainWindow* window = loginOnDamagedDay();
    DiaryPage* page = window->diaryPage();
    // The message is the BodyUnreadable text with its placeholder filled with the error reported
    // for the body.
    QCOMPARE(seenCount(FillPlaceholder(Message(QStringLiteral("BodyUnreadable")),
                                       QStringLiteral("base64: Incorrect string format"))),
             1);
    QCOMPARE(page->dayTitle()->toPlainText(), QStringLiteral("Day"));
    QVERIFY(page->dayText()->toPlainText().isEmpty());
    // Read-only keeps the empty text from being mistaken for the day's body.
    QVERIFY(page->dayText()->isReadOnly());

    // Save, a click in the text and a month change are each a chance to write; none may touch the
    // row.
    pressCtrl(*window, Qt::Key_S);
    QTest::mouseClick(page->dayText()->viewport(), Qt::LeftButton);
    window->diaryPage()->calendarBar()->MoveCalendar(CalendarMove::NextMonth);

    // Still the original bytes.
    QCOMPARE(rowOf(*window, kToday).textOf(QStringLiteral("content")), QStringLiteral("abc"));
    QCOMPARE(seenCount(Message(QStringLiteral("DataNotSaved"))), 0);
}

// Writing new text over an unreadable body must first copy the old body to a file only the owner
// can read, then store the new text.
void TestDayEntry::writingOverADamagedBodyKeepsItInAFile()
{
    MainWindow* window = loginOnDamagedDay();
    QTextEdit* body = window->diaryPage()->dayText();
    body->setFocus();
    // The typing counts as a change even though the text was read-only after the load.
    QTest::keyClicks(body, QStringLiteral("A new start"));
    QVERIFY(window->diaryPage()->unsaved());
    Seam::answerNext(clickButton(QStringLiteral("btnOK"))); // where the old text was kept

    pressCtrl(*window, Qt::Key_S);

    // The kept file is named after the day in ISO date form, in the data folder.
    const QString kept = m_fixture->dataFolder() + QStringLiteral("Unreadable day 2024-03-15.txt");
    QCOMPARE(seenCount(FillPlaceholder(Message(QStringLiteral("BodyKept")), kept)), 1);
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("abc"));
    // Neither group nor others may read the kept body.
    QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    const RowSet row = rowOf(*window, kToday);
    QCOMPARE(row.rowCount(), 1);
    QTextDocument stored;
    Rtf::read(Scrambler::unscramble(row.bytesOf(QStringLiteral("content"))), stored);
    QCOMPARE(stored.toPlainText(), QStringLiteral("A new start"));
    // Once the new text is stored the day is editable again.
    QVERIFY(!body->isReadOnly());
}

// A second copy of the program stored the day after this one loaded it.
void TestDayEntry::rowStoredMeanwhileIsUpdatedNotDoubled()
{
    // A row stored for the day after the editor loaded it must be updated by the next save, not
    // joined by a second row.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    // Planted after the login, so the editor still believes the day has no row.
    storeRow(*window, kToday, QStringLiteral("Other copy"), "{\\rtf1 theirs}", 0);
    QTextEdit* body = window->diaryPage()->dayText();
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("mine"));

    // Without knowing of the row, the editor would insert; the single row below shows it updated
    // instead.
    pressCtrl(*window, Qt::Key_S);

    const RowSet row = rowOf(*window, kToday);
    QCOMPARE(row.rowCount(), 1);
    QTextDocument stored;
    Rtf::read(Scrambler::unscramble(row.bytesOf(QStringLiteral("content"))), stored);
    QCOMPARE(stored.toPlainText(), QStringLiteral("mine"));
}

// Shown in pieces so that it lays out quickly; stored as the one paragraph it is.
void TestDayEntry::veryLongWordIsShownAndStoredWhole()
{
    // A 60000-character word is split into lines for display, yet stored as one paragraph.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    // One word without spaces, the worst case for line layout.
    const QString word(60000, QLatin1Char('w'));
    storeRow(*window, kToday, QStringLiteral("Long"), "{\\rtf1\\ansi " + word.toLatin1() + "\\par second}",
             0);
    window->diaryPage()->editor().LoadDay();
    QTextEdit* body = window->diaryPage()->dayText();
    QVERIFY(!window->diaryPage()->unsaved());
    // Removing the line breaks added for display must give back the word followed by the second
    // paragraph.
    QCOMPARE(body->toPlainText().remove(QLatin1Char('\n')), word + QStringLiteral("second"));

    body->setFocus();
    // The "!" goes after "second", at the very end.
    body->moveCursor(QTextCursor::End);
    QTest::keyClicks(body, QStringLiteral("!"));
    pressCtrl(*window, Qt::Key_S);

    QTextDocument stored;
    Rtf::read(Scrambler::unscramble(rowOf(*window, kToday).bytesOf(QStringLiteral("content"))), stored);
    // Exactly one line break, the one between the paragraphs, so the display splits were not
    // stored.
    QCOMPARE(stored.toPlainText(), word + QStringLiteral("\nsecond!"));
}

// Too large to lay out in reasonable time: kept as stored, like an unreadable body.
void TestDayEntry::bodyTooLargeToShowIsKept()
{
    // A body too large to show is left off the screen with a message and stored back byte for
    // byte.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    // The constant's worth of x plus 8 wrapper bytes, so the body is just above
    // DayEditor::MaxShownBodyBytes.
    const QByteArray rtf = "{\\rtf1 " + QByteArray(DayEditor::MaxShownBodyBytes, 'x') + "}";
    storeRow(*window, kToday, QStringLiteral("Huge"), rtf, 0);
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    // The load raises the BodyTooLarge message answered by the queued OK.
    window->diaryPage()->editor().LoadDay();
    QCOMPARE(seenCount(Message(QStringLiteral("BodyTooLarge"))), 1);
    QVERIFY(window->diaryPage()->dayText()->toPlainText().isEmpty());

    pressCtrl(*window, Qt::Key_S);
    // Saving leaves the stored body identical; nothing shorter or empty replaces it.
    QCOMPARE(Scrambler::unscramble(rowOf(*window, kToday).bytesOf(QStringLiteral("content"))), rtf);
}

namespace {

// One row of more cells than the editor lays out as a table: c0, c1, ...
QByteArray tooWideRow()
{
    // One cell more than Rtf::ShownTableLimits.cellsInRow; with a limit of 2 this makes cells c0,
    // c1, c2.
    const qsizetype cells = Rtf::ShownTableLimits.cellsInRow + 1;
    QByteArray rtf = "{\\rtf1\\ansi before\\par\\trowd";
    for (qsizetype cell = 0; cell < cells; ++cell)
        rtf += "\\cellx" + QByteArray::number(100 * (cell + 1));
    for (qsizetype cell = 0; cell < cells; ++cell)
        rtf += "\\intbl c" + QByteArray::number(cell) + "\\cell ";
    return rtf + "\\row\\pard after\\par}";
}

QString tooWideRowAsText()
{
    QStringList cells;
    // Inclusive bound, so this makes the same cellsInRow plus one labels as tooWideRow, joined by
    // tabs as the editor shows a row turned into text.
    for (qsizetype cell = 0; cell <= Rtf::ShownTableLimits.cellsInRow; ++cell)
        cells.append(QStringLiteral("c") + QString::number(cell));
    return cells.join(QLatin1Char('\t'));
}

bool holdsTable(const QTextDocument& document)
{
    // Only direct children of the root frame are checked, which is where a table in the body would
    // sit.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (qobject_cast<QTextTable*>(frame))
            return true;
    return false;
}

} // namespace

// Shown as text and read-only; the stored day stays as it is while nothing new is written.
void TestDayEntry::tableTooLargeIsShownAsTextAndKept()
{
    // A stored body whose table is too wide is shown as tab-separated text, read-only, and the row
    // stays untouched as long as nothing is typed.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    storeRow(*window, kToday, QStringLiteral("Wide"), tooWideRow(), 0);
    // The scrambled bytes as stored, for a byte-exact comparison at the end.
    const QByteArray stored = rowOf(*window, kToday).bytesOf(QStringLiteral("content"));
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    window->diaryPage()->editor().LoadDay();
    QCOMPARE(seenCount(Message(QStringLiteral("BodyTableAsText"))), 1);
    QTextEdit* body = window->diaryPage()->dayText();
    QVERIFY(body->isReadOnly());
    // The row must not be built as a table in the document.
    QVERIFY(!holdsTable(*body->document()));
    QCOMPARE(body->toPlainText(),
             QStringLiteral("before\n") + tooWideRowAsText() + QStringLiteral("\nafter"));

    // Save, a click, a month change and a short wait for deferred work, none of which may write.
    pressCtrl(*window, Qt::Key_S);
    QTest::mouseClick(body->viewport(), Qt::LeftButton);
    window->diaryPage()->calendarBar()->MoveCalendar(CalendarMove::NextMonth);
    QTest::qWait(50);

    // Compares the raw column, so even a rewrite with equal text would fail.
    QCOMPARE(rowOf(*window, kToday).bytesOf(QStringLiteral("content")), stored);
    QCOMPARE(seenCount(Message(QStringLiteral("DataNotSaved"))), 0);
}

// Typing over a body shown as text must keep the stored body in a file and then store the edited
// text.
void TestDayEntry::writingOverATableShownAsTextKeepsItInAFile()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    storeRow(*window, kToday, QStringLiteral("Wide"), tooWideRow(), 0);
    // The raw column value, which the kept file must match byte for byte.
    const QByteArray stored = rowOf(*window, kToday).bytesOf(QStringLiteral("content"));
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    window->diaryPage()->editor().LoadDay();
    QTextEdit* body = window->diaryPage()->dayText();
    body->setFocus();
    body->moveCursor(QTextCursor::End);
    QTest::keyClicks(body, QStringLiteral(" new"));
    QVERIFY(window->diaryPage()->unsaved());
    Seam::answerNext(clickButton(QStringLiteral("btnOK"))); // where the stored text was kept

    pressCtrl(*window, Qt::Key_S);

    const QString kept = m_fixture->dataFolder() + QStringLiteral("Unreadable day 2024-03-15.txt");
    QCOMPARE(seenCount(FillPlaceholder(Message(QStringLiteral("BodyKept")), kept)), 1);
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the column as stored, in its scrambled form.
    QCOMPARE(file.readAll(), stored);
    QTextDocument saved;
    Rtf::read(Scrambler::unscramble(rowOf(*window, kToday).bytesOf(QStringLiteral("content"))), saved);
    // The edited text is stored as plain lines; the table is not rebuilt.
    QCOMPARE(saved.toPlainText(),
             QStringLiteral("before\n") + tooWideRowAsText() + QStringLiteral("\nafter new"));
}

// The editor never builds the table: it arrives as text, and the user is told.
void TestDayEntry::pastedTableTooLargeArrivesAsText()
{
    // Pasting RTF with a table too wide must insert text instead of a table and tell the user.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    QTextEdit* body = window->diaryPage()->dayText();
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("Pasted:"));
    // setMimeData hands the object to the clipboard, which then owns and deletes it.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), tooWideRow());
    QApplication::clipboard()->setMimeData(data);
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));

    pressCtrl(*window, Qt::Key_V);

    QCOMPARE(seenCount(Message(QStringLiteral("PasteTableAsText"))), 1);
    QVERIFY(!holdsTable(*body->document()));
    // The paste adds a trailing paragraph break after "after".
    QCOMPARE(body->toPlainText(),
             QStringLiteral("Pasted:before\n") + tooWideRowAsText() + QStringLiteral("\nafter\n"));
    // Unlike a loaded body, a pasted table does not make the text read-only.
    QVERIFY(!body->isReadOnly());
    QVERIFY(window->diaryPage()->unsaved());
}

QTEST_MAIN(TestDayEntry)
// A day with bold text, a web address (marked as a link after the load has returned) and a
// picture, as the user reaches it: nothing was changed, so nothing may be offered for saving,
// also once the window has run its deferred work.
void TestDayEntry::shownDayStaysSavedOnceEventsRun_data()
{
    // The stored day is reached by a login, by a save after typing, or by leaving and coming back
    // through the calendar.
    QTest::addColumn<QString>("way");
    QTest::newRow("login") << QStringLiteral("login");
    QTest::newRow("Ctrl+S after typing") << QStringLiteral("save");
    QTest::newRow("another day and back") << QStringLiteral("calendar");
}

// The bold run, the link found in the text and the picture must not count as edits, whichever way
// the day is reached.
void TestDayEntry::shownDayStaysSavedOnceEventsRun()
{
    QFETCH(QString, way);
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    // An 8 by 8 red PNG as hex for a pngblip picture group.
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(dot.save(&buffer, "PNG"));
    // Bold text, a web address and a picture in one paragraph.
    const QByteArray rtf = "{\\rtf1\\ansi {\\b Bold} see https://example.org/diary and "
                           "{\\pict\\pngblip\\picw8\\pich8 " +
                           png.toHex() + "}\\par}";
    // Both days hold the same body, so the move to the 16th below shows a stored day as well.
    storeRow(*window, kToday, QStringLiteral("Stored day"), rtf, ColorValue::WindowBackground);
    storeRow(*window, kToday.addDays(1), QStringLiteral("Next day"), rtf, ColorValue::WindowBackground);
    // For "login" the window is started again and the day is reached through a login before the
    // steps below.
    if (way == QStringLiteral("login")) {
        window = m_fixture->startShown();
        m_fixture->login(kUser, kPassword);
    }
    DiaryPage* page = window->diaryPage();
    FIND_CONTROL(QAbstractButton, save, page, QStringLiteral("btnSave"));
    TNewCal* calendar = page->calendarBar()->calendar();

    // The save way types so that Ctrl+S has something to save; the reload after it must leave the
    // day clean.
    if (way == QStringLiteral("save")) {
        page->editor().LoadDay();
        page->dayText()->setFocus();
        page->dayText()->moveCursor(QTextCursor::End);
        QTest::keyClicks(page->dayText(), QStringLiteral(" more"));
        QVERIFY(save->isEnabled());
        pressCtrl(*window, Qt::Key_S);
    } else {
        page->editor().LoadDay();
        // The short wait lets the 16th finish loading before the return to the 15th.
        calendar->SetDay(16);
        QTest::qWait(50);
        calendar->SetDay(15);
    }
    QTest::qWait(100); // the link marker and any other deferred work of the load

    QCOMPARE(page->dayTitle()->toPlainText(), QStringLiteral("Stored day"));
    QVERIFY(page->dayText()->toPlainText().contains(QStringLiteral("https://example.org/diary")));
    // The second argument is the message shown if the check fails.
    QVERIFY2(!page->unsaved(), "a day just shown counts as changed");
    QVERIFY(!save->isEnabled());
    // Clicking into the title and the text to read them, or to place the caret, changes nothing.
    QTest::mouseClick(page->dayTitle()->viewport(), Qt::LeftButton);
    // Clicks in both fields must not set the flag the way a click after a real edit does.
    QTest::mouseClick(page->dayText()->viewport(), Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    // Clearing the dialog log makes the empty check below cover only the next day change.
    Seam::clearLog();
    calendar->SetDay(16); // nothing to ask about
    QTest::qWait(50);
    QVERIFY(Seam::seenDialogs().isEmpty());
    QCOMPARE(page->dayTitle()->toPlainText(), QStringLiteral("Next day"));
    QVERIFY(!page->unsaved());
}

// The editor options' text field colour is the background of days without a colour of their
// own; it is only shown, such a day still stores the window background.
void TestDayEntry::textFieldColourShowsOnUncolouredDays()
{
    // Stored with red in the lowest byte, like the day colours; toColor gives the pale yellow.
    const qint32 paleYellow = 0x00C0FFFF;
    m_fixture->writeSetting(QStringLiteral("Textfield"), QStringLiteral("Default color"),
                            QString::number(paleYellow));
    MainWindow* window = m_fixture->startShown();
    m_fixture->createPlainAccountAndLogin(kUser, kPassword);
    // Tomorrow gets a colour of its own, 0x00FF0000, shown as blue.
    storeRow(*window, kToday.addDays(1), QStringLiteral("Blue day"), "{\\rtf1 blue}", 0x00FF0000);
    DiaryPage* page = window->diaryPage();
    // Today has no row, so the text field colour from the settings is shown.
    QCOMPARE(page->dayText()->palette().color(QPalette::Base), ColorValue::toColor(paleYellow));

    // A day with its own colour shows that colour, and the return to the 15th shows the text field
    // colour again.
    page->calendarBar()->calendar()->SetDay(16);
    QCOMPARE(page->dayText()->palette().color(QPalette::Base), QColor(Qt::blue));
    page->calendarBar()->calendar()->SetDay(15);
    QCOMPARE(page->dayText()->palette().color(QPalette::Base), ColorValue::toColor(paleYellow));

    QTest::keyClicks(page->dayText(), QStringLiteral("Hello"));
    pressCtrl(*window, Qt::Key_S);
    // The saved row still holds the window background, not the text field colour shown on screen.
    QCOMPARE(rowOf(*window, kToday).textOf(QStringLiteral("daycolor")).toLongLong(),
             qint64(ColorValue::WindowBackground));
}

#include "tst_dayentry.moc"
