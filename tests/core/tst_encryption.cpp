/*
 * Tests per-account encryption of diary rows, pictures and drafts through Accounts, DiaryDatabase
 * and DraftFile. Rows are written with the same statements the storage layer offers. The raw
 * database file, its journals, backups and copies are then searched for every encoded form of
 * known words. Other tests show that a wrong password, another account or a moved row opens
 * nothing, and that damage stays in its own day. Password change, recovery codes and turning
 * encryption off are shown to keep or restore the stored rows exactly. For each test, init() opens
 * a fresh database with one account whose password is Password. One test reruns this binary as a
 * child that is killed mid-conversion.
 */
#include "accounts/Accounts.h"
#include "common/AppError.h"
#include "common/Cp1252.h"
#include "common/DaySerial.h"
#include "search/TextSearch.h"
#include "storage/AccountKeys.h"
#include "storage/DiaryDatabase.h"
#include "storage/DraftFile.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace TestSupport;

namespace {

// Day serial of the first written day; other days are placed at offsets from it.
constexpr qint64 FirstDay = 46000;
const QString Password = QStringLiteral("correct horse");
// Words unlikely to appear by chance in a database file, so finding any encoded form of them in
// the raw bytes counts as a leak.
const QString Secret = QStringLiteral("Zebrafinch");
const QString SecretTitle = QStringLiteral("Übermut im Quittengarten");
const QByteArray PictureBytes = QByteArrayLiteral("\xFF\xD8\xFF\xE0 a small picture Kumquatbild \xFF\xD9");
const QString PictureTitle = QStringLiteral("Kumquattitel");

// The body encodes the word in the stored code page, the form in which a plain row holds it.
QByteArray bodyWith(const QString& word)
{
    return QByteArrayLiteral("{\\rtf1\\ansi A day with ") + Cp1252::encode(word) +
           QByteArrayLiteral(" in it.\\par}");
}

// Inserts a row the way the application does, with the body scrambled before binding. The values
// follow the statement's column order: day, title, content, owner, mood, weather, health and
// colour. Weather is always 1 and health always 3. For an encrypted account whose keys are locked
// this call is expected to throw AppError, as wrongPasswordOpensNothing checks.
void writeDay(DiaryDatabase& database, qint64 owner, qint64 day, const QString& title, const QByteArray& rtf,
              int mood = 2, qint64 color = 0x80C0FF)
{
    database.runWithValues(Statements::insertDiaryEntry(),
                           {BoundValue::integer(day), BoundValue::text(title),
                            BoundValue::storedText(Scrambler::scramble(rtf)), BoundValue::integer(owner),
                            BoundValue::integer(mood), BoundValue::integer(1), BoundValue::integer(3),
                            BoundValue::integer(color)});
}

void writePicture(DiaryDatabase& database, qint64 owner, qint64 day)
{
    database.runWithValues(
        Statements::insertPicture(),
        {BoundValue::integer(day), BoundValue::blob(PictureBytes), BoundValue::integer(owner)});
    // Looks up the new picture's id by day and owner, so the title is set through the separate
    // update statement and that path is covered too.
    const qint64 id =
        database.fetchRows(Statements::pictureOfDay(day, owner)).textOf(QStringLiteral("id")).toLongLong();
    database.runWithValues(Statements::updatePictureTitle(id), {BoundValue::text(PictureTitle)});
}

// The result of reading one day. present stays false when no row exists; damaged comes from the
// row itself.
struct ReadDay
{
    bool present = false;
    bool damaged = false;
    QString title;
    QByteArray rtf;
    int mood = 0;
    qint64 color = 0;
};

ReadDay readDay(DiaryDatabase& database, qint64 owner, qint64 day)
{
    const RowSet row = database.fetchRows(Statements::entryOfDay(day, owner));
    // No row for that day and owner gives a default ReadDay with present false.
    if (row.atEnd())
        return {};
    ReadDay read{true,
                 row.textOf(QStringLiteral("damaged")).toInt() != 0,
                 row.textOf(QStringLiteral("title")),
                 {},
                 row.textOf(QStringLiteral("mood")).toInt(),
                 row.textOf(QStringLiteral("daycolor")).toLongLong()};
    // Only an undamaged row is unscrambled, so a refused or damaged row always leaves rtf empty.
    if (!read.damaged)
        read.rtf = Scrambler::unscramble(row.bytesOf(QStringLiteral("content")));
    return read;
}

// Every form in which a word could stand in a file: as typed, in the stored code page, as UTF-16,
// scrambled (at each of the three offsets base64 can put it at) and in base64.
QList<QByteArray> tracesOf(const QString& word)
{
    // The four forms that need no alignment: UTF-8, code page, raw UTF-16 bytes and base64 of
    // UTF-8.
    QList<QByteArray> traces = {word.toUtf8(), Cp1252::encode(word),
                                QByteArray(reinterpret_cast<const char*>(word.utf16()), word.size() * 2),
                                word.toUtf8().toBase64()};
    // Each encoded character depends on up to two input bytes, so a word's encoding depends on
    // where it starts within a group of three. Padding by 0, 1 and 2 bytes covers every start.
    for (int offset = 0; offset < 3; ++offset) {
        const QByteArray padded = QByteArray(offset, 'x') + Cp1252::encode(word);
        // The characters that stand for the word alone: those past the padding, before the last group.
        const QByteArray scrambled = Scrambler::scramble(padded);
        // Drops the characters that mix in the padding and the last group of 4, which may mix in
        // whatever follows. For offset 0 the skip is (0+2)/3 = 0 characters, for offset 1 it is
        // (4+2)/3 = 2, and for offset 2 it is (8+2)/3 = 3. The last 4 characters are dropped each
        // time.
        traces << scrambled.mid((offset * 4 + 2) / 3, scrambled.size() - (offset * 4 + 2) / 3 - 4);
        const QByteArray encoded = padded.toBase64();
        traces << encoded.mid((offset * 4 + 2) / 3, encoded.size() - (offset * 4 + 2) / 3 - 4);
    }
    return traces;
}

// A file that cannot be opened, such as an absent journal, reports no leaks rather than failing.
QStringList leaksIn(const QString& file, const QStringList& words)
{
    QStringList leaks;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return leaks;
    const QByteArray bytes = in.readAll();
    for (const QString& word : words) {
        for (const QByteArray& trace : tracesOf(word)) {
            // Empty traces are skipped because every byte array contains the empty one.
            if (!trace.isEmpty() && bytes.contains(trace))
                leaks << QStringLiteral("%1 holds %2 as %3").arg(file, word, QString::fromLatin1(trace));
        }
    }
    return leaks;
}

// Every row of the diary as the engine quotes it, for byte-for-byte comparisons.
QStringList storedRows(DiaryDatabase& database)
{
    QStringList rows;
    for (const QString& statement :
         {QStringLiteral(
              "SELECT id || '|' || quote(date) || '|' || quote(title) || '|' || quote(content) || '|' || "
              "quote(userid) || '|' || quote(mood) || '|' || quote(weather) || '|' || quote(health) || "
              "'|' || quote(daycolor) AS r FROM t_diary ORDER BY id"),
          QStringLiteral(
              "SELECT id || '|' || quote(title) || '|' || quote(data) || '|' || quote(userid) || '|' || "
              "quote(key) AS r FROM t_pics ORDER BY id")}) {
        for (RowSet set = database.fetchRows(statement); !set.atEnd(); set.moveNext())
            rows << set.textOf(QStringLiteral("r"));
    }
    return rows;
}

// Counts the owner's diary rows whose content is stored as a blob. A plain account's content stays
// text, as plainAccountIsStoredAsBefore checks.
int sealedValueCount(DiaryDatabase& database, qint64 owner)
{
    return database
        .fetchRows(
            QStringLiteral("SELECT count(*) AS n FROM t_diary WHERE userid=%1 AND typeof(content)='blob'")
                .arg(owner))
        .textOf(QStringLiteral("n"))
        .toInt();
}

// Name of the environment variable through which the parent hands the database path to the child
// run of convertInChild.
const char* ChildDiary = "KELVANA_CONVERSION_CHILD";

} // namespace

