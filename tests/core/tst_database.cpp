/*
 * Tests DiaryDatabase, RowSet and the Statements catalogue against real SQLite files in a
 * temporary folder. init opens a fresh database before each test, which creates the file, its
 * folders and the schema, and cleanup closes it before the folder is removed. The tests cover the
 * schema and its repair, opens that must fail without touching the file, how values are bound and
 * read back, the exact error texts, locking between two connections, and whether every catalogue
 * statement prepares and takes its values. errorOf turns an AppError into its message so that
 * expected texts can be compared.
 */
#include "common/AppError.h"
#include "common/Cp1252.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <latch>
#include <thread>

using Values = std::vector<BoundValue>;
// Registers the vector of bound values with the meta-type system so that a QTest data column can
// carry it.
Q_DECLARE_METATYPE(Values)

namespace {

// The result errorOf gives when nothing was thrown.
const QString kNoError = QStringLiteral("<no error>");

// Returns the message of a thrown AppError; any other exception passes through to the test.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return kNoError;
}

QByteArray fileHash(const QString& path)
{
    // A SHA-256 of the contents lets a test show that a file is byte for byte unchanged.
    return QCryptographicHash::hash(TestSupport::readFile(path), QCryptographicHash::Sha256);
}

BoundValue text(const char* value)
{
    // Binds a UTF-8 C string as text.
    return BoundValue::text(QString::fromUtf8(value));
}

QStringList tableNames(DiaryDatabase& db)
{
    // Names are upper-cased and sorted, so the list compares with AllTables whatever case the
    // schema uses.
    RowSet rows = db.fetchRows(QStringLiteral("SELECT upper(name) AS n FROM sqlite_master WHERE type='table' "
                                              "ORDER BY upper(name)"));
    QStringList names;
    for (; !rows.atEnd(); rows.moveNext())
        names.append(rows.textOf(QStringLiteral("n")));
    return names;
}

QString countOf(DiaryDatabase& db, const QString& table)
{
    // The count comes back as text, so callers compare it with strings such as "1".
    return db.fetchRows(QStringLiteral("SELECT count(*) AS n FROM ") + table).textOf(QStringLiteral("n"));
}

// Kept in upper-case alphabetical order to match tableNames.
const QStringList AllTables = {QStringLiteral("T_BOOKMARKS"), QStringLiteral("T_DBINFO"),
                               QStringLiteral("T_DIARY"), QStringLiteral("T_PICS"),
                               QStringLiteral("T_USERS")};

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newDatabaseHasExactSchema();
    void lookupsUseAnIndex();
    void reopeningCreatesNothing();
    void missingTablesAreMade_data();
    void missingTablesAreMade();
    void tablesAreMadeAllOrNone();
    void twoProgramsMakeTheSchemaAtOnce();
    void openFailureLeavesFileUntouched_data();
    void openFailureLeavesFileUntouched();

    void nullReadings();
    void emptyTextIsStoredAsText();
    void storedTextBytesGoInUnchanged();
    void valueKindsFollowDeclaredTypes();
    void expressionColumnsTakeFirstRowKind();
    void cursorWalksRows();
    void columnNamesIgnoreCase();

    void typedTextRoundTrips_data();
    void typedTextRoundTrips();
    void textIsStoredAsSingleBytes();
    void pictureFoundByQuotedDay();
    void blobReadings();

    void errorTexts_data();
    void errorTexts();
    void busyDatabaseEndsQuery();
    void waitsForAnotherProgramsLock();
    void everyMarkerMustHaveAValue();

    void catalogueRunsOnRealSchema_data();
    void catalogueRunsOnRealSchema();

private:
    // The folder is released after the database in cleanup, so the file is closed before the
    // folder is deleted.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<DiaryDatabase> m_db;
};

void TestDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Two folder levels that do not exist yet, so open must create them.
    m_path = m_dir->filePath(QStringLiteral("Morbrook/Kelvana/diary.db"));
    // Opened for every test; tests that need the file closed reset m_db themselves.
    m_db = DiaryDatabase::open(m_path);
}

