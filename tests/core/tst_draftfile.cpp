/*
 * Checks how DraftFile keeps one day's unsaved draft per account in a folder. Every field survives
 * a write and read, and the file ends up owner-only and replaced whole, with nothing left beside
 * it. A failed write keeps the old draft. Links and folders in the draft's place are never written
 * through. Damaged or cut-off content reads as no draft and is left on disk until the next write
 * replaces it. QTest calls init() before each test, so each starts in a fresh temporary folder.
 */
#include "storage/DraftFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace TestSupport;

namespace {

// The account id of every DraftFile here except in draftsAreKeptPerAccount, which builds two of
// its own.
constexpr qint64 UserId = 7;

// Every field is set away from its default, so a field dropped by encode or decode shows up as a
// mismatch in roundTrip. The body holds RTF braces and backslashes.
DayDraft sampleDraft()
{
    DayDraft draft;
    draft.daySerial = 46000;
    draft.title = QStringLiteral("Thursday, a walk");
    draft.mood = 2;
    draft.weather = 5;
    draft.health = 1;
    draft.dayColor = 0x80C0FF;
    draft.body = QByteArrayLiteral("{\\rtf1\\ansi Walk by the {\\b river}.\\par}");
    return draft;
}

} // namespace

class TestDraftFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void draftIsPrivateAndReplacedWhole();
    void failedWriteKeepsTheOldDraft();
    void plantedLinkIsReplacedNotFollowed();
    void folderInThePlaceIsLeftAlone();
    void damagedDraftIsNoDraft_data();
    void damagedDraftIsNoDraft();
    void everyCutOffDraftIsNoDraft();
    void removeTakesOnlyTheDraft();
    void draftsAreKeptPerAccount();

private:
    // Ends in a slash, which is the form every DraftFile here is constructed with.
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDraftFile::init()
{
    // Assigning a new QTemporaryDir deletes the previous one with its files, so no test sees
    // another test's draft.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDraftFile::roundTrip_data()
{
    QTest::addColumn<DayDraft>("draft");
    QTest::newRow("as typed") << sampleDraft();
    DayDraft lines = sampleDraft();
    lines.title = QStringLiteral("First line\nsecond line = 100% ü€\r\nthird");
    QTest::newRow("title of several lines and signs") << lines;
    DayDraft blankLines = sampleDraft();
    // A body holding blank lines and words shaped like header lines, so the decoder must take the
    // body by its stated length and not by scanning for header words.
    blankLines.body = QByteArrayLiteral("{\\rtf1\n\nbody=3\n\nKelvanaDraft=2\n\n\\par}");
    QTest::newRow("body holding blank lines and header words") << blankLines;
    DayDraft empty;
    empty.daySerial = 1;
    QTest::newRow("empty day") << empty;
    DayDraft window = sampleDraft();
    window.dayColor = -16777201; // the window background, stored as a system colour
    window.mood = -1;
    QTest::newRow("system colour") << window;
    DayDraft large = sampleDraft();
    // About 3 MiB of body, so the length field and the reading loop must handle a body far larger
    // than the header.
    large.body = "{\\rtf1 " + QByteArray(3 * 1024 * 1024, 'x') + "}";
    QTest::newRow("large body") << large;
}

void TestDraftFile::roundTrip()
{
    QFETCH(DayDraft, draft);
    const DraftFile file(folder(), UserId);
    // No file exists yet, so read() gives an empty optional and not a default draft.
    QVERIFY(!file.read());
    QVERIFY(file.write(draft));
    const std::optional<DayDraft> read = file.read();
    QVERIFY(read);
    QCOMPARE(read->daySerial, draft.daySerial);
    QCOMPARE(read->title, draft.title);
    QCOMPARE(read->mood, draft.mood);
    QCOMPARE(read->weather, draft.weather);
    QCOMPARE(read->health, draft.health);
    QCOMPARE(read->dayColor, draft.dayColor);
    QCOMPARE(read->body, draft.body);
}

void TestDraftFile::draftIsPrivateAndReplacedWhole()
{
    const DraftFile file(folder(), UserId);
    // An older draft that was open to others: the new one is not.
    writeFile(file.path(), "old");
    // Marks the old file readable by others, so the mode check below proves that write() does not
    // inherit the old permissions.
    QFile::setPermissions(file.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QVERIFY(file.write(sampleDraft()));
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(file.path()).constData(), &status), 0);
    // Only the permission bits are compared: 0600 means read and write for the owner alone.
    QCOMPARE(status.st_mode & 0777, 0600u);
    // The bytes on disk are exactly encode()'s output, with none of the old "old" content left.
    QCOMPARE(readFile(file.path()), DraftFile::encode(sampleDraft()));
    // Nothing of the writing is left beside it.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QFileInfo(file.path()).fileName()});
}

