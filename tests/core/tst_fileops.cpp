/*
 * Tests folder listing, file copying, whole-file writes and autostart entries against a fresh
 * temporary folder that init creates before each test function and each data row. init also points
 * XDG_CONFIG_HOME at a "config" folder inside that temporary folder, so the autostart tests write
 * there and not into the real configuration; cleanup puts the old value back. Listings come back
 * as one CRLF-joined string, so the tests split and sort them before comparing with expected
 * names.
 */
#include "common/WholeFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "transfer/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace TestSupport;

namespace {

// The listing order is not fixed, so the names are sorted before comparing. Every expected list
// has no empty entry, which also checks that the listing has no trailing CRLF.
QStringList sortedLines(const QString& listing)
{
    QStringList lines = listing.split(QStringLiteral("\r\n"));
    lines.sort();
    return lines;
}

} // namespace

// Each private slot is one QTest test function. The ones ending in _data add rows, and QTest runs
// the matching test once per row.
class TestFileOps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listFolder_data();
    void listFolder();
    void listFolderOfMissingFolderIsEmpty();
    void listFilesMatchesWithoutCase();

    void copyReplacesTarget();
    void copyThatCannotFinishKeepsOldTarget_data();
    void copyThatCannotFinishKeepsOldTarget();
    void copyFailures_data();
    void copyFailures();
    void copyKeepsProgramRunnable();
    void writesNeverFollowOrReplaceWhatIsNoPlainFile_data();
    void writesNeverFollowOrReplaceWhatIsNoPlainFile();

    void autostartEntryText_data();
    void autostartEntryText();
    void enableWritesEntryForThisProgram();
    void enableLeavesExistingEntry();
    void disableThenEnableCreatesEntryAgain();

private:
    // Resolves a name inside the current temporary folder. A name with a slash, such as
    // "nowhere/target", gives a path in a subfolder.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Keeps the trailing slash, which the autostart tests expect to find unchanged on the Path=
    // line.
    QString programFolder() const { return path(QStringLiteral("program/")); }

    // Reassigning this in init destroys the previous QTemporaryDir, which removes that folder, so
    // no test sees files left by an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_savedConfigHome;
};

void TestFileOps::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Nothing creates the config folder here. enableWritesEntryForThisProgram therefore checks
    // that EnableAutostart creates config/autostart itself.
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
}

void TestFileOps::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

void TestFileOps::listFolder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");

    QTest::newRow("two files and a folder")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringList{QStringLiteral("c")};
    QTest::newRow("hidden entries") << QStringList{QStringLiteral(".hidden"), QStringLiteral("plain.txt")}
                                    << QStringList{QStringLiteral(".cache")};
    QTest::newRow("names with blanks and dots")
        << QStringList{QStringLiteral("my diary.ini"), QStringLiteral("noextension")}
        << QStringList{QStringLiteral("folder.with.dots")};
}

void TestFileOps::listFolder()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    const QString folder = path(QStringLiteral("list"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& name : files)
        writeFile(folder + u'/' + name, "x");
    for (const QString& name : folders)
        QVERIFY(QDir(folder).mkdir(name));

    QStringList expected = files + folders;
    expected.sort();
    QCOMPARE(sortedLines(ListFolder(folder)), expected);
    // The same folder named with a trailing slash must give the same listing.
    QCOMPARE(sortedLines(ListFolder(folder + u'/')), expected);
}

void TestFileOps::listFolderOfMissingFolderIsEmpty()
{
    // A missing folder gives an empty string, not an error text or a single empty line.
    QCOMPARE(ListFolder(path(QStringLiteral("nothing-here"))), QString());
    QCOMPARE(ListFiles(path(QStringLiteral("nothing-here")), QStringLiteral("*.jpg")), QString());
}

void TestFileOps::listFilesMatchesWithoutCase()
{
    const QString folder = path(QStringLiteral("Pattern"));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"one.jpg", "TWO.JPG", "three.Jpg", "four.jpeg", "five.jpg.txt", "six.png"})
        writeFile(folder + u'/' + QString::fromLatin1(name), "x");

    // Matching ignores case but takes the whole extension. four.jpeg and five.jpg.txt are left
    // out. After sorting, "TWO.JPG" comes first because capitals sort before lower case.
    QCOMPARE(
        sortedLines(ListFiles(folder, QStringLiteral("*.jpg"))),
        (QStringList{QStringLiteral("TWO.JPG"), QStringLiteral("one.jpg"), QStringLiteral("three.Jpg")}));
    // Every one of the six names has a dot, so "*.*" matches all of them.
    QCOMPARE(sortedLines(ListFiles(folder, QStringLiteral("*.*"))).size(), 6);
}