class TestEncryption : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dayLeavesNoTraceInFileBackupOrCopy();
    void conversionLeavesNoTraceOfTheOldForm();
    void wrongPasswordOpensNothing();
    void anotherAccountCannotRead();
    void movedRowIsRefused_data();
    void movedRowIsRefused();
    void flippedByteDamagesOnlyItsDay();
    void passwordChangeKeepsTheEntries();
    void recoveryCodeSetsANewPassword();
    void turningOffRestoresTheOldFormByteForByte();
    void plainAccountIsStoredAsBefore();
    void deletedAccountTakesItsKeys();
    void draftIsSealedWithTheAccount();
    void killedConversionLeavesOneForm();
    void convertInChild();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("diary.db")); }
    std::unique_ptr<DiaryDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_anna = 0;
};

void TestEncryption::init()
{
    // The database is closed before the old folder is replaced, because assigning m_dir deletes
    // that folder with the file still in it.
    m_database.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_database = DiaryDatabase::open(path());
    Accounts accounts(*m_database);
    m_anna = accounts.createUser(QStringLiteral("Anna"), Password);
}

void TestEncryption::dayLeavesNoTraceInFileBackupOrCopy()
{
    Accounts accounts(*m_database);
    // Encryption is turned on before any row is written, so every row below is stored in its
    // sealed form from the start. The returned recovery code must not be empty.
    const QString code = accounts.encrypt(m_anna, Password, {});
    QVERIFY(!code.isEmpty());
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    writePicture(*m_database, m_anna, FirstDay);
    const qint64 entry = m_database->fetchRows(Statements::entryOfDay(FirstDay, m_anna))
                             .textOf(QStringLiteral("id"))
                             .toLongLong();
    // A bookmark on the day, so the favourites query has a row to return after the restart.
    m_database->runWithValues(Statements::insertBookmark(),
                              {BoundValue::integer(entry), BoundValue::integer(m_anna)});
    const QStringList words = {Secret, SecretTitle, QStringLiteral("Kumquat"), PictureTitle};
    // While the diary is open: the file and whatever journal lies beside it.
    QStringList leaks;
    // The journal and WAL files may not exist; leaksIn treats a missing file as clean.
    for (const QString& file :
         QStringList{path(), path() + QStringLiteral("-journal"), path() + QStringLiteral("-wal")})
        leaks << leaksIn(file, words);
    const QString backup = m_dir->filePath(QStringLiteral("backup/diary.bak"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("backup"))));
    m_database->saveCopyTo(backup);
    const QString portable = m_dir->filePath(QStringLiteral("portable.db"));
    DiaryDatabase::copySnapshot(path(), portable);
    leaks << leaksIn(backup, words) << leaksIn(portable, words);
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(u'\n')));

    // After a restart only the password opens the day again.
    m_database.reset();
    m_database = DiaryDatabase::open(path());
    QVERIFY(readDay(*m_database, m_anna, FirstDay).title.isEmpty());
    QVERIFY(Accounts(*m_database).unlockEntries(m_anna, Password));
    const ReadDay read = readDay(*m_database, m_anna, FirstDay);
    QCOMPARE(read.title, SecretTitle);
    QCOMPARE(read.rtf, bodyWith(Secret));
    QCOMPARE(read.mood, 2);
    QCOMPARE(read.color, 0x80C0FF);
    const RowSet picture = m_database->fetchRows(Statements::pictureOfDay(FirstDay, m_anna));
    QCOMPARE(picture.bytesOf(QStringLiteral("data")), PictureBytes);
    QCOMPARE(picture.textOf(QStringLiteral("title")), PictureTitle);
    // The month list and the favourites read the title in the clear.
    QCOMPARE(m_database->fetchRows(Statements::monthEntries(FirstDay - 5, FirstDay + 5, m_anna))
                 .textOf(QStringLiteral("title")),
             SecretTitle);
    QCOMPARE(m_database->fetchRows(Statements::favourites(m_anna)).textOf(QStringLiteral("title")),
             SecretTitle);
    QCOMPARE(m_database->fetchRows(Statements::monthMarks(FirstDay - 5, FirstDay + 5, m_anna))
                 .textOf(QStringLiteral("daycolor"))
                 .toLongLong(),
             0x80C0FF);
}