void TestDatabase::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void TestDatabase::newDatabaseHasExactSchema()
{
    QVERIFY(QFile::exists(m_path));
    // Ordered by rowid, the order in which the tables were made, so both the order and each
    // statement's exact text are checked.
    RowSet rows = m_db->fetchRows(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type='table' ORDER BY rowid"));
    // SQLite keeps a CREATE statement as written, so the blanks inside these texts must match
    // character for character.
    const QStringList expected = {
        QStringLiteral(
            "CREATE TABLE [T_DIARY] ([ID] INTEGER  PRIMARY KEY NOT NULL, [DATE] INTEGER  NULL, [TITLE] "
            "VARCHAR(100)  NULL, [CONTENT] TEXT  NULL, [USERID] INTEGER  NULL, [MOOD] INTEGER  NULL, "
            "[WEATHER] INTEGER  NULL,  [HEALTH] INTEGER  NULL, [DAYCOLOR] INTEGER  NULL)"),
        QStringLiteral(
            "CREATE TABLE [T_PICS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [TITLE] VARCHAR(20)  NULL, [DATA] "
            "BLOB  NULL, [USERID] INTEGER  NULL, [KEY] VARCHAR(5)  NULL)"),
        QStringLiteral(
            "CREATE TABLE [T_USERS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [NAME] VARCHAR(20)  NULL,[PW] "
            "VARCHAR(50)  NULL, [QUESTION] TEXT  NULL)"),
        QStringLiteral("CREATE TABLE [T_BOOKMARKS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [ENTRY_ID] INTEGER  "
                       "NULL,[USERID] INTEGER  NULL)"),
        QStringLiteral("CREATE TABLE [T_DBINFO] ([SCHEMAVERSION] INTEGER)"),
    };
    QCOMPARE(rows.rowCount(), expected.size());
    for (const QString& sql : expected) {
        QCOMPARE(rows.textOf(QStringLiteral("type")), QStringLiteral("table"));
        QCOMPARE(rows.textOf(QStringLiteral("sql")), sql);
        rows.moveNext();
    }
    // A new database gets exactly one info row, with schema version 1.
    RowSet info = m_db->fetchRows(QStringLiteral("SELECT * FROM t_dbinfo"));
    QCOMPARE(info.rowCount(), 1);
    QCOMPARE(info.textOf(QStringLiteral("SCHEMAVERSION")), QStringLiteral("1"));
}

void TestDatabase::lookupsUseAnIndex()
{
    // For each lookup only the detail of the plan's first row is checked for an index.
    for (const QString& query : {Statements::entryOfDay(45000, 1), Statements::monthMarks(45000, 45030, 1),
                                 Statements::pictureOfDay(45000, 1)}) {
        RowSet plan = m_db->fetchRows(QStringLiteral("EXPLAIN QUERY PLAN ") + query);
        QVERIFY2(plan.textOf(QStringLiteral("detail")).contains(QStringLiteral("USING INDEX")),
                 qPrintable(query));
    }
}

void TestDatabase::reopeningCreatesNothing()
{
    // The row written before reopening must survive it, and open must not add a second info row.
    m_db->runWithValues(Statements::insertUser(), {text("anna"), text("pw")});
    m_db.reset();
    m_db = DiaryDatabase::open(m_path);
    QCOMPARE(
        m_db->fetchRows(QStringLiteral("SELECT count(*) AS n FROM t_dbinfo")).textOf(QStringLiteral("n")),
        QStringLiteral("1"));
    QCOMPARE(m_db->fetchRows(Statements::countUsers()).textOf(QStringLiteral("num")), QStringLiteral("1"));
}

void TestDatabase::missingTablesAreMade_data()
{
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<bool>("infoRowKept");
    QTest::addColumn<QString>("infoRows");
    // Each row lists the tables kept, the rest being dropped; infoRowKept says whether T_DBINFO's
    // row is kept, and infoRows is the count expected after reopening.
    QTest::newRow("only T_DIARY") << QStringList{QStringLiteral("T_DIARY")} << false << "1";
    QTest::newRow("first start stopped half-way")
        << QStringList{QStringLiteral("T_DIARY"), QStringLiteral("T_PICS"), QStringLiteral("T_USERS")}
        << false << "1";
    QTest::newRow("all but T_DIARY") << QStringList{QStringLiteral("T_BOOKMARKS"), QStringLiteral("T_DBINFO"),
                                                    QStringLiteral("T_PICS"), QStringLiteral("T_USERS")}
                                     << true << "1";
    // A kept T_DBINFO whose row was deleted stays empty, so open adds the row only to a T_DBINFO
    // it makes itself.
    QTest::newRow("an old T_DBINFO gets no row")
        << QStringList{QStringLiteral("T_DBINFO"), QStringLiteral("T_DIARY")} << false << "0";
}

void TestDatabase::missingTablesAreMade()
{
    QFETCH(QStringList, kept);
    QFETCH(bool, infoRowKept);
    QFETCH(QString, infoRows);
    // One user and one diary row are written first, so the counts show which tables kept their
    // data.
    m_db->runWithValues(Statements::insertUser(), {text("anna"), text("pw")});
    m_db->runStatement(QStringLiteral("INSERT INTO t_diary(date, title) VALUES (45000, 'kept')"));
    // The info row is deleted before any drop, so a kept T_DBINFO stays empty.
    if (!infoRowKept)
        m_db->runStatement(QStringLiteral("DELETE FROM t_dbinfo"));
    for (const QString& table : AllTables)
        if (!kept.contains(table))
            m_db->runStatement(QStringLiteral("DROP TABLE ") + table);
    m_db.reset();

    m_db = DiaryDatabase::open(m_path);
    QCOMPARE(tableNames(*m_db), AllTables);
    RowSet schema = m_db->fetchRows(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' ORDER BY upper(name)"));
    // The first five statements of createSchema are compared as the table statements; each begins
    // with "CREATE TABLE [", so sorting their texts orders them by table name like the rows.
    QStringList statements = Statements::createSchema().mid(0, 5);
    std::sort(statements.begin(), statements.end());
    for (const QString& statement : statements) {
        QCOMPARE(schema.textOf(QStringLiteral("sql")), statement);
        schema.moveNext();
    }
    QCOMPARE(countOf(*m_db, QStringLiteral("t_dbinfo")), infoRows);
    // A kept table still has its one row and a remade one is empty: kept T_USERS gives "1",
    // dropped gives "0".
    QCOMPARE(countOf(*m_db, QStringLiteral("t_users")),
             QString::number(int(kept.contains(QStringLiteral("T_USERS")))));
    QCOMPARE(countOf(*m_db, QStringLiteral("t_diary")),
             QString::number(int(kept.contains(QStringLiteral("T_DIARY")))));
}

// A table that cannot be made (an index holds its name) takes back the ones made before it.
void TestDatabase::tablesAreMadeAllOrNone()
{
    // All tables are dropped, then an index takes the name T_BOOKMARKS, so the next open must fail
    // on that table.
    for (const QString& table : AllTables)
        m_db->runStatement(QStringLiteral("DROP TABLE ") + table);
    m_db->runStatement(QStringLiteral("CREATE TABLE notes (x)"));
    // Tables and indexes share one namespace in SQLite, so creating table T_BOOKMARKS must fail.
    m_db->runStatement(QStringLiteral("CREATE INDEX T_BOOKMARKS ON notes (x)"));
    m_db.reset();

    // The message ends with SQLite's own text, so only its end is checked.
    const QString error = errorOf([&] { DiaryDatabase::open(m_path); });
    QVERIFY2(error.endsWith(QStringLiteral("there is already an index named T_BOOKMARKS")),
             qPrintable(error));
    // The failed file is read through a second database, since opening it as a diary would fail
    // again; ATTACH reads its tables without that.
    m_db = DiaryDatabase::open(m_dir->filePath(QStringLiteral("other.db")));
    m_db->runStatement(QStringLiteral("ATTACH ") + SqlQuote(m_path) + QStringLiteral(" AS old"));
    // group_concat gives just "notes" only when no table made during the failed open survived.
    QCOMPARE(m_db->fetchRows(QStringLiteral("SELECT group_concat(name) AS n FROM old.sqlite_master "
                                            "WHERE type='table'"))
                 .textOf(QStringLiteral("n")),
             QStringLiteral("notes"));
}

// Two copies of the program started together on a first start: each connection on its own
// thread opens the same new file at the same moment.
void TestDatabase::twoProgramsMakeTheSchemaAtOnce()
{
    // Many rounds, each on a new path, make it likelier that the two opens overlap.
    constexpr int Rounds = 40;
    for (int round = 0; round < Rounds; ++round) {
        const QString path = m_dir->filePath(QStringLiteral("race%1/diary.db").arg(round));
        // The latch lets both threads go only once both have arrived.
        std::latch ready(2);
        // Each thread writes only its own slot, so the array needs no lock.
        QString errors[2];
        const auto start = [&](int program) {
            ready.arrive_and_wait();
            // The connection is closed as soon as the open returns, still on its own thread.
            errors[program] = errorOf([&] { DiaryDatabase::open(path); });
        };
        std::thread first(start, 0);
        std::thread second(start, 1);
        first.join();
        second.join();
        QCOMPARE(errors[0], kNoError);
        QCOMPARE(errors[1], kNoError);
        // Reopened afterwards to show one full schema and a single info row.
        auto db = DiaryDatabase::open(path);
        QCOMPARE(tableNames(*db), AllTables);
        QCOMPARE(countOf(*db, QStringLiteral("t_dbinfo")), QStringLiteral("1"));
    }
}

void TestDatabase::openFailureLeavesFileUntouched_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // Each row names a fault to set up and the SQLite reason expected at the end of the message.
    QTest::newRow("not a database") << QStringLiteral("garbage") << QStringLiteral("file is not a database");
    QTest::newRow("five bytes of text") << QStringLiteral("tiny") << QStringLiteral("file is not a database");
    QTest::newRow("read-only file") << QStringLiteral("read-only")
                                    << QStringLiteral("attempt to write a readonly database");
    QTest::newRow("folder cannot be made")
        << QStringLiteral("no folder") << QStringLiteral("unable to open database file");
}

void TestDatabase::openFailureLeavesFileUntouched()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    // The test's own connection is closed first so that it cannot touch the file.
    m_db.reset();
    QString path = m_path;
    if (fault == QLatin1String("garbage")) {
        // 46 bytes repeated 200 times give 9200 bytes of text, more than a header's worth, yet not
        // a database.
        TestSupport::writeFile(path,
                               QByteArray("These are the notes of a day, not a database.\n").repeated(200));
    } else if (fault == QLatin1String("tiny")) {
        // Five bytes, shorter than a database header.
        TestSupport::writeFile(path, "hello");
    } else if (fault == QLatin1String("read-only")) {
        // The complete database becomes read-only for everyone; the expected reason shows that
        // open still tries to write to it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    } else {
        // The folder cannot be created, and the file at m_path must still stay as it is.
        path = m_path + QStringLiteral("/below/diary.db"); // a folder under a file
    }
    // Hash and time are taken after the fault is set up, so only changes made by the failing open
    // are caught.
    const QByteArray before = fileHash(m_path);
    const QDateTime modified = QFileInfo(m_path).lastModified();

    QCOMPARE(errorOf([&] { DiaryDatabase::open(path); }),
             QStringLiteral("Failed to open database \"") + path + QStringLiteral("\" : ") + reason);
    QCOMPARE(fileHash(m_path), before);
    QCOMPARE(QFileInfo(m_path).lastModified(), modified);
    // No journal or other side file may be left beside the database.
    QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("diary.db")});
}

