/*
 * Checks the start-up steps that choose the folder holding diary.db and that put a waiting
 * diary.bak in place of the diary. Each test gets a fresh temporary root from init, with a program
 * folder, user and common documents folders and a data folder. The clock is fixed to 15 December
 * 2026, which fixes the dated name under which a replaced diary is kept, and cleanup clears that
 * day again. Diaries are real databases made by writeDiary through DiaryDatabase and Statements.
 * userOf reads back the single user name, so a test can tell whose diary ended up under which file
 * name.
 */
#include "common/Clock.h"
#include "storage/DiaryDatabase.h"
#include "storage/Startup.h"
#include "storage/Statements.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace TestSupport;

namespace {

// A diary of one user with some entries, as the program writes it.
void writeDiary(const QString& path, const QString& user, int entries = 3)
{
    // Opening a path that holds nothing yet gives a database with the diary's tables, which the
    // inserts below need.
    auto db = DiaryDatabase::open(path);
    // One user only, so userOf later reads exactly this name back.
    db->runWithValues(Statements::insertUser(),
                      {BoundValue::text(user), BoundValue::text(QStringLiteral("pw"))});
    // Each entry takes the next day serial from 45000 and a 500-character title, so the file grows
    // with the count. The damaged-diary case writes 200 entries and checks that the file passes 20
    // blocks of 4096 bytes before it overwrites one.
    for (int day = 0; day < entries; ++day)
        db->runWithValues(Statements::insertDiaryEntry(),
                          {BoundValue::integer(45000 + day), BoundValue::text(QString(500, QLatin1Char('t'))),
                           BoundValue::text(QStringLiteral("body")), BoundValue::text(QStringLiteral("1")),
                           BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0),
                           BoundValue::integer(0)});
}

// Reads the name column of the users table; with writeDiary's single user this names whose diary
// the file is. The database is opened anew on each call.
QString userOf(const QString& path)
{
    return DiaryDatabase::open(path)->fetchRows(Statements::allUsers()).textOf(QStringLiteral("name"));
}

// Lists every entry whose name starts with diary-before-restore, folders and links included,
// sorted by name. A journal kept beside such a copy matches the pattern too.
QStringList keptDatabases(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("diary-before-restore*")}, QDir::AllEntries, QDir::Name);
}

} // namespace

// Each slot runs between init and cleanup, and each _data slot feeds rows to the slot of the same
// name.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dataFolderOrderOfChoice_data();
    void dataFolderOrderOfChoice();
    void doubledSeparatorsAreMerged();
    void programFolderPrefersResourcesBesideExecutable();
    void cleanup();
    void backupThatIsNoDiaryIsRefused_data();
    void backupThatIsNoDiaryIsRefused();
    void restoreKeepsTheReplacedDiary();
    void restoreWithoutDiary();
    void noPendingRestoreLeavesDatabase();
    void leftoversOfKilledWritesGoAtStart();

private:
    // Replaced in each init, which deletes the previous temporary folder along with everything the
    // last test left in it.
    std::unique_ptr<QTemporaryDir> m_root;
    // Ends in a slash, like the folders that resolveDataFolder returns, so it can be compared with
    // them as a plain string.
    QString m_program;
    // m_user and m_common have no trailing slash; the data folder looked for below them is their
    // Morbrook/Kelvana subfolder.
    QString m_user;
    QString m_common;
    // Ends in a slash so file names are appended directly; completePendingRestore works inside
    // this folder.
    QString m_data;
};

void TestStartup::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_program = m_root->filePath(QStringLiteral("program/"));
    m_user = m_root->filePath(QStringLiteral("documents"));
    m_common = m_root->filePath(QStringLiteral("shared"));
    QDir().mkpath(m_program);
    m_data = m_root->filePath(QStringLiteral("data/"));
    QDir().mkpath(m_data);
    // Every dated name of a kept diary is built from this day: restoreKeepsTheReplacedDiary
    // expects diary-before-restore-2026-12-15.db.
    Clock::setFixedToday(QDate(2026, 12, 15));
}