// A full disk while the new draft is written: the draft written before stays whole.
void TestDraftFile::failedWriteKeepsTheOldDraft()
{
    const DraftFile file(folder(), UserId);
    QVERIFY(file.write(sampleDraft()));
    DayDraft larger = sampleDraft();
    larger.body = "{\\rtf1 " + QByteArray(64 * 1024, 'y') + "}";
    {
        const FileSizeLimit limit(4096);
        QVERIFY(!file.write(larger));
    }
    const std::optional<DayDraft> read = file.read();
    QVERIFY(read);
    QCOMPARE(read->body, sampleDraft().body);
    // Exactly one file in the folder means the failed attempt left no partly written file behind.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestDraftFile::plantedLinkIsReplacedNotFollowed()
{
    const DraftFile file(folder(), UserId);
    const QString target = writeFile(folder() + QStringLiteral("elsewhere/target.txt"), "keep me");
    // The draft's path becomes a symbolic link to a file in another folder.
    QVERIFY(QFile::link(target, file.path()));
    QVERIFY2(!file.read(), "a link in the draft's place is no draft");
    QVERIFY(file.write(sampleDraft()));
    // The target still holds its text, so write() put a real file in the link's place instead of
    // writing through it.
    QCOMPARE(readFile(target), QByteArray("keep me"));
    QVERIFY(!QFileInfo(file.path()).isSymLink());
    QVERIFY(file.read());
    // A dangling link is replaced the same way.
    QVERIFY(QFile::remove(file.path()));
    QVERIFY(QFile::link(folder() + QStringLiteral("nowhere/new.txt"), file.path()));
    QVERIFY(file.write(sampleDraft()));
    // The dangling link's target was not created, which shows the link was never opened for
    // writing.
    QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("nowhere/new.txt")));
    QVERIFY(file.read());
}

void TestDraftFile::folderInThePlaceIsLeftAlone()
{
    const DraftFile file(folder(), UserId);
    // A directory at the draft's own path: write() must fail, read() finds no draft, and the
    // folder's content is untouched.
    QVERIFY(QDir().mkpath(file.path()));
    writeFile(file.path() + QStringLiteral("/inside.txt"), "inside");
    QVERIFY(!file.write(sampleDraft()));
    QVERIFY(!file.read());
    QCOMPARE(readFile(file.path() + QStringLiteral("/inside.txt")), QByteArray("inside"));
}

void TestDraftFile::damagedDraftIsNoDraft_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each damaged form below is made by text replacement in a good encoding, so these rows rely
    // on encode() writing lines such as "mood=2" and "day=46000".
    const QByteArray good = DraftFile::encode(sampleDraft());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x01\x02\xff\n\n\x7f", 6);
    QTest::newRow("only RTF") << sampleDraft().body;
    QTest::newRow("newer format") << QByteArray(good).replace("KelvanaDraft=1", "KelvanaDraft=2");
    QTest::newRow("no format line") << QByteArray(good).replace("KelvanaDraft=1\n", "");
    QTest::newRow("body longer than stated") << good + "x";
    QTest::newRow("mood not a number") << QByteArray(good).replace("mood=2", "mood=two");
    // A value too large for a rating must be refused rather than wrapped into range.
    QTest::newRow("rating beyond any") << QByteArray(good).replace("mood=2", "mood=99999999999");
    QTest::newRow("no title") << QByteArray(good).replace("title=", "titel=");
    // Day serials far past and before any calendar date are refused, not read as some other day.
    QTest::newRow("day beyond the calendar") << QByteArray(good).replace("day=46000", "day=9000000000000");
    QTest::newRow("day before the year 1") << QByteArray(good).replace("day=46000", "day=-700000");
    QTest::newRow("line without value") << QByteArray(good).replace("health=1", "health");
}

void TestDraftFile::damagedDraftIsNoDraft()
{
    QFETCH(QByteArray, content);
    const DraftFile file(folder(), UserId);
    writeFile(file.path(), content);
    QVERIFY(!file.read());
    // It stays for a look, and the next draft replaces it.
    QCOMPARE(readFile(file.path()), content);
    QVERIFY(file.write(sampleDraft()));
    QVERIFY(file.read());
}

// A file cut off anywhere (a disk that filled while it was copied, a damaged sector) is
// never read as a draft with less text than was written.
void TestDraftFile::everyCutOffDraftIsNoDraft()
{
    const QByteArray good = DraftFile::encode(sampleDraft());
    // Decodes every proper prefix, from the empty one up to one byte short. With N bytes of good
    // encoding that is N failing decodes, and then the full one must succeed.
    for (qsizetype length = 0; length < good.size(); ++length)
        QVERIFY2(!DraftFile::decode(good.left(length)), qPrintable(QString::number(length)));
    QVERIFY(DraftFile::decode(good));
}

void TestDraftFile::removeTakesOnlyTheDraft()
{
    const DraftFile file(folder(), UserId);
    // Removing when no draft exists still reports success.
    QVERIFY(file.remove()); // none is no failure
    QVERIFY(file.write(sampleDraft()));
    QVERIFY(file.exists());
    QVERIFY(file.remove());
    QVERIFY(!file.exists());
    const QString target = writeFile(folder() + QStringLiteral("target.txt"), "keep me");
    // A link planted at the draft's path must be removed as a link, and its target must be left in
    // place and unchanged.
    QVERIFY(QFile::link(target, file.path()));
    QVERIFY(file.remove());
    QVERIFY(!QFileInfo(file.path()).isSymLink());
    QCOMPARE(readFile(target), QByteArray("keep me"));
}

void TestDraftFile::draftsAreKeptPerAccount()
{
    const DraftFile mine(folder(), 1);
    const DraftFile theirs(folder(), 12);
    // Accounts 1 and 12 must not share a file. This also rules out a path built from the id in a
    // way that lets one id's path contain the other's.
    QVERIFY(mine.path() != theirs.path());
    DayDraft other = sampleDraft();
    other.title = QStringLiteral("theirs");
    QVERIFY(mine.write(sampleDraft()));
    QVERIFY(theirs.write(other));
    QVERIFY(mine.remove());
    // After the first account's draft is removed, the second account's draft still reads back with
    // its own title.
    QCOMPARE(theirs.read()->title, QStringLiteral("theirs"));
}

QTEST_GUILESS_MAIN(TestDraftFile)
#include "tst_draftfile.moc"