void TestDatabase::nullReadings()
{
    // Only name and date are given, so the other columns hold NULL.
    m_db->runStatement(QStringLiteral("INSERT INTO t_users(name) VALUES ('anna')"));
    m_db->runStatement(QStringLiteral("INSERT INTO t_diary(date) VALUES (45000)"));
    RowSet user = m_db->fetchRows(QStringLiteral("SELECT * FROM t_users"));
    // NULL text reads as a null QString, and isNull confirms the NULL.
    QCOMPARE(user.textOf(QStringLiteral("question")), QString());
    QVERIFY(user.isNull(QStringLiteral("question")));
    RowSet entry = m_db->fetchRows(QStringLiteral("SELECT * FROM t_diary"));
    // A NULL integer column reads as "0", while NULL text reads as empty.
    QCOMPARE(entry.textOf(QStringLiteral("mood")), QStringLiteral("0"));
    QCOMPARE(entry.textOf(QStringLiteral("title")), QString());
    QCOMPARE(entry.textOf(QStringLiteral("content")), QString());
    RowSet count = m_db->fetchRows(QStringLiteral("SELECT count(ID) AS num FROM t_bookmarks"));
    QCOMPARE(count.textOf(QStringLiteral("num")), QStringLiteral("0"));
}

void TestDatabase::emptyTextIsStoredAsText()
{
    // Empty strings must be bound as text, not as NULL; typeof shows what SQLite stored.
    m_db->runWithValues(Statements::insertUser(), {text(""), text("")});
    m_db->runWithValues(Statements::updateQuestion(1), {text("")});
    RowSet rows =
        m_db->fetchRows(QStringLiteral("SELECT typeof(name) AS n, typeof(pw) AS p, typeof(question) AS q "
                                       "FROM t_users"));
    QCOMPARE(rows.textOf(QStringLiteral("n")), QStringLiteral("text"));
    QCOMPARE(rows.textOf(QStringLiteral("p")), QStringLiteral("text"));
    QCOMPARE(rows.textOf(QStringLiteral("q")), QStringLiteral("text"));
    // Read back through the program's own query, the empty question is not null.
    QVERIFY(!m_db->fetchRows(Statements::allUsers()).isNull(QStringLiteral("question")));
}