void TestStartup::cleanup()
{
    // A null date takes the place of the day fixed in init.
    Clock::setFixedToday(QDate());
}

void TestStartup::dataFolderOrderOfChoice_data()
{
    // Each flag says whether a diary.db is written in that place; chosen names the folder
    // resolveDataFolder must return.
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<bool>("inUserDocuments");
    QTest::addColumn<bool>("inCommonDocuments");
    QTest::addColumn<QString>("chosen");
    // With no diary anywhere, the common documents folder is still chosen, not the program folder.
    QTest::newRow("nowhere: common") << false << false << false << QStringLiteral("common");
    // The order of choice is beside the program, then user documents, then common documents; the
    // first place holding a diary wins.
    QTest::newRow("beside program wins") << true << true << true << QStringLiteral("program");
    QTest::newRow("beside program only") << true << false << false << QStringLiteral("program");
    QTest::newRow("user documents only") << false << true << false << QStringLiteral("user");
    QTest::newRow("user before common") << false << true << true << QStringLiteral("user");
    QTest::newRow("common only") << false << false << true << QStringLiteral("common");
}

void TestStartup::dataFolderOrderOfChoice()
{
    QFETCH(bool, besideProgram);
    QFETCH(bool, inUserDocuments);
    QFETCH(bool, inCommonDocuments);
    QFETCH(QString, chosen);
    // Only the two documents roots get the Morbrook/Kelvana subfolder added; the program folder is
    // checked as given.
    const QString userData = m_user + QStringLiteral("/Morbrook/Kelvana/");
    const QString commonData = m_common + QStringLiteral("/Morbrook/Kelvana/");
    if (besideProgram)
        writeFile(m_program + QStringLiteral("diary.db"), "x");
    if (inUserDocuments)
        writeFile(userData + QStringLiteral("diary.db"), "x");
    if (inCommonDocuments)
        writeFile(commonData + QStringLiteral("diary.db"), "x");

    const QString expected = chosen == QLatin1String("program") ? m_program
                             : chosen == QLatin1String("user")  ? userData
                                                                : commonData;
    QCOMPARE(Startup::resolveDataFolder(m_program, m_user, m_common), expected);
}

// With m_user at, say, /tmp/r/documents, the doubled form //tmp//r//documents must still give
// /tmp/r/documents/Morbrook/Kelvana/ with single slashes. A trailing slash on the input must not
// produce two slashes before Morbrook.
void TestStartup::doubledSeparatorsAreMerged()
{
    writeFile(m_user + QStringLiteral("/Morbrook/Kelvana/diary.db"), "x");
    QString doubled = m_user;
    doubled.replace(QLatin1Char('/'), QStringLiteral("//"));
    QCOMPARE(Startup::resolveDataFolder(m_program, doubled, m_common),
             m_user + QStringLiteral("/Morbrook/Kelvana/"));
    QCOMPARE(Startup::resolveDataFolder(m_program, m_user + QLatin1Char('/'), m_common),
             m_user + QStringLiteral("/Morbrook/Kelvana/"));
}

// Without an LScripts folder beside the executable, resources are looked for in share/kelvana one
// level up, so prefix/bin gives prefix/share/kelvana/ even though that folder was never made. Once
// bin/LScripts exists, bin itself wins.
void TestStartup::programFolderPrefersResourcesBesideExecutable()
{
    const QString bin = m_root->filePath(QStringLiteral("prefix/bin"));
    QDir().mkpath(bin);
    QCOMPARE(Startup::programFolder(bin), m_root->filePath(QStringLiteral("prefix/share/kelvana/")));
    QDir().mkpath(bin + QStringLiteral("/LScripts"));
    QCOMPARE(Startup::programFolder(bin), bin + QLatin1Char('/'));
    // A trailing slash on the given folder is not doubled in the result.
    QCOMPARE(Startup::programFolder(bin + QLatin1Char('/')), bin + QLatin1Char('/'));
}