void TestEncryption::conversionLeavesNoTraceOfTheOldForm()
{
    // Days written in the clear first: turning encryption on must not leave them in the file's free space.
    for (int day = 0; day < 40; ++day)
        writeDay(*m_database, m_anna, FirstDay + day, SecretTitle, bodyWith(Secret + QString::number(day)));
    writePicture(*m_database, m_anna, FirstDay);
    // Shows that the search finds the plain days before conversion, so a clean result afterwards
    // means something.
    QVERIFY(!leaksIn(path(), {Secret}).isEmpty());
    Accounts(*m_database).encrypt(m_anna, Password, {});
    // Searched after encrypt with no further writes, so the old plain pages must already have been
    // overwritten or dropped.
    const QStringList leaks = leaksIn(path(), {Secret, SecretTitle, PictureTitle, QStringLiteral("Kumquat")});
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(u'\n')));
    QCOMPARE(readDay(*m_database, m_anna, FirstDay + 7).rtf, bodyWith(Secret + QStringLiteral("7")));
}

void TestEncryption::wrongPasswordOpensNothing()
{
    Accounts accounts(*m_database);
    accounts.encrypt(m_anna, Password, {});
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    accounts.lockEntries();
    // A trailing space is a different password: nothing is trimmed before the check.
    QVERIFY(!accounts.unlockEntries(m_anna, QStringLiteral("correct horse ")));
    // Unwrapping the password key with a wrong password yields nothing.
    QVERIFY(!AccountKeys::unwrap(*m_database, m_anna, AccountKeys::Kind::Password, QStringLiteral("wrong")));
    // Locked, the rows read empty: never as garbage, and nothing is written in the clear.
    const ReadDay read = readDay(*m_database, m_anna, FirstDay);
    QVERIFY(read.damaged);
    QVERIFY(read.title.isEmpty());
    QVERIFY_THROWS_EXCEPTION(AppError,
                             writeDay(*m_database, m_anna, FirstDay + 1, SecretTitle, bodyWith(Secret)));
}