void TestDatabase::storedTextBytesGoInUnchanged()
{
    // The array holds the values 1 to 255, with 1 twice since byte 0 is replaced.
    QByteArray every(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        every[byte] = char(byte == 0 ? 1 : byte); // text ends at a zero byte
    // storedText binds the bytes without any encoding step, and an empty array still becomes text,
    // not NULL.
    m_db->runWithValues(Statements::insertUser(),
                        {BoundValue::storedText(every), BoundValue::storedText({})});
    RowSet rows = m_db->fetchRows(QStringLiteral("SELECT name, pw, typeof(pw) AS p FROM t_users"));
    QCOMPARE(rows.bytesOf(QStringLiteral("name")), every);
    QCOMPARE(rows.textOf(QStringLiteral("p")), QStringLiteral("text"));
    QCOMPARE(rows.bytesOf(QStringLiteral("pw")), QByteArray());
}

void TestDatabase::valueKindsFollowDeclaredTypes()
{
    // Columns declared with assorted type names; the row of defaults gives NULLs, the second row
    // gives values.
    m_db->runStatement(QStringLiteral("CREATE TABLE kinds (n NUMERIC, b BOOLEAN, r REAL, d DOUBLE, "
                                      "v VARCHAR(3), l boolean, x BLOB)"));
    m_db->runStatement(QStringLiteral("INSERT INTO kinds DEFAULT VALUES"));
    m_db->runStatement(QStringLiteral("INSERT INTO kinds VALUES (2.5, 1, 0.1 + 0.2, 1e20, 42, 7, x'41')"));
    RowSet rows = m_db->fetchRows(QStringLiteral("SELECT * FROM kinds"));
    // Readings of the NULL row: NUMERIC, BOOLEAN, REAL and DOUBLE read "0", while VARCHAR,
    // lowercase boolean and BLOB read empty.
    const QStringList nulls = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                               QStringLiteral("0"), QStringLiteral(""),  QStringLiteral(""),
                               QStringLiteral("")};
    // 0.1 + 0.2 reads as "0.3" and 1e20 as "1e+20", so floats are printed in a short form rather
    // than at full precision.
    const QStringList values = {QStringLiteral("2.5"),   QStringLiteral("1"),  QStringLiteral("0.3"),
                                QStringLiteral("1e+20"), QStringLiteral("42"), QStringLiteral("7"),
                                QStringLiteral("A")};
    const QStringList names = {QStringLiteral("n"), QStringLiteral("b"), QStringLiteral("r"),
                               QStringLiteral("d"), QStringLiteral("v"), QStringLiteral("l"),
                               QStringLiteral("x")};
    // For each column the NULL row is read, then the value row, and rewind goes back to the first
    // row for the next column.
    for (int column = 0; column < names.size(); ++column) {
        QCOMPARE(rows.textOf(names[column]), nulls[column]);
        rows.moveNext();
        QCOMPARE(rows.textOf(names[column]), values[column]);
        rows.rewind();
    }
    QCOMPARE(rows.columns()[5].kind, RowSet::Kind::Text); // declared types compare exactly, in capitals
    // The BLOB column is of Blob kind, and its x'41' still reads as the text "A".
    QCOMPARE(rows.columns()[6].kind, RowSet::Kind::Blob);
}

