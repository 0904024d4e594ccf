#include "FileSizeLimit.h"
#include "transfer/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList sortedLines(const QString& listing)
{
    QStringList lines = listing.split(QStringLiteral("\r\n"));
    lines.sort();
    return lines;
}

} // namespace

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

    void autostartEntryText_data();
    void autostartEntryText();
    void enableWritesEntryForThisProgram();
    void enableLeavesExistingEntry();
    void disableThenEnableCreatesEntryAgain();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString programFolder() const { return path(QStringLiteral("program/")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_savedConfigHome;
};

void TestFileOps::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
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

    QTest::newRow("two files and a folder") << QStringList{u"a"_s, u"b"_s} << QStringList{u"c"_s};
    QTest::newRow("hidden entries") << QStringList{u".hidden"_s, u"plain.txt"_s} << QStringList{u".cache"_s};
    QTest::newRow("names with blanks and dots")
        << QStringList{u"my diary.ini"_s, u"noextension"_s} << QStringList{u"folder.with.dots"_s};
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
    QCOMPARE(sortedLines(ListFolder(folder + u'/')), expected);
}

void TestFileOps::listFolderOfMissingFolderIsEmpty()
{
    QCOMPARE(ListFolder(path(QStringLiteral("nothing-here"))), QString());
    QCOMPARE(ListFiles(path(QStringLiteral("nothing-here")), QStringLiteral("*.jpg")), QString());
}

void TestFileOps::listFilesMatchesWithoutCase()
{
    const QString folder = path(QStringLiteral("Pattern"));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"one.jpg", "TWO.JPG", "three.Jpg", "four.jpeg", "five.jpg.txt", "six.png"})
        writeFile(folder + u'/' + QString::fromLatin1(name), "x");

    QCOMPARE(sortedLines(ListFiles(folder, QStringLiteral("*.jpg"))),
             (QStringList{u"TWO.JPG"_s, u"one.jpg"_s, u"three.Jpg"_s}));
    QCOMPARE(sortedLines(ListFiles(folder, QStringLiteral("*.*"))).size(), 6);
}

void TestFileOps::copyReplacesTarget()
{
    writeFile(path(QStringLiteral("source")), "new content");
    writeFile(path(QStringLiteral("target")), "old content that was longer");

    QVERIFY(CopyOneFile(path(QStringLiteral("source")), path(QStringLiteral("target")), false));

    QCOMPARE(readFile(path(QStringLiteral("target"))), QByteArray("new content"));
    // No temporary file is left beside the target.
    QCOMPARE(sortedLines(ListFolder(m_dir->path())), (QStringList{u"source"_s, u"target"_s}));
}

void TestFileOps::copyThatCannotFinishKeepsOldTarget_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("buffered") << 6000;
    QTest::newRow("larger than a copy block") << 300000;
}

void TestFileOps::copyThatCannotFinishKeepsOldTarget()
{
    QFETCH(int, size);
    writeFile(path(QStringLiteral("source")), QByteArray(size, 'n'));
    writeFile(path(QStringLiteral("target")), "old");

    bool copied = true;
    {
        FileSizeLimit limit(1000);
        copied = CopyOneFile(path(QStringLiteral("source")), path(QStringLiteral("target")), false);
    }

    QVERIFY(!copied);
    QCOMPARE(readFile(path(QStringLiteral("target"))), QByteArray("old"));
    QCOMPARE(sortedLines(ListFolder(m_dir->path())), (QStringList{u"source"_s, u"target"_s}));
}

void TestFileOps::copyFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("failIfExists");

    QTest::newRow("missing source") << "missing"
                                    << "target" << false;
    QTest::newRow("source is a folder") << "folder"
                                        << "target" << false;
    QTest::newRow("target folder missing") << "source"
                                           << "nowhere/target" << false;
    QTest::newRow("target exists and must not be replaced") << "source"
                                                            << "existing" << true;
}