void TestStartup::backupThatIsNoDiaryIsRefused_data()
{
    // kind picks how diary.bak is made below; reason is the last paragraph the refusal message
    // must end with.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("random bytes") << "random"
                                  << "It is not a diary database.";
    QTest::newRow("text") << "text"
                          << "It is not a diary database.";
    QTest::newRow("empty file") << "empty"
                                << "It is empty.";
    QTest::newRow("folder") << "folder"
                            << "It is not a file.";
    QTest::newRow("database of another program") << "other"
                                                 << "The database in it holds no diary.";
    QTest::newRow("diary tables with other columns") << "other columns"
                                                     << "The database in it holds no diary.";
    QTest::newRow("diary without its entries") << "no entries"
                                               << "The database in it holds no diary.";
    QTest::newRow("damaged diary") << "damaged"
                                   << "The database in it is damaged.";
    // Both link rows are refused for being links, whether or not the target is a sound diary.
    QTest::newRow("link to the diary") << "link to the diary"
                                       << "It is a link to another file.";
    QTest::newRow("link to another diary") << "link to another diary"
                                           << "It is a link to another file.";
    // A hard link is not a symlink: it is the same file as diary.db, and the message says so.
    QTest::newRow("the diary under a second name") << "hard link"
                                                   << "It is your diary itself under another name.";
}

void TestStartup::backupThatIsNoDiaryIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString database = m_data + QStringLiteral("diary.db");
    const QString backup = m_data + QStringLiteral("diary.bak");
    // Every row starts with anna's diary in place, and it must come through untouched.
    writeDiary(database, QStringLiteral("anna"));
    if (kind == QLatin1String("random")) {
        // 64 KiB from a generator seeded with 7, so each run writes the same bytes. fillRange
        // takes 32-bit words, hence size / 4 = 16384 of them.
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator random(7);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(backup, bytes);
    } else if (kind == QLatin1String("text")) {
        writeFile(backup, QByteArray("My own notes, kept under this name.\n").repeated(100));
    } else if (kind == QLatin1String("empty")) {
        writeFile(backup, {});
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(backup));
    } else if (kind == QLatin1String("link to the diary")) {
        // The relative target is resolved against the link's own folder, so diary.bak points at
        // anna's diary.db beside it.
        QVERIFY(QFile::link(QStringLiteral("diary.db"), backup));
    } else if (kind == QLatin1String("link to another diary")) {
        // Bert's diary lies outside the data folder and is itself sound; being reached through a
        // link is the only reason it is refused.
        writeDiary(m_root->filePath(QStringLiteral("bert.db")), QStringLiteral("bert"));
        QVERIFY(QFile::link(m_root->filePath(QStringLiteral("bert.db")), backup));
    } else if (kind == QLatin1String("hard link")) {
        // ::link makes a second directory entry for the same file and returns 0 on success.
        QCOMPARE(::link(QFile::encodeName(database).constData(), QFile::encodeName(backup).constData()), 0);
    } else if (kind == QLatin1String("damaged")) {
        // 200 entries give a file above 20 blocks of 4096 bytes (81920). Writing 4096 bytes of one
        // repeated value at 12 * 4096 = 49152 therefore lands inside the file instead of extending
        // it.
        writeDiary(backup, QStringLiteral("bert"), 200);
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 20 * 4096);
        file.seek(12 * 4096);
        file.write(QByteArray(4096, char(0xA5)));
    } else {
        // The rows other, other columns and no entries start from a real diary and change its
        // tables. Each then gets a songs table, so in the other row that table is all that is
        // left.
        auto db = DiaryDatabase::open(backup); // the five tables, then taken apart
        if (kind == QLatin1String("other"))
            for (const QString& table : Statements::schemaTableNames())
                db->runStatement(QStringLiteral("DROP TABLE ") + table);
        if (kind == QLatin1String("other columns")) {
            // t_diary comes back with different columns, day and text, so a table with the right
            // name alone does not make a diary.
            db->runStatement(QStringLiteral("DROP TABLE t_diary"));
            db->runStatement(QStringLiteral("CREATE TABLE t_diary (day, text)"));
        }
        if (kind == QLatin1String("no entries"))
            db->runStatement(QStringLiteral("DROP TABLE t_diary"));
        db->runStatement(QStringLiteral("CREATE TABLE songs (title)"));
    }
    // Snapshots are taken after the backup is made, to prove the refused restore wrote to neither
    // file.
    const QByteArray diaryBefore = readFile(database);
    const QByteArray backupBefore = readFile(backup);

    const Startup::PendingRestore restore = Startup::completePendingRestore(m_data);
    QCOMPARE(restore.result, Startup::PendingRestore::Result::Refused);
    QCOMPARE(readFile(database), diaryBefore);
    QVERIFY(QFileInfo::exists(backup));
    QCOMPARE(readFile(backup), backupBefore);
    // No copy of the diary is kept when nothing was replaced.
    QCOMPARE(keptDatabases(m_data), QStringList());
    // The message names the backup's full path, tells the user how to stop the message, and ends,
    // after a blank line, with the row's reason.
    QCOMPARE(restore.message(), QStringLiteral("The backup ") + backup +
                                    QStringLiteral(" was not put in place of your diary. Your diary stays as "
                                                   "it was, and the backup was left where it is: move or "
                                                   "rename it to stop this message.\n\n") +
                                    reason);
    QCOMPARE(userOf(database), QStringLiteral("anna"));
    QVERIFY(!QFileInfo(database).isSymLink());
    // The backup is a symlink exactly in the two link rows. The hard-link row's kind starts with
    // hard, and a hard link is not a symlink, so that row reads false.
    QCOMPARE(QFileInfo(backup).isSymLink(), kind.startsWith(QLatin1String("link")));
}