void TestDatabase::expressionColumnsTakeFirstRowKind()
{
    // Expression columns have no declared type, so each takes the kind of its value in the first
    // row, and a NULL gives Text.
    RowSet rows =
        m_db->fetchRows(QStringLiteral("SELECT 7 AS i, 1.5 AS f, 'x' AS t, x'4142' AS b, NULL AS z"));
    QCOMPARE(rows.columns()[0].kind, RowSet::Kind::Integer);
    QCOMPARE(rows.columns()[1].kind, RowSet::Kind::Float);
    QCOMPARE(rows.columns()[2].kind, RowSet::Kind::Text);
    QCOMPARE(rows.columns()[3].kind, RowSet::Kind::Blob);
    QCOMPARE(rows.columns()[4].kind, RowSet::Kind::Text);
    // A blob read as text gives its bytes as characters: x'4142' reads "AB".
    QCOMPARE(rows.textOf(QStringLiteral("b")), QStringLiteral("AB"));
    QCOMPARE(rows.textOf(QStringLiteral("f")), QStringLiteral("1.5"));
    QCOMPARE(rows.textOf(QStringLiteral("z")), QString());
}

void TestDatabase::cursorWalksRows()
{
    // An empty result is at its end from the start.
    QVERIFY(m_db->fetchRows(Statements::allUsers()).atEnd());
    for (const char* name : {"a", "b", "c"})
        m_db->runWithValues(Statements::insertUser(), {text(name), text("pw")});
    RowSet rows = m_db->fetchRows(QStringLiteral("SELECT name FROM t_users ORDER BY id"));
    QCOMPARE(rows.rowCount(), 3);
    QStringList seen;
    for (; !rows.atEnd(); rows.moveNext())
        seen << rows.textOf(QStringLiteral("name"));
    QCOMPARE(seen, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Moving on from the end stays at the end instead of failing.
    rows.moveNext();
    QVERIFY(rows.atEnd());
    // rewind goes back to the first row even after a full walk.
    rows.rewind();
    QCOMPARE(rows.textOf(QStringLiteral("name")), QStringLiteral("a"));
}

void TestDatabase::columnNamesIgnoreCase()
{
    m_db->runStatement(QStringLiteral("INSERT INTO t_diary(id, title, userid) VALUES (5, 'Sunday', 1)"));
    // The bookmark refers to entry 5 for user "1", so favourites(1) finds that entry.
    m_db->runWithValues(Statements::insertBookmark(), {BoundValue::integer(5), text("1")});
    RowSet rows = m_db->fetchRows(Statements::favourites(1));
    // Column names are asked in other cases than the query gives and still match.
    QCOMPARE(rows.textOf(QStringLiteral("TITLE")), QStringLiteral("Sunday"));
    QCOMPARE(rows.textOf(QStringLiteral("Id")), QStringLiteral("5"));
}

void TestDatabase::typedTextRoundTrips_data()
{
    QTest::addColumn<QString>("typed");
    // Rows hold quotes, SQL fragments, "?" that must not act as a marker, characters above 127,
    // surrounding blanks and a long text.
    QTest::newRow("quote") << QStringLiteral("O'Neil");
    QTest::newRow("only quotes") << QStringLiteral("''' \"");
    QTest::newRow("injection") << QStringLiteral("x' OR '1'='1");
    QTest::newRow("statement end") << QStringLiteral("a'; DROP TABLE t_users; --");
    QTest::newRow("backslash and percent") << QStringLiteral("C:\\diary\\100% _x_");
    QTest::newRow("marker") << QStringLiteral("what? really?");
    QTest::newRow("bytes above 127") << QStringLiteral("J\u00fcrgen \u20ac \u00ff\u00e9");
    QTest::newRow("leading blanks") << QStringLiteral("  anna  ");
    // Five characters repeated 2000 times give 10000.
    QTest::newRow("10000 chars") << QStringLiteral("\u00e4'b%;\\").repeated(2000);
}

void TestDatabase::typedTextRoundTrips()
{
    QFETCH(QString, typed);
    const Values asText = {BoundValue::text(typed)};
    // A first user takes id 1, so the typed name gets id 2, which userIdByName must return.
    m_db->runWithValues(Statements::insertUser(), {text("other"), text("pw")});
    m_db->runWithValues(Statements::insertUser(), {BoundValue::text(typed), text("pw")});
    // updateQuestion(2) targets the row of the typed name.
    m_db->runWithValues(Statements::updateQuestion(2), asText);

    // The typed text is bound as the search value as well, so a quote or "?" inside it cannot
    // change the query.
    RowSet user = m_db->fetchRows(Statements::userByName(), asText);
    QCOMPARE(user.rowCount(), 1);
    QCOMPARE(user.textOf(QStringLiteral("name")), typed);
    QCOMPARE(m_db->fetchRows(Statements::userIdByName(), asText).textOf(QStringLiteral("id")),
             QStringLiteral("2"));
    QCOMPARE(m_db->fetchRows(Statements::questionByName(), asText).textOf(QStringLiteral("question")), typed);
    QCOMPARE(m_db->fetchRows(Statements::countUsers()).textOf(QStringLiteral("num")), QStringLiteral("2"));

    // The picture is the first row in t_pics and gets id 1, which pictureTitle(1) then reads.
    m_db->runWithValues(Statements::insertPicture(),
                        {BoundValue::integer(45000), BoundValue::blob("jpeg"), text("2")});
    m_db->runWithValues(Statements::updatePictureTitle(1), asText);
    QCOMPARE(m_db->fetchRows(Statements::pictureTitle(1)).textOf(QStringLiteral("title")), typed);

    // The quoted form still serves texts appended by the program itself.
    RowSet quoted = m_db->fetchRows(QStringLiteral("SELECT id FROM t_users WHERE name=") + SqlQuote(typed));
    QCOMPARE(quoted.textOf(QStringLiteral("id")), QStringLiteral("2"));
}

void TestDatabase::textIsStoredAsSingleBytes()
{
    const QString title = QStringLiteral("K\u00e4se \u20ac");
    // Eight values; the last is read back below as daycolor.
    m_db->runWithValues(Statements::insertDiaryEntry(),
                        {BoundValue::integer(45000), BoundValue::text(title), text("c"), text("1"),
                         BoundValue::integer(1), BoundValue::integer(2), BoundValue::integer(3),
                         BoundValue::integer(-16777211)});
    RowSet rows = m_db->fetchRows(QStringLiteral("SELECT hex(title) AS h, typeof(userid) AS u FROM t_diary"));
    // Six characters give six bytes, twelve hex digits, so each character, the euro sign included,
    // is stored as one byte.
    QCOMPARE(rows.textOf(QStringLiteral("h")), QStringLiteral("4BE4736520"
                                                              "80"));
    // The user id bound as text "1" is stored as an integer, by the INTEGER column's affinity.
    QCOMPARE(rows.textOf(QStringLiteral("u")), QStringLiteral("integer"));
    // Text put into the statement itself travels the same way.
    m_db->runStatement(QStringLiteral("UPDATE t_diary SET content=") + SqlQuote(title));
    QCOMPARE(
        m_db->fetchRows(QStringLiteral("SELECT hex(content) AS h FROM t_diary")).textOf(QStringLiteral("h")),
        QStringLiteral("4BE4736520"
                       "80"));
    RowSet entry = m_db->fetchRows(Statements::entryOfDay(45000, 1));
    QCOMPARE(entry.textOf(QStringLiteral("title")), title);
    // A negative integer reads back with its sign.
    QCOMPARE(entry.textOf(QStringLiteral("daycolor")), QStringLiteral("-16777211"));
    // bytesOf gives the raw stored bytes, equal to the codec's encoding of the title.
    QCOMPARE(entry.bytesOf(QStringLiteral("title")), Cp1252::encode(title));
}

void TestDatabase::pictureFoundByQuotedDay()
{
    // Fourteen bytes given with an explicit length, so the zero bytes inside are kept.
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\xff\xd9", 14);
    m_db->runWithValues(Statements::insertPicture(),
                        {BoundValue::integer(45123), BoundValue::blob(jpeg), text("7")});
    // Whatever is bound into KEY is stored as text, by the text affinity of its VARCHAR column.
    QCOMPARE(
        m_db->fetchRows(QStringLiteral("SELECT typeof(key) AS t FROM t_pics")).textOf(QStringLiteral("t")),
        QStringLiteral("text"));
    RowSet rows = m_db->fetchRows(Statements::pictureOfDay(45123, 7));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.blobOf(QStringLiteral("data")), jpeg);
    // Another user, or a day that is only a prefix of the stored one (4512 of 45123), finds
    // nothing.
    QCOMPARE(m_db->fetchRows(Statements::pictureOfDay(45123, 8)).rowCount(), 0);
    QCOMPARE(m_db->fetchRows(Statements::pictureOfDay(4512, 7)).rowCount(), 0);
}