void TestFileOps::copyFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, failIfExists);
    writeFile(path(QStringLiteral("source")), "content");
    writeFile(path(QStringLiteral("existing")), "kept");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QByteArray targetBefore = readFile(path(target));

    QVERIFY(!CopyOneFile(path(source), path(target), failIfExists));

    QCOMPARE(readFile(path(target)), targetBefore);
    QCOMPARE(sortedLines(ListFolder(m_dir->path())), (QStringList{u"existing"_s, u"folder"_s, u"source"_s}));
}

void TestFileOps::copyKeepsProgramRunnable()
{
    writeFile(path(QStringLiteral("kelvana")), "program");
    QFile::setPermissions(path(QStringLiteral("kelvana")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup);

    QVERIFY(CopyOneFile(path(QStringLiteral("kelvana")), path(QStringLiteral("copy")), false));

    const QFileDevice::Permissions copied = QFile::permissions(path(QStringLiteral("copy")));
    QVERIFY(copied.testFlag(QFileDevice::ExeOwner));
    QVERIFY(copied.testFlag(QFileDevice::WriteOwner)); // a later copy can replace it
}

void TestFileOps::autostartEntryText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("execLine");
    QTest::addColumn<QString>("pathLine");

    QTest::newRow("plain") << "/opt/kelvana/kelvana"
                           << "/opt/kelvana/"
                           << "Exec=\"/opt/kelvana/kelvana\""
                           << "Path=/opt/kelvana/";
    QTest::newRow("blank") << "/home/ann/My Diary/kelvana"
                           << "/home/ann/My Diary/"
                           << "Exec=\"/home/ann/My Diary/kelvana\""
                           << "Path=/home/ann/My Diary/";
    QTest::newRow("dollar and quote") << "/x/$HOME \"q\"/kelvana"
                                      << "/x/"
                                      << "Exec=\"/x/\\\\$HOME \\\\\"q\\\\\"/kelvana\""
                                      << "Path=/x/";
    QTest::newRow("backslash") << "/x/a\\b/kelvana"
                               << "/x/a\\b/"
                               << "Exec=\"/x/a\\\\\\\\b/kelvana\""
                               << "Path=/x/a\\\\b/";
    QTest::newRow("percent") << "/x/100%/kelvana"
                             << "/x/100%/"
                             << "Exec=\"/x/100%%/kelvana\""
                             << "Path=/x/100%/";
}

void TestFileOps::autostartEntryText()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, execLine);
    QFETCH(QString, pathLine);

    const QStringList lines = AutostartEntryText(program, folder).split(u'\n');

    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=Kelvana")));
    QVERIFY2(lines.contains(execLine), qPrintable(lines.join(u'|')));
    QVERIFY2(lines.contains(pathLine), qPrintable(lines.join(u'|')));
}

void TestFileOps::enableWritesEntryForThisProgram()
{
    const QString entry = path(QStringLiteral("config/autostart/kelvana.desktop"));
    QCOMPARE(AutostartEntryPath(), entry);

    EnableAutostart(programFolder());

    const QString text = QString::fromUtf8(readFile(entry));
    QCOMPARE(text, AutostartEntryText(QCoreApplication::applicationFilePath(), programFolder()));
    QVERIFY(text.contains(QStringLiteral("\nPath=") + programFolder() + u'\n'));
}

void TestFileOps::enableLeavesExistingEntry()
{
    QVERIFY(QDir().mkpath(path(QStringLiteral("config/autostart"))));
    writeFile(AutostartEntryPath(), "[Desktop Entry]\nHidden=true\n");

    EnableAutostart(programFolder());

    QCOMPARE(readFile(AutostartEntryPath()), QByteArray("[Desktop Entry]\nHidden=true\n"));
}

void TestFileOps::disableThenEnableCreatesEntryAgain()
{
    EnableAutostart(programFolder());
    QVERIFY(QFile::exists(AutostartEntryPath()));

    DisableAutostart();
    QVERIFY(!QFile::exists(AutostartEntryPath()));
    DisableAutostart(); // nothing left to remove

    EnableAutostart(programFolder());
    QVERIFY(QFile::exists(AutostartEntryPath()));
}

QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