void TestEncryption::anotherAccountCannotRead()
{
    Accounts accounts(*m_database);
    accounts.encrypt(m_anna, Password, {});
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    // A second account is encrypted and unlocked after the first account's row was written.
    const qint64 bert = accounts.createUser(QStringLiteral("Bert"), QStringLiteral("another one"));
    accounts.encrypt(bert, QStringLiteral("another one"), {});
    QVERIFY(accounts.unlockEntries(bert, QStringLiteral("another one")));
    // The first account's row stays refused while only the second account's key is unlocked.
    const ReadDay read = readDay(*m_database, m_anna, FirstDay);
    QVERIFY(read.damaged);
    QVERIFY(read.title.isEmpty());
    // The second account's password does not open the first account, though both accounts are
    // encrypted.
    QVERIFY(!accounts.unlockEntries(m_anna, QStringLiteral("another one")));
}

void TestEncryption::movedRowIsRefused_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("toOtherAccount");
    // Each row is an edit made directly to the table; every one should leave a sealed value that
    // no longer matches its place.
    QTest::newRow("to another day") << QStringLiteral("UPDATE t_diary SET date=date+1") << false;
    QTest::newRow("title into the body") << QStringLiteral("UPDATE t_diary SET content=title") << false;
    QTest::newRow("to another account") << QStringLiteral("UPDATE t_diary SET userid=%1") << true;
}

void TestEncryption::movedRowIsRefused()
{
    QFETCH(QString, move);
    QFETCH(bool, toOtherAccount);
    Accounts accounts(*m_database);
    const qint64 bert = accounts.createUser(QStringLiteral("Bert"), Password);
    accounts.encrypt(bert, Password, {});
    accounts.encrypt(m_anna, Password, {});
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    // The %1 is filled with the second account's id, and only the third row's statement contains
    // one.
    m_database->runStatement(move.arg(bert));
    const qint64 owner = toOtherAccount ? bert : m_anna;
    QVERIFY(accounts.unlockEntries(owner, Password));
    // After a date move the row is looked up on the following day, where it now lies.
    const qint64 day = move.contains(QStringLiteral("date")) ? FirstDay + 1 : FirstDay;
    const ReadDay read = readDay(*m_database, owner, day);
    // The row is found but reported as damaged, with no content, instead of being read as the
    // original text.
    QVERIFY(read.present);
    QVERIFY(read.damaged);
    QVERIFY(read.rtf.isEmpty());
}