// A backup or copy killed while it was written leaves its new file under a temporary name and the
// engine's journal beside it: the next start removes them, a link as a link.
void TestStartup::leftoversOfKilledWritesGoAtStart()
{
    writeDiary(m_data + QStringLiteral("diary.db"), QStringLiteral("anna"));
    const QByteArray anna = readFile(m_data + QStringLiteral("diary.db"));
    // Each leftover is 4096 bytes of 'p'. The third name shows that removal goes by the .part
    // ending and not by the diary's name.
    for (const char* name : {"diary.bak.part", "diary.bak.part-journal", "diary.ini.Ab12Cd.part"})
        writeFile(m_data + QLatin1String(name), QByteArray(4096, 'p'));
    const QString target = m_root->filePath(QStringLiteral("precious.txt"));
    writeFile(target, "precious");
    // A symlink ending in .part must be removed as a link, so its target outside the data folder
    // keeps its content.
    QVERIFY(QFile::link(target, m_data + QStringLiteral("planted.part")));
    // A folder ending in .part is left alone, as the listing below shows.
    QVERIFY(QDir().mkpath(m_data + QStringLiteral("a folder.part")));

    // No diary.bak waits, so the result is NonePending, yet the leftovers are still removed.
    const Startup::PendingRestore restore = Startup::completePendingRestore(m_data);
    QCOMPARE(restore.result, Startup::PendingRestore::Result::NonePending);
    // System entries are listed too, so a leftover link of any kind would show. Only the folder
    // and diary.db remain, in name order.
    QCOMPARE(QDir(m_data).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("a folder.part"), QStringLiteral("diary.db")}));
    QCOMPARE(readFile(target), QByteArray("precious"));
    QCOMPARE(readFile(m_data + QStringLiteral("diary.db")), anna);
}