void TestDatabase::blobReadings()
{
    // An empty blob and a row without any data both read as an empty QByteArray.
    m_db->runWithValues(Statements::insertPicture(),
                        {BoundValue::integer(1), BoundValue::blob(QByteArray()), text("1")});
    m_db->runStatement(QStringLiteral("INSERT INTO t_pics(key) VALUES ('2')"));
    RowSet rows = m_db->fetchRows(QStringLiteral("SELECT data, title FROM t_pics ORDER BY id"));
    QCOMPARE(rows.blobOf(QStringLiteral("data")), QByteArray());
    rows.moveNext();
    QCOMPARE(rows.blobOf(QStringLiteral("data")), QByteArray());
    QCOMPARE(rows.textOf(QStringLiteral("data")), QString());
    // blobOf on a VARCHAR column throws instead of converting.
    QCOMPARE(errorOf([&] { rows.blobOf(QStringLiteral("title")); }), QStringLiteral("Not a Blob field"));
}

void TestDatabase::errorTexts_data()
{
    QTest::addColumn<std::function<void(DiaryDatabase&)>>("action");
    QTest::addColumn<QString>("message");
    using Action = std::function<void(DiaryDatabase&)>;
    // Inserting the same id twice breaks the primary key on the second run.
    const QString duplicate = QStringLiteral("INSERT INTO t_bookmarks(id, userid) values (1,1)");

    // Each row pairs an action with the exact message it must raise; the texts differ by method
    // and by whether preparing or stepping failed.
    QTest::newRow("fetch cannot prepare")
        << Action([](DiaryDatabase& db) { db.fetchRows(QStringLiteral("SELEC 1")); })
        << QStringLiteral("Error executing SQL \"SELEC 1\" : near \"SELEC\": syntax error");
    QTest::newRow("run cannot prepare")
        << Action([](DiaryDatabase& db) { db.runStatement(QStringLiteral("DELETE FROM nowhere")); })
        << QStringLiteral("Error executing SQL \"DELETE FROM nowhere\" : no such table: nowhere");
    // Blank text or a lone comment holds no statement, which has its own message.
    QTest::newRow("fetch holds no statement")
        << Action([](DiaryDatabase& db) { db.fetchRows(QStringLiteral("  ")); })
        << QStringLiteral("Could not prepare SQL statement");
    QTest::newRow("run holds no statement")
        << Action([](DiaryDatabase& db) { db.runStatement(QStringLiteral("-- note")); })
        << QStringLiteral("Could not prepare SQL statement");
    QTest::newRow("run does not finish")
        << Action([duplicate](DiaryDatabase& db) {
               db.runStatement(duplicate);
               db.runStatement(duplicate);
           })
        << QStringLiteral("Error executing SQL statement \"") + duplicate +
               QStringLiteral("\" : UNIQUE constraint failed: T_BOOKMARKS.ID");
    // abs of the smallest 64-bit integer overflows only while stepping, after the statement
    // prepared.
    QTest::newRow("fetch fails while stepping")
        << Action([](DiaryDatabase& db) {
               db.fetchRows(QStringLiteral("SELECT abs(-9223372036854775807 - 1) AS x"));
           })
        << QStringLiteral(
               "Could not retrieve data \"SELECT abs(-9223372036854775807 - 1) AS x\" : integer overflow");
    // The messages of runWithValues begin with a blank and the quoted statement.
    QTest::newRow("values cannot prepare") << Action([](DiaryDatabase& db) {
        db.runWithValues(QStringLiteral("INSERT INTO nowhere VALUES (?)"), {text("a")});
    }) << QStringLiteral(" \"INSERT INTO nowhere VALUES (?)\" : no such table: nowhere");
    // A failed step of runWithValues gives a fixed text in place of the statement.
    QTest::newRow("values do not finish")
        << Action([](DiaryDatabase& db) {
               db.runWithValues(Statements::insertBookmark(), {BoundValue::integer(1), text("1")});
               db.runWithValues(Statements::insertBookmark(), {BoundValue::integer(1), text("1")});
           })
        << QStringLiteral(
               "Error executing SQL statement! \"Error\" : UNIQUE constraint failed: T_BOOKMARKS.ID");
    // Reading any field of an empty result throws, naming the field.
    QTest::newRow("text of empty result") << Action([](DiaryDatabase& db) {
        db.fetchRows(Statements::allUsers()).textOf(QStringLiteral("name"));
    }) << QStringLiteral("Field name Not found. Empty dataset");
    QTest::newRow("blob of empty result") << Action([](DiaryDatabase& db) {
        db.fetchRows(Statements::pictureData(1)).blobOf(QStringLiteral("data"));
    }) << QStringLiteral("Field data Not found. Empty dataset");
    QTest::newRow("unknown column") << Action([](DiaryDatabase& db) {
        db.fetchRows(Statements::countUsers()).textOf(QStringLiteral("count"));
    }) << QStringLiteral("Field not found in dataset: count");
    // Past the last row, reading throws an end-of-file error.
    QTest::newRow("at end") << Action([](DiaryDatabase& db) {
        RowSet rows = db.fetchRows(Statements::countUsers());
        rows.moveNext();
        rows.textOf(QStringLiteral("num"));
    }) << QStringLiteral("Table is at End of File");
}