void TestEncryption::flippedByteDamagesOnlyItsDay()
{
    Accounts(*m_database).encrypt(m_anna, Password, {});
    for (int day = 0; day < 3; ++day)
        writeDay(*m_database, m_anna, FirstDay + day, SecretTitle, bodyWith(Secret));
    // One byte in the middle of the second day's stored body.
    const QString where = QStringLiteral(" FROM t_diary WHERE date=%1").arg(FirstDay + 1);
    // CAST to BLOB returns the stored bytes whatever their type. Byte 60 must lie inside them,
    // which the length of a sealed body of this size is expected to give.
    QByteArray stored = m_database->fetchRows(QStringLiteral("SELECT CAST(content AS BLOB) AS c") + where)
                            .bytesOf(QStringLiteral("c"));
    // Flips the lowest bit of a single byte.
    stored[60] = char(stored[60] ^ 0x01);
    m_database->runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=%1").arg(FirstDay + 1),
                              {BoundValue::blob(stored)});
    QVERIFY(readDay(*m_database, m_anna, FirstDay + 1).damaged);
    QVERIFY(!readDay(*m_database, m_anna, FirstDay).damaged);
    QCOMPARE(readDay(*m_database, m_anna, FirstDay + 2).rtf, bodyWith(Secret));
    // The text search finds the word in the other days, on the calling thread and on two more,
    // and names the damaged day as unreadable; the period list shows every day.
    for (const int workers : {0, 2}) {
        TextSearch::Request request;
        request.userId = m_anna;
        // Limits the search to the year of the written days.
        request.yearFrom = request.yearTo = DaySerial::toDate(FirstDay).year();
        request.text = Secret.toLower();
        request.workers = workers;
        const TextSearch::Outcome found = TextSearch::run(*m_database, request, {});
        // Only the tampered day is named unreadable. It still gets one of the three lines, and the
        // first line is a readable day carrying its title.
        QCOMPARE(found.unreadableDays, QList<qint64>{FirstDay + 1});
        QCOMPARE(found.lines.size(), 3);
        QCOMPARE(found.lines.first().title, SecretTitle);
        QVERIFY(!found.lines.first().unreadable);
    }
    // The period list still returns all three rows, the damaged one included.
    QCOMPARE(m_database->fetchRows(Statements::periodEntriesWithRatings(FirstDay, FirstDay + 2, m_anna))
                 .rowCount(),
             3);
    // Turning encryption off stops at the damaged row and changes nothing.
    const QStringList before = storedRows(*m_database);
    // decrypt throws at the damaged row. The row snapshot is unchanged and the account still
    // counts as encrypted, so nothing was half converted.
    QVERIFY_THROWS_EXCEPTION(AppError, Accounts(*m_database).decrypt(m_anna, {}));
    QCOMPARE(storedRows(*m_database), before);
    QVERIFY(Accounts(*m_database).isEncrypted(m_anna));
}

void TestEncryption::passwordChangeKeepsTheEntries()
{
    Accounts accounts(*m_database);
    accounts.encrypt(m_anna, Password, {});
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    const QStringList before = storedRows(*m_database);
    accounts.updateUser(m_anna, QStringLiteral("Anna"), QStringLiteral("a new password"), QString());
    QCOMPARE(storedRows(*m_database), before); // the key is wrapped anew; no entry is touched
    accounts.lockEntries();
    QVERIFY(!accounts.unlockEntries(m_anna, Password));
    QVERIFY(accounts.passwordMatches(m_anna, QStringLiteral("a new password")));
    QVERIFY(accounts.unlockEntries(m_anna, QStringLiteral("a new password")));
    QCOMPARE(readDay(*m_database, m_anna, FirstDay).title, SecretTitle);
}