void TestFileOps::copyReplacesTarget()
{
    writeFile(path(QStringLiteral("source")), "new content");
    // The old content is longer than the new, so a target that was only overwritten in place would
    // keep a stale tail after "new content".
    writeFile(path(QStringLiteral("target")), "old content that was longer");

    QVERIFY(CopyOneFile(path(QStringLiteral("source")), path(QStringLiteral("target")), false));

    QCOMPARE(readFile(path(QStringLiteral("target"))), QByteArray("new content"));
    // No temporary file is left beside the target.
    QCOMPARE(sortedLines(ListFolder(m_dir->path())),
             (QStringList{QStringLiteral("source"), QStringLiteral("target")}));
}

void TestFileOps::copyThatCannotFinishKeepsOldTarget_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("buffered") << 6000;
    // Both sizes are above the 1000 limit set below, so each copy fails part way through: once
    // within one buffer and once across several copy blocks.
    QTest::newRow("larger than a copy block") << 300000;
}

void TestFileOps::copyThatCannotFinishKeepsOldTarget()
{
    QFETCH(int, size);
    writeFile(path(QStringLiteral("source")), QByteArray(size, 'n'));
    writeFile(path(QStringLiteral("target")), "old");

    bool copied = true;
    {
        // The limit lives only inside this block, so it is gone before the checks below read and
        // list files.
        FileSizeLimit limit(1000);
        copied = CopyOneFile(path(QStringLiteral("source")), path(QStringLiteral("target")), false);
    }

    QVERIFY(!copied);
    QCOMPARE(readFile(path(QStringLiteral("target"))), QByteArray("old"));
    // Only the two original names remain, so the partly written copy was removed and never renamed
    // over the target.
    QCOMPARE(sortedLines(ListFolder(m_dir->path())),
             (QStringList{QStringLiteral("source"), QStringLiteral("target")}));
}

void TestFileOps::copyFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("failIfExists");

    QTest::newRow("missing source") << QStringLiteral("missing") << QStringLiteral("target") << false;
    QTest::newRow("source is a folder") << QStringLiteral("folder") << QStringLiteral("target") << false;
    QTest::newRow("target folder missing")
        << QStringLiteral("source") << QStringLiteral("nowhere/target") << false;
    QTest::newRow("target exists and must not be replaced")
        << QStringLiteral("source") << QStringLiteral("existing") << true;
}

void TestFileOps::copyFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, failIfExists);
    writeFile(path(QStringLiteral("source")), "content");
    writeFile(path(QStringLiteral("existing")), "kept");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // Taken before the copy so that each row, whether or not the target exists, can check the
    // target is unchanged.
    const QByteArray targetBefore = readFile(path(target));

    QVERIFY(!CopyOneFile(path(source), path(target), failIfExists));

    QCOMPARE(readFile(path(target)), targetBefore);
    // Exactly these three entries must remain. No target, no "nowhere" folder and no temporary
    // file may be created by a failed copy.
    QCOMPARE(sortedLines(ListFolder(m_dir->path())),
             (QStringList{QStringLiteral("existing"), QStringLiteral("folder"), QStringLiteral("source")}));
}

void TestFileOps::copyKeepsProgramRunnable()
{
    writeFile(path(QStringLiteral("kelvana")), "program");
    // The source has no owner write bit, so the copy must add one rather than copy the mode as it
    // is.
    QFile::setPermissions(path(QStringLiteral("kelvana")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup);

    QVERIFY(CopyOneFile(path(QStringLiteral("kelvana")), path(QStringLiteral("copy")), false));

    const QFileDevice::Permissions copied = QFile::permissions(path(QStringLiteral("copy")));
    QVERIFY(copied.testFlag(QFileDevice::ExeOwner));
    QVERIFY(copied.testFlag(QFileDevice::WriteOwner)); // a later copy can replace it
}

// A link planted under the name a write targets, or a folder or a pipe there: the write is
// refused, the link stays a link and the file it points to keeps its content.
void TestFileOps::writesNeverFollowOrReplaceWhatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("copy"); // CopyOneFile, else writeWholeFile
    // Four kinds of object placed at the target name, each run once through CopyOneFile and once
    // through writeWholeFile, give eight rows.
    for (const bool copy : {false, true}) {
        const char* how = copy ? "copy" : "write";
        QTest::addRow("%s over a link to a file", how) << QStringLiteral("link") << copy;
        QTest::addRow("%s over a link to nowhere", how) << QStringLiteral("dangling") << copy;
        QTest::addRow("%s over a folder", how) << QStringLiteral("folder") << copy;
        QTest::addRow("%s over a pipe", how) << QStringLiteral("pipe") << copy;
    }
}