void TestDatabase::errorTexts()
{
    QFETCH(std::function<void(DiaryDatabase&)>, action);
    QFETCH(QString, message);
    QCOMPARE(errorOf([&] { action(*m_db); }), message);
}

void TestDatabase::busyDatabaseEndsQuery()
{
    // A second connection to the same file takes an exclusive lock and holds it over a write.
    auto other = DiaryDatabase::open(m_path);
    other->runStatement(QStringLiteral("BEGIN EXCLUSIVE"));
    other->runStatement(QStringLiteral("INSERT INTO t_users(name) VALUES ('x')"));
    // While the lock is held past the wait, the read gives up at preparing with this message.
    QCOMPARE(errorOf([&] { m_db->fetchRows(Statements::allUsers()); }),
             QStringLiteral("Could not prepare SQL statement"));
    other->runStatement(QStringLiteral("COMMIT"));
    // After COMMIT the row written under the lock is visible.
    QCOMPARE(m_db->fetchRows(Statements::allUsers()).rowCount(), 1);
}

// A save of another program holds the lock for a moment; the query waits for it instead of failing.
void TestDatabase::waitsForAnotherProgramsLock()
{
    auto other = DiaryDatabase::open(m_path);
    other->runStatement(QStringLiteral("BEGIN EXCLUSIVE"));
    other->runStatement(QStringLiteral("INSERT INTO t_users(name) VALUES ('x')"));
    // COMMIT runs on another thread 300 ms later; its own outcome is ignored, as the read is what
    // is checked.
    std::thread otherProgram([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        (void)errorOf([&] { other->runStatement(QStringLiteral("COMMIT")); });
    });
    int users = -1;
    // The read must wait until the commit frees the lock, then see the inserted row.
    const QString error = errorOf([&] { users = m_db->fetchRows(Statements::allUsers()).rowCount(); });
    otherProgram.join();
    QCOMPARE(error, kNoError);
    QCOMPARE(users, 1);
}