// The replaced diary, with the journal of changes a crash left beside it, is kept under a
// dated name; a later restore keeps its own under that name and removes the earlier copies.
void TestStartup::restoreKeepsTheReplacedDiary()
{
    const QString database = m_data + QStringLiteral("diary.db");
    const QString backup = m_data + QStringLiteral("diary.bak");
    writeDiary(database, QStringLiteral("anna"));
    // This journal has to move with anna's diary: afterwards it sits beside the kept copy, and
    // none is left beside bert's.
    writeFile(database + QStringLiteral("-journal"), "unfinished changes of anna's diary");
    writeDiary(backup, QStringLiteral("bert"));
    const QByteArray anna = readFile(database);
    const QByteArray bert = readFile(backup);

    // A successful restore carries no message.
    Startup::PendingRestore restore = Startup::completePendingRestore(m_data);
    QCOMPARE(restore.result, Startup::PendingRestore::Result::Restored);
    QCOMPARE(restore.message(), QString());
    // The kept name is diary-before-restore-, the clock's day in ISO form, then .db.
    const QString kept = m_data + QStringLiteral("diary-before-restore-2026-12-15.db");
    QCOMPARE(restore.keptDatabase, kept);
    QCOMPARE(readFile(database), bert);
    QCOMPARE(readFile(kept), anna);
    QCOMPARE(readFile(kept + QStringLiteral("-journal")), QByteArray("unfinished changes of anna's diary"));
    // The backup is moved, not copied: diary.bak is gone once its bytes sit in diary.db.
    QVERIFY(!QFileInfo::exists(backup));
    QVERIFY(!QFileInfo::exists(database + QStringLiteral("-journal")));
    QCOMPARE(userOf(database), QStringLiteral("bert"));

    // A second round on the same day: carl's backup waits, and an older dated copy lies beside the
    // one from the first round.
    writeDiary(backup, QStringLiteral("carl"));
    writeFile(m_data + QStringLiteral("diary-before-restore-2026-01-01.db"), "an earlier day's copy");
    restore = Startup::completePendingRestore(m_data);
    // Same day, same name: bert's replaced diary takes the place of anna's kept copy.
    QCOMPARE(restore.keptDatabase, kept);
    QCOMPARE(readFile(kept), bert);
    // Only the dated .db remains, so the 2026-01-01 copy and the -journal kept in the first round
    // are both gone, since the pattern would list either.
    QCOMPARE(keptDatabases(m_data), QStringList{QStringLiteral("diary-before-restore-2026-12-15.db")});
    QCOMPARE(userOf(database), QStringLiteral("carl"));
}

// With no diary.db in place, nothing is kept: keptDatabase stays empty and no dated copy appears.
void TestStartup::restoreWithoutDiary()
{
    writeDiary(m_data + QStringLiteral("diary.bak"), QStringLiteral("bert"));
    const QByteArray bert = readFile(m_data + QStringLiteral("diary.bak"));
    const Startup::PendingRestore restore = Startup::completePendingRestore(m_data);
    QCOMPARE(restore.result, Startup::PendingRestore::Result::Restored);
    QCOMPARE(restore.keptDatabase, QString());
    QCOMPARE(readFile(m_data + QStringLiteral("diary.db")), bert);
    QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("diary.bak")));
    QCOMPARE(keptDatabases(m_data), QStringList());
}

void TestStartup::noPendingRestoreLeavesDatabase()
{
    // The content "current" is not a database. With no backup waiting, it is left byte for byte,
    // and no other file is made beside it.
    writeFile(m_data + QStringLiteral("diary.db"), "current");
    const Startup::PendingRestore restore = Startup::completePendingRestore(m_data);
    QCOMPARE(restore.result, Startup::PendingRestore::Result::NonePending);
    QCOMPARE(readFile(m_data + QStringLiteral("diary.db")), QByteArray("current"));
    QCOMPARE(QDir(m_data).entryList(QDir::Files), QStringList{QStringLiteral("diary.db")});
}

// Builds a main that runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