void TestEncryption::recoveryCodeSetsANewPassword()
{
    Accounts accounts(*m_database);
    const QString code = accounts.encrypt(m_anna, Password, {});
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    accounts.lockEntries();
    QString wrong = code;
    // Changes the first character to a different letter, giving a code that cannot match.
    wrong[0] = wrong[0] == u'A' ? u'B' : u'A';
    QVERIFY(!accounts.resetPasswordWithCode(m_anna, wrong, QStringLiteral("forgotten no more")));
    // The failed reset left the old password in place.
    QVERIFY(accounts.passwordMatches(m_anna, Password));
    // Typed in lower case without dashes it still counts.
    QVERIFY(accounts.resetPasswordWithCode(m_anna, code.toLower().remove(u'-'),
                                           QStringLiteral("forgotten no more")));
    QVERIFY(!accounts.passwordMatches(m_anna, Password));
    QVERIFY(accounts.unlockEntries(m_anna, QStringLiteral("forgotten no more")));
    QCOMPARE(readDay(*m_database, m_anna, FirstDay).rtf, bodyWith(Secret));
}

void TestEncryption::turningOffRestoresTheOldFormByteForByte()
{
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    // Edge cases for the conversion: an empty title and body with mood 0 and colour -1. The next
    // statement adds a row whose title and content are NULL.
    writeDay(*m_database, m_anna, FirstDay + 400, QString(), QByteArray(), 0, -1);
    writePicture(*m_database, m_anna, FirstDay);
    m_database->runStatement(
        QStringLiteral("INSERT INTO t_diary(date, title, content, userid) VALUES (%1, NULL, NULL, %2)")
            .arg(FirstDay + 2)
            .arg(m_anna));
    const QStringList plain = storedRows(*m_database);
    QList<int> shown;
    Accounts accounts(*m_database);
    accounts.encrypt(m_anna, Password, [&](int percent) { shown << percent; });
    QVERIFY(storedRows(*m_database) != plain);
    // Only the first day's content becomes a blob. The empty body and the NULL body are not turned
    // into sealed values.
    QCOMPARE(sealedValueCount(*m_database, m_anna), 1);
    // Progress reports never go backwards and end at 100.
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    QCOMPARE(shown.last(), 100);
    accounts.decrypt(m_anna, {});
    // After decrypt every row, NULLs and value types included, matches the snapshot taken before
    // encryption.
    QCOMPARE(storedRows(*m_database), plain);
    QVERIFY(!accounts.isEncrypted(m_anna));
}

void TestEncryption::plainAccountIsStoredAsBefore()
{
    const qint64 bert = Accounts(*m_database).createUser(QStringLiteral("Bert"), Password);
    Accounts(*m_database).encrypt(m_anna, Password, {});
    // The second account has no encryption, so its row is stored as before even though the first
    // account is encrypted.
    writeDay(*m_database, bert, FirstDay, SecretTitle, bodyWith(Secret));
    const RowSet row = m_database->fetchRows(QStringLiteral(
        "SELECT typeof(title) AS t, typeof(content) AS c, typeof(mood) AS m, content FROM t_diary"));
    QCOMPARE(row.textOf(QStringLiteral("t")), QStringLiteral("text"));
    QCOMPARE(row.textOf(QStringLiteral("c")), QStringLiteral("text"));
    QCOMPARE(row.textOf(QStringLiteral("m")), QStringLiteral("integer"));
    // The plain account's content is the ordinary scrambled text.
    QCOMPARE(row.bytesOf(QStringLiteral("content")), Scrambler::scramble(bodyWith(Secret)));
}

void TestEncryption::deletedAccountTakesItsKeys()
{
    Accounts accounts(*m_database);
    accounts.encrypt(m_anna, Password, {});
    writeDay(*m_database, m_anna, FirstDay, SecretTitle, bodyWith(Secret));
    accounts.deleteUserData(m_anna);
    // Deleting the account's data removes its stored keys and drops its key from the open keyring.
    QCOMPARE(m_database->fetchRows(QStringLiteral("SELECT count(*) AS n FROM t_accountkeys"))
                 .textOf(QStringLiteral("n")),
             QStringLiteral("0"));
    QVERIFY(!m_database->keyring().keyOf(m_anna));
}