void TestDatabase::everyMarkerMustHaveAValue()
{
    // insertUser has two markers but gets one value, which fails with this message.
    QCOMPARE(errorOf([&] { m_db->runWithValues(Statements::insertUser(), {text("anna")}); }),
             QStringLiteral(" \"INSERT INTO t_users(name,pw) VALUES (?, ?)\" : column index out of range"));
    // The failed statement leaves no row behind.
    QCOMPARE(m_db->fetchRows(Statements::allUsers()).rowCount(), 0);
}

void TestDatabase::catalogueRunsOnRealSchema_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<Values>("values");
    // Each row gives a catalogue statement and the values for its markers, ids referring to the
    // rows the test makes first.
    const qint64 user = 1;
    // A short name for BoundValue::integer, used in the longer rows.
    const auto i = BoundValue::integer;
    const Values none;
    QTest::newRow("1") << Statements::countUsers() << none;
    QTest::newRow("2") << Statements::userByName() << Values{text("a")};
    QTest::newRow("3") << Statements::userIdByName() << Values{text("a")};
    QTest::newRow("4") << Statements::insertUser() << Values{text("b"), text("pw")};
    QTest::newRow("5") << Statements::updateQuestion(user) << Values{text("q")};
    QTest::newRow("6") << Statements::questionByName() << Values{text("a")};
    QTest::newRow("7") << Statements::updatePassword(user) << Values{text("pw")};
    QTest::newRow("8") << Statements::userById(user) << none;
    QTest::newRow("9") << Statements::allUsers() << none;
    QTest::newRow("10") << Statements::updateUser(1) << Values{text("a"), text("pw"), text("q")};
    QTest::newRow("11") << Statements::updateUserKeepPassword(1) << Values{text("a"), text("q")};
    QTest::newRow("12") << Statements::deleteUserDiary(user) << none;
    QTest::newRow("13") << Statements::deleteUserPictures(user) << none;
    QTest::newRow("14") << Statements::deleteUserBookmarks(user) << none;
    QTest::newRow("15") << Statements::deleteUser(user) << none;
    QTest::newRow("16") << Statements::entryOfDay(45000, user) << none;
    QTest::newRow("17") << Statements::insertDiaryEntry()
                        << Values{i(45001), text("t"), text("c"), text("1"), i(0), i(1), i(2), i(3)};
    QTest::newRow("18") << Statements::updateDiaryEntry(1)
                        << Values{text("t"), text("c"), text("1"), i(0), i(1), i(2), i(3)};
    QTest::newRow("19") << Statements::deleteDiaryEntry(1) << none;
    QTest::newRow("20") << Statements::pictureOfDay(45000, user) << none;
    QTest::newRow("21") << Statements::insertPicture() << Values{i(45001), BoundValue::blob("j"), text("1")};
    QTest::newRow("22") << Statements::updatePicture(1) << Values{i(45000), BoundValue::blob("j"), text("1")};
    QTest::newRow("23") << Statements::pictureTitle(1) << none;
    QTest::newRow("24") << Statements::updatePictureTitle(1) << Values{text("sunset")};
    QTest::newRow("25") << Statements::pictureData(1) << none;
    QTest::newRow("26") << Statements::deletePicture(1) << none;
    QTest::newRow("27") << Statements::monthEntries(45000, 45030, user) << none;
    QTest::newRow("28") << Statements::entryDate(1) << none;
    QTest::newRow("29") << Statements::favourites(user) << none;
    QTest::newRow("30") << Statements::bookmarkById(1) << none;
    QTest::newRow("31") << Statements::insertBookmark() << Values{i(2), text("1")};
    QTest::newRow("32") << Statements::deleteBookmark(1) << none;
    QTest::newRow("33") << Statements::monthMarks(45000, 45030, user) << none;
    QTest::newRow("34") << Statements::searchDay(45000, user) << none;
    QTest::newRow("35") << Statements::periodEntries(45000, 45030, user) << none;
    QTest::newRow("36") << Statements::dayRatings(45000, user) << none;
    QTest::newRow("37") << Statements::dayContent(45000, user) << none;
    QTest::newRow("38") << Statements::reportEntries(45000, 45030, user) << none;
}

// Every statement of the program prepares on the real schema and takes exactly its values.
void TestDatabase::catalogueRunsOnRealSchema()
{
    QFETCH(QString, statement);
    QFETCH(Values, values);
    // One user, one diary entry, one picture and one bookmark are made first, so statements with
    // id 1 find a row.
    m_db->runWithValues(Statements::insertUser(), {text("a"), text("pw")});
    m_db->runWithValues(Statements::insertDiaryEntry(),
                        {BoundValue::integer(45000), text("t"), text("c"), text("1"), BoundValue::integer(0),
                         BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0)});
    m_db->runWithValues(Statements::insertPicture(),
                        {BoundValue::integer(45000), BoundValue::blob("j"), text("1")});
    m_db->runWithValues(Statements::insertBookmark(), {BoundValue::integer(1), text("1")});
    // SELECTs are fetched and everything else is run; the row count check only shows that
    // fetchRows returned.
    if (statement.startsWith(QLatin1String("SELECT")))
        QVERIFY(m_db->fetchRows(statement, values).rowCount() >= 0);
    else
        m_db->runWithValues(statement, values);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