void TestFileOps::writesNeverFollowOrReplaceWhatIsNoPlainFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, copy);
    const QString target = path(QStringLiteral("precious.txt"));
    writeFile(target, "precious");
    writeFile(path(QStringLiteral("source")), "planted content");
    const QString name = path(QStringLiteral("diary.ini"));
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(target, name));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(path(QStringLiteral("not-yet")), name));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(name));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);

    // The check itself must refuse the name and give a non-empty reason, apart from the write
    // failing.
    QVERIFY(!mayReplace(name));
    QVERIFY(!refusalToReplace(name).isEmpty());
    if (copy)
        QVERIFY(!CopyOneFile(path(QStringLiteral("source")), name, false));
    else
        QVERIFY(!writeWholeFile(name, "planted content"));

    QCOMPARE(readFile(target), QByteArray("precious"));
    // The dangling link points at "not-yet". If it had been followed, that file would now exist.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("not-yet"))));
    QCOMPARE(QFileInfo(name).isSymLink(), kind == QLatin1String("link") || kind == QLatin1String("dangling"));
    // A refused write must not leave a .part file behind. Hidden is included so that a dot-named
    // leftover is found too.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.part")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void TestFileOps::autostartEntryText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("execLine");
    QTest::addColumn<QString>("pathLine");

    QTest::newRow("plain") << QStringLiteral("/opt/kelvana/kelvana") << QStringLiteral("/opt/kelvana/")
                           << QStringLiteral("Exec=\"/opt/kelvana/kelvana\"")
                           << QStringLiteral("Path=/opt/kelvana/");
    QTest::newRow("blank") << QStringLiteral("/home/ann/My Diary/kelvana")
                           << QStringLiteral("/home/ann/My Diary/")
                           << QStringLiteral("Exec=\"/home/ann/My Diary/kelvana\"")
                           << QStringLiteral("Path=/home/ann/My Diary/");
    QTest::newRow("dollar and quote")
        << QStringLiteral("/x/$HOME \"q\"/kelvana") << QStringLiteral("/x/")
        << QStringLiteral("Exec=\"/x/\\\\$HOME \\\\\"q\\\\\"/kelvana\"") << QStringLiteral("Path=/x/");
    QTest::newRow("backslash") << QStringLiteral("/x/a\\b/kelvana") << QStringLiteral("/x/a\\b/")
                               << QStringLiteral("Exec=\"/x/a\\\\\\\\b/kelvana\"")
                               << QStringLiteral("Path=/x/a\\\\b/");
    QTest::newRow("percent") << QStringLiteral("/x/100%/kelvana") << QStringLiteral("/x/100%/")
                             << QStringLiteral("Exec=\"/x/100%%/kelvana\"")
                             << QStringLiteral("Path=/x/100%/");
}

void TestFileOps::autostartEntryText()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, execLine);
    QFETCH(QString, pathLine);

    const QStringList lines = AutostartEntryText(program, folder).split(u'\n');

    // Only the header must be the first line; the other keys may appear in any order.
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=Kelvana")));
    // On failure, the message shows all lines joined by '|' so the real Exec line can be seen.
    QVERIFY2(lines.contains(execLine), qPrintable(lines.join(u'|')));
    QVERIFY2(lines.contains(pathLine), qPrintable(lines.join(u'|')));
}

void TestFileOps::enableWritesEntryForThisProgram()
{
    const QString entry = path(QStringLiteral("config/autostart/kelvana.desktop"));
    // The entry path follows XDG_CONFIG_HOME as set in init, under autostart/.
    QCOMPARE(AutostartEntryPath(), entry);

    EnableAutostart(programFolder());

    const QString text = QString::fromUtf8(readFile(entry));
    // The written file must match the generated text for the running test binary exactly, byte for
    // byte once decoded.
    QCOMPARE(text, AutostartEntryText(QCoreApplication::applicationFilePath(), programFolder()));
    QVERIFY(text.contains(QStringLiteral("\nPath=") + programFolder() + u'\n'));
}

void TestFileOps::enableLeavesExistingEntry()
{
    QVERIFY(QDir().mkpath(path(QStringLiteral("config/autostart"))));
    writeFile(AutostartEntryPath(), "[Desktop Entry]\nHidden=true\n");

    EnableAutostart(programFolder());

    // An entry that already exists, here one marked Hidden=true, is kept byte for byte rather than
    // rewritten.
    QCOMPARE(readFile(AutostartEntryPath()), QByteArray("[Desktop Entry]\nHidden=true\n"));
}

void TestFileOps::disableThenEnableCreatesEntryAgain()
{
    EnableAutostart(programFolder());
    QVERIFY(QFile::exists(AutostartEntryPath()));

    DisableAutostart();
    QVERIFY(!QFile::exists(AutostartEntryPath()));
    // Removing an entry that is already gone must be harmless.
    DisableAutostart(); // nothing left to remove

    // Disabling leaves nothing behind that would stop a later enable from writing the entry again.
    EnableAutostart(programFolder());
    QVERIFY(QFile::exists(AutostartEntryPath()));
}

QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