void TestEncryption::draftIsSealedWithTheAccount()
{
    DayDraft draft;
    draft.daySerial = FirstDay;
    draft.title = SecretTitle;
    draft.body = bodyWith(Secret);
    const QString folder = m_dir->path() + QLatin1Char('/');
    // The draft is written in the clear before encryption is turned on.
    QVERIFY(DraftFile(folder, m_anna).write(draft));
    Accounts(*m_database).encrypt(m_anna, Password, {});
    const DraftFile sealed(folder, m_anna, m_database->keyring().keyOf(m_anna));
    // After encrypt, the draft file at the same path holds no trace of the words, yet it reads
    // back equal with the account's key. So encrypt resealed the draft already on disk.
    QVERIFY(leaksIn(sealed.path(), {Secret, SecretTitle}).isEmpty());
    QCOMPARE(sealed.read(), draft);
    QVERIFY(!DraftFile(folder, m_anna).read()); // without the key it is no draft
    // An encrypted account whose key is not at hand keeps no draft rather than one in the clear.
    QVERIFY(!DraftFile(folder, m_anna, nullptr, true).write(draft));
    // The refused write leaves the sealed draft in place and readable.
    QCOMPARE(sealed.read(), draft);
}

// Turns the encryption of a diary of a few hundred days on and off until it is killed.
void TestEncryption::convertInChild()
{
    const QString file = qEnvironmentVariable(ChildDiary);
    // In a normal test run the variable is unset and this slot is skipped; only the parent's child
    // process runs it.
    if (file.isEmpty())
        QSKIP("runs only as the child of killedConversionLeavesOneForm");
    auto database = DiaryDatabase::open(file);
    Accounts accounts(*database);
    const qint64 owner = accounts.findUser(QStringLiteral("Anna"))->id;
    QVERIFY(accounts.unlockEntries(owner, Password));
    QTextStream out(stdout);
    // "ready" is the parent's signal that the keys are unlocked and conversions are about to
    // start.
    out << "ready" << Qt::endl;
    // Loops until killed, switching between encryption on and off each round and reporting every
    // finished conversion.
    for (;;) {
        if (accounts.isEncrypted(owner))
            accounts.decrypt(owner, {});
        else
            accounts.encrypt(owner, Password, {});
        out << "converted" << Qt::endl;
    }
}

void TestEncryption::killedConversionLeavesOneForm()
{
    // 600 days with a body repeated 20 times, so each conversion takes long enough to be killed
    // part way through.
    for (int day = 0; day < 600; ++day)
        writeDay(*m_database, m_anna, FirstDay + day, SecretTitle, bodyWith(Secret).repeated(20));
    const QStringList plain = storedRows(*m_database);
    // The parent closes its own connection, so only the child writes to the file while it runs.
    m_database.reset();
    for (int run = 0; run < 6; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildDiary), path());
        child.setProcessEnvironment(environment);
        // Starts this same test binary with only the convertInChild slot selected. The child finds
        // the database through the environment variable.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("convertInChild")});
        QVERIFY(child.waitForStarted());
        // Waits up to 30 seconds for the child's first output, the "ready" line.
        QVERIFY(child.waitForReadyRead(30000));
        // Killed at a random moment of the first few conversions.
        QTest::qWait(int(QRandomGenerator::global()->bounded(0, 400)));
        child.kill();
        QVERIFY(child.waitForFinished());

        // Reopened after each kill, so any interrupted conversion must be resolved when the file
        // is opened.
        auto database = DiaryDatabase::open(path());
        Accounts accounts(*database);
        const int sealed = sealedValueCount(*database, m_anna);
        // Only two states are accepted. Encrypted means all 600 rows are sealed and the last day
        // reads back. Plain means no row is sealed and every row matches the original snapshot. A
        // mixture fails either branch.
        if (accounts.isEncrypted(m_anna)) {
            QCOMPARE(sealed, 600);
            QVERIFY(accounts.unlockEntries(m_anna, Password));
            QCOMPARE(readDay(*database, m_anna, FirstDay + 599).rtf, bodyWith(Secret).repeated(20));
        } else {
            QCOMPARE(sealed, 0);
            QCOMPARE(storedRows(*database), plain);
        }
    }
}

QTEST_GUILESS_MAIN(TestEncryption)
#include "tst_encryption.moc"
