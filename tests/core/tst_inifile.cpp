/*
 * Tests IniFile, which reads and writes sectioned key=value settings files. Each data-driven test
 * writes raw bytes to a path in a temporary folder, makes one IniFile call, and compares the
 * returned value or the file's bytes afterwards. Qt Test runs init before every test row, which
 * removes the file, so each row starts with no file while m_dir lasts for the whole run. The read
 * cases fix name matching, blanks, line endings, encodings, length cuts, number parsing and which
 * kinds of file are refused. The write cases fix byte-exact edits, line-break style, file mode and
 * the messages for failed writes.
 */
#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/WholeFile.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace TestSupport;

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readString_data();
    void readString();
    void readsMissingFileAsDefault();
    void readsEachTimeAfresh();
    void readsOnlyOrdinaryFilesOfBoundedSize_data();
    void readsOnlyOrdinaryFilesOfBoundedSize();
    void languageScriptIsParsedOnceUntilItChanges();

    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();

    void writeString_data();
    void writeString();
    void createsFile();
    void writesIntegersAndBooleans();
    void writtenFileIsPrivate_data();
    void writtenFileIsPrivate();
    void failedWriteNamesThePath_data();
    void failedWriteNamesThePath();
    void failedWriteLeavesFileIntact();
    void writeNeverFollowsAPlantedLink();

private:
    // One temporary folder shared by every test; QTemporaryDir removes it and its content when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    // Set by init to diary.ini inside m_dir; most tests write and read only this path.
    QString m_path;
};

void TestIniFile::init()
{
    // If the folder could not be created, every path below would be meaningless, so the row fails
    // here.
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("diary.ini"));
    // Removes whatever the previous row left, so tests that expect a missing or freshly created
    // file see no old content.
    QFile::remove(m_path);
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Uses CRLF line breaks; the first rows reuse this text and change only the names looked up.
    const QByteArray settings = "[Most recent]\r\nLast User=Anna\r\n";
    QTest::newRow("exact") << settings << QStringLiteral("Most recent") << QStringLiteral("Last User")
                           << QStringLiteral("Anna");
    // Section and key names match without regard to case, while the value keeps its own case.
    QTest::newRow("names in other case")
        << settings << QStringLiteral("MOST RECENT") << QStringLiteral("last user") << QStringLiteral("Anna");
    // Blanks and tabs are trimmed around the bracketed section name, the key name and the value,
    // but the blank inside the value stays: "Anna Lee".
    QTest::newRow("blanks and tabs around names and value")
        << QByteArray("  [ Most recent ]  \r\n\t Last User \t=  Anna Lee \t\r\n")
        << QStringLiteral("Most recent") << QStringLiteral("Last User") << QStringLiteral("Anna Lee");
    QTest::newRow("missing section") << settings << QStringLiteral("Other") << QStringLiteral("Last User")
                                     << QStringLiteral("<default>");
    QTest::newRow("missing key") << settings << QStringLiteral("Most recent") << QStringLiteral("First User")
                                 << QStringLiteral("<default>");
    // A key that is present with an empty or blank-only value gives an empty string, not the
    // default, so present-but-empty can be told apart from missing.
    QTest::newRow("present but empty")
        << QByteArray("[S]\r\nk=\r\n") << QStringLiteral("S") << QStringLiteral("k") << QString();
    QTest::newRow("present with blanks only")
        << QByteArray("[S]\r\nk=   \r\n") << QStringLiteral("S") << QStringLiteral("k") << QString();
    // Only the first equals sign splits the name from the value.
    QTest::newRow("equals sign inside value") << QByteArray("[S]\r\nk=a=b\r\n") << QStringLiteral("S")
                                              << QStringLiteral("k") << QStringLiteral("a=b");
    // A key counts only under the section header that comes before it, so a key before any header,
    // or one under a later section, is not found.
    QTest::newRow("key before any section") << QByteArray("k=loose\r\n[S]\r\n") << QStringLiteral("S")
                                            << QStringLiteral("k") << QStringLiteral("<default>");
    QTest::newRow("key of another section") << QByteArray("[S]\r\n[T]\r\nk=t\r\n") << QStringLiteral("S")
                                            << QStringLiteral("k") << QStringLiteral("<default>");
    // When two keys differ only in case, the first one in the file wins, because names compare
    // without case.
    QTest::newRow("first of two keys") << QByteArray("[S]\r\nk=1\r\nK=2\r\n") << QStringLiteral("S")
                                       << QStringLiteral("k") << QStringLiteral("1");
    // Lines without "=" are skipped, and a bare "k" on its own does not stop the search.
    QTest::newRow("lines without equals sign ignored")
        << QByteArray("[S]\r\njust words\r\nk\r\nk=found\r\n") << QStringLiteral("S") << QStringLiteral("k")
        << QStringLiteral("found");
    // A lone LF and a lone CR each end a line, and so does the end of the file with no line break.
    QTest::newRow("unix line breaks")
        << QByteArray("[S]\nk=v\n") << QStringLiteral("S") << QStringLiteral("k") << QStringLiteral("v");
    QTest::newRow("old mac line breaks")
        << QByteArray("[S]\rk=v\r") << QStringLiteral("S") << QStringLiteral("k") << QStringLiteral("v");
    QTest::newRow("no line break at end")
        << QByteArray("[S]\r\nk=v") << QStringLiteral("S") << QStringLiteral("k") << QStringLiteral("v");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("S") << QStringLiteral("k")
                                << QStringLiteral("<default>");
    // The explicit lengths keep the embedded NUL bytes, which a plain C string would cut short.
    // Unreadable lines before the header must not stop the parser from finding [S].
    QTest::newRow("binary garbage before the section")
        << QByteArray("\x00\xff\xfe\x01=\x02\r\n[\x00x\r\n[S]\r\nk=v\r\n", 23) << QStringLiteral("S")
        << QStringLiteral("k") << QStringLiteral("v");
    // Garbage that contains brackets and an equals sign but no [S] header gives the default.
    QTest::newRow("binary garbage only")
        << QByteArray("\x00\x01\xff\xfe\x80[=]\x00", 9) << QStringLiteral("S") << QStringLiteral("k")
        << QStringLiteral("<default>");
    // With the default encoding the bytes are read as Windows-1252, as the expected strings show,
    // and the decoded section name still matches its upper-case form.
    QTest::newRow("windows-1252 characters")
        << QByteArray("[Fran\xe7"
                      "ais]\r\nk=\x80 5, \x93quoted\x94, \xe4\xf6\xfc\r\n")
        << QStringLiteral("FRANÇAIS") << QStringLiteral("k") << QStringLiteral("€ 5, “quoted”, äöü");
    // A value of 3000 characters comes back cut to its first 2047. The next row shows that exactly
    // 2047 survive whole, and its final "y" proves the last character is kept.
    QTest::newRow("text cut at 2047 characters")
        << QByteArray("[S]\r\nk=" + QByteArray(3000, 'x') + "\r\n") << QStringLiteral("S")
        << QStringLiteral("k") << QString(2047, QLatin1Char('x'));
    QTest::newRow("text of 2047 characters whole")
        << QByteArray("[S]\r\nk=" + QByteArray(2046, 'x') + "y\r\n") << QStringLiteral("S")
        << QStringLiteral("k") << QString(2046, QLatin1Char('x')) + QLatin1Char('y');
}

// Runs once per row above: it writes the row's bytes and then reads through a new IniFile, where
// "<default>" marks a key that was not found.
void TestIniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeFile(m_path, content);
    QCOMPARE(IniFile(m_path).readString(section, key, QStringLiteral("<default>")), expected);
}

// A missing file, an empty path and a folder all give back the default instead of failing, for
// both readString and readInteger.
void TestIniFile::readsMissingFileAsDefault()
{
    QCOMPARE(IniFile(m_path).readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
             QStringLiteral("d"));
    QCOMPARE(IniFile(QString()).readInteger(QStringLiteral("S"), QStringLiteral("k"), 7), 7);
    QCOMPARE(IniFile(m_dir.path()).readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestIniFile::readsEachTimeAfresh()
{
    // writeFile returns the path it wrote, and that path becomes the IniFile's file name.
    const IniFile ini(writeFile(m_path, "[S]\r\nk=old\r\n"));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("old"));
    // The same object sees the new value, so an IniFile opened with the default encoding keeps no
    // copy of the content between reads.
    writeFile(m_path, "[S]\r\nk=new\r\n");
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("new"));
}

// A name that leads to a device, a pipe or a huge file reads as a missing file, at once.
void TestIniFile::readsOnlyOrdinaryFilesOfBoundedSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("device") << QStringLiteral("device");
    QTest::newRow("link to a device") << QStringLiteral("link");
    QTest::newRow("pipe without a writer") << QStringLiteral("pipe");
    QTest::newRow("file beyond the size limit") << QStringLiteral("huge");
}

void TestIniFile::readsOnlyOrdinaryFilesOfBoundedSize()
{
    QFETCH(QString, kind);
    // Removed first because QFile::link and mkfifo fail on an existing name, and init clears only
    // diary.ini, not this name left by an earlier row.
    QString path = m_dir.filePath(QStringLiteral("script.lng"));
    QFile::remove(path);
    // Builds the row's kind of name: /dev/zero itself, a symbolic link to it, a FIFO, or a regular
    // file whose valid [S] header plus MaxFileSize filler bytes goes past MaxFileSize, so even its
    // readable first lines must be ignored.
    if (kind == QLatin1String("device"))
        path = QStringLiteral("/dev/zero");
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        writeFile(path, QByteArray("[S]\r\nk=v\r\n") + QByteArray(IniFile::MaxFileSize, ';'));

    // Both encodings must refuse these names. Reading /dev/zero would never reach an end, and
    // opening a FIFO with no writer would block.
    for (const IniFile::Encoding encoding : {IniFile::Encoding::Cp1252, IniFile::Encoding::Cp1252OrUtf8}) {
        const IniFile ini(path, encoding);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // readSection also gives nothing for a refused file.
        QVERIFY(ini.readSection(QStringLiteral("S")).isEmpty());
    }
}

// A language script is read for every text the program shows: it is parsed once, and read again
// only when the file changes.
void TestIniFile::languageScriptIsParsedOnceUntilItChanges()
{
    // A script file read with Cp1252OrUtf8, the encoding this test expects to be parsed once and
    // then kept.
    const QString path = writeFile(m_dir.filePath(QStringLiteral("script.lng")), "[S]\r\nk=old\r\n");
    const IniFile script(path, IniFile::Encoding::Cp1252OrUtf8);
    QCOMPARE(script.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("old"));

    // The same size and time, changed in place behind the program's back: still the table.
    struct stat before
    {
    };
    // Saves the old times so the file can be given them back after it is edited.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The content is 12 bytes and offset 9 is the "d" of "old". Writing three bytes there turns
    // the value into "olodd" and drops the final line break, while the size stays 12.
    file.seek(9);
    file.write("odd");
    file.close();
    // Putting back the access and modification times makes the file look unchanged by size and
    // time, so the read below must still return the parsed "old".
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    QCOMPARE(script.readString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("old"));

    // A rewrite with a different size is noticed, and the file is parsed again.
    writeFile(path, "[S]\r\nk=a new value\r\n");
    QCOMPARE(script.readString(QStringLiteral("S"), QStringLiteral("k"), QString()),
             QStringLiteral("a new value"));
    // readSection also matches the section name without case, and its result is looked up by key.
    QCOMPARE(script.readSection(QStringLiteral("s")).value(QStringLiteral("k")),
             QStringLiteral("a new value"));
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("expected");

    // A value is parsed as a whole decimal number, blanks allowed around it, or as hex after 0x or
    // 0X. Anything else gives the default of -1, including a sign after 0x, a "$" prefix, a
    // fraction, trailing letters and a number too large for 64 bits.
    QTest::newRow("decimal") << QByteArray("16711935") << qint64(16711935);
    QTest::newRow("negative colour") << QByteArray("-16777211") << qint64(-16777211);
    QTest::newRow("blanks around") << QByteArray("  95 ") << qint64(95);
    QTest::newRow("hex lower") << QByteArray("0xff") << qint64(255);
    QTest::newRow("hex upper prefix") << QByteArray("0XFF00") << qint64(0xFF00);
    // The default passed in is -1, so each of these rows expects that the value was rejected.
    QTest::newRow("hex without digits") << QByteArray("0x") << qint64(-1);
    QTest::newRow("hex with sign") << QByteArray("0x-5") << qint64(-1);
    QTest::newRow("hex garbage") << QByteArray("0xZZ") << qint64(-1);
    QTest::newRow("dollar hex is not a number") << QByteArray("$FF") << qint64(-1);
    QTest::newRow("trailing letters") << QByteArray("12abc") << qint64(-1);
    QTest::newRow("words") << QByteArray("ninety") << qint64(-1);
    QTest::newRow("fraction") << QByteArray("1.5") << qint64(-1);
    QTest::newRow("empty") << QByteArray("") << qint64(-1);
    QTest::newRow("too large") << QByteArray("99999999999999999999") << qint64(-1);
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, expected);
    writeFile(m_path, "[S]\r\nk=" + value + "\r\n");
    QCOMPARE(IniFile(m_path).readInteger(QStringLiteral("S"), QStringLiteral("k"), -1), expected);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // readBool reads the value as an integer: any non-zero number, hex included, is true and zero
    // is false, while a word such as "yes" or "true" leaves the default.
    QTest::newRow("one") << QByteArray("[S]\nk=1\n") << false << true;
    QTest::newRow("zero") << QByteArray("[S]\nk=0\n") << true << false;
    QTest::newRow("any non-zero") << QByteArray("[S]\nk=-2\n") << false << true;
    QTest::newRow("hex non-zero") << QByteArray("[S]\nk=0x10\n") << false << true;
    QTest::newRow("word keeps default true") << QByteArray("[S]\nk=yes\n") << true << true;
    QTest::newRow("word keeps default false") << QByteArray("[S]\nk=true\n") << false << false;
    QTest::newRow("missing key") << QByteArray("[S]\n") << true << true;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    writeFile(m_path, content);
    QCOMPARE(IniFile(m_path).readBool(QStringLiteral("S"), QStringLiteral("k"), defaultValue), expected);
}

void TestIniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The comment line, the blanks around "=", the trailing blanks and the empty line are all
    // there so the expected bytes show each of them kept untouched.
    const QByteArray settings = "; kept as it is\r\n[General]\r\nOption0 = 1  \r\nOption1=0\r\n\r\n"
                                "[Window]\r\nLeft=10\r\n";
    // Only the value's bytes change: " = " and the two trailing blanks stay around the new 0, and
    // the section and key are found despite other case.
    QTest::newRow("value replaced, every other byte kept")
        << settings << QStringLiteral("general") << QStringLiteral("OPTION0") << QStringLiteral("0")
        << QByteArray("; kept as it is\r\n[General]\r\nOption0 = 0  \r\nOption1=0\r\n\r\n"
                      "[Window]\r\nLeft=10\r\n");
    // A new key goes after the last key line of its section, before the empty line that separates
    // it from the next section.
    QTest::newRow("new key after the section's last line")
        << settings << QStringLiteral("General") << QStringLiteral("Option2") << QStringLiteral("1")
        << QByteArray("; kept as it is\r\n[General]\r\nOption0 = 1  \r\nOption1=0\r\nOption2=1\r\n\r\n"
                      "[Window]\r\nLeft=10\r\n");
    QTest::newRow("new key in the last section")
        << settings << QStringLiteral("Window") << QStringLiteral("Top") << QStringLiteral("20")
        << settings + "Top=20\r\n";
    QTest::newRow("new section at the end")
        << settings << QStringLiteral("Menu") << QStringLiteral("Color") << QStringLiteral("15780518")
        << settings + "[Menu]\r\nColor=15780518\r\n";
    QTest::newRow("empty value filled")
        << QByteArray("[S]\r\nk=\r\nz=1\r\n") << QStringLiteral("S") << QStringLiteral("k")
        << QStringLiteral("v") << QByteArray("[S]\r\nk=v\r\nz=1\r\n");
    QTest::newRow("value emptied") << QByteArray("[S]\r\nk=v\r\n") << QStringLiteral("S")
                                   << QStringLiteral("k") << QString() << QByteArray("[S]\r\nk=\r\n");
    // New lines follow the file's own line-break style, while an empty file gets CRLF (see the row
    // below).
    QTest::newRow("unix line breaks stay unix")
        << QByteArray("[S]\nk=1\n") << QStringLiteral("T") << QStringLiteral("k") << QStringLiteral("2")
        << QByteArray("[S]\nk=1\n[T]\nk=2\n");
    // If the file has no final line break, a new key is joined with the file's style and the file
    // still ends without a break. A new section, in the next row, first ends the old last line and
    // then ends with a break itself.
    QTest::newRow("no line break at the end, new key")
        << QByteArray("[S]\nk=1") << QStringLiteral("S") << QStringLiteral("n") << QStringLiteral("2")
        << QByteArray("[S]\nk=1\nn=2");
    QTest::newRow("no line break at the end, new section")
        << QByteArray("[S]\r\nk=1") << QStringLiteral("T") << QStringLiteral("k") << QStringLiteral("2")
        << QByteArray("[S]\r\nk=1\r\n[T]\r\nk=2\r\n");
    QTest::newRow("empty file gets windows line breaks")
        << QByteArray() << QStringLiteral("S") << QStringLiteral("k") << QStringLiteral("v")
        << QByteArray("[S]\r\nk=v\r\n");
    // Bytes that are not text survive a write byte for byte, both before the header and after the
    // last key.
    QTest::newRow("binary garbage kept") << QByteArray("\x00\xff\x81\x8d\r\n[S]\r\nk=1\r\n\x01\x02", 18)
                                         << QStringLiteral("S") << QStringLiteral("k") << QStringLiteral("2")
                                         << QByteArray("\x00\xff\x81\x8d\r\n[S]\r\nk=2\r\n\x01\x02", 18);
    // The value is written as Windows-1252, as the expected bytes show.
    QTest::newRow("windows-1252 value")
        << QByteArray("[S]\r\nk=1\r\n") << QStringLiteral("S") << QStringLiteral("k")
        << QStringLiteral("5 € für Äpfel") << QByteArray("[S]\r\nk=5 \x80 f\xfcr \xc4pfel\r\n");
    // Each CR and LF in the value becomes a blank, so "a\r\n[Evil]\nx=1" is written as "a  [Evil]
    // x=1" on one line, and no new section or key appears.
    QTest::newRow("line breaks in a value cannot start new keys")
        << QByteArray("[S]\r\nk=1\r\n") << QStringLiteral("S") << QStringLiteral("k")
        << QStringLiteral("a\r\n[Evil]\nx=1") << QByteArray("[S]\r\nk=a  [Evil] x=1\r\n");
}

void TestIniFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    writeFile(m_path, before);
    IniFile(m_path).writeString(section, key, value);
    QCOMPARE(readFile(m_path), after);
}

// Writing to a missing file creates it with CRLF line breaks, and the same object then reads back
// what it wrote using names in other case.
void TestIniFile::createsFile()
{
    IniFile ini(m_path);
    ini.writeString(QStringLiteral("Language"), QStringLiteral("File"), QStringLiteral("English.lng"));
    QCOMPARE(readFile(m_path), QByteArray("[Language]\r\nFile=English.lng\r\n"));
    QCOMPARE(ini.readString(QStringLiteral("language"), QStringLiteral("file"), QString()),
             QStringLiteral("English.lng"));
}

void TestIniFile::writtenFileIsPrivate_data()
{
    QTest::addColumn<int>("before"); // -1: no file yet
    QTest::addColumn<int>("after");
    QTest::newRow("new file") << -1 << 0600;
    QTest::newRow("readable by everyone") << 0644 << 0600;
    QTest::newRow("writable by everyone") << 0666 << 0600;
    QTest::newRow("already private") << 0600 << 0600;
}

// Settings name the last user and are written under the desktop's usual umask.
void TestIniFile::writtenFileIsPrivate()
{
    QFETCH(int, before);
    QFETCH(int, after);
    // Under umask 022 a new file would be 0644, so the 0600 expected here can only come from
    // IniFile itself, even for an existing file that was 0644 or 0666. The old mask is restored
    // right after the write so that later tests are not affected.
    const mode_t previous = ::umask(022);
    if (before >= 0) {
        writeFile(m_path, "[Most recent]\r\nLast User=anna\r\n");
        QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), mode_t(before)), 0);
    }
    IniFile(m_path).writeString(QStringLiteral("Most recent"), QStringLiteral("Last User"),
                                QStringLiteral("bert"));
    ::umask(previous);
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &status), 0);
    // Only the permission bits are compared.
    QCOMPARE(int(status.st_mode & 0777), after);
    QVERIFY(readFile(m_path).contains("Last User=bert"));
}

void TestIniFile::writesIntegersAndBooleans()
{
    // Booleans are written as 1 and 0 and integers in signed decimal. Three writes to a new file
    // build two sections in call order, and the values read back the same.
    IniFile ini(m_path);
    ini.writeBool(QStringLiteral("General"), QStringLiteral("Option0"), true);
    ini.writeBool(QStringLiteral("General"), QStringLiteral("Option1"), false);
    ini.writeInteger(QStringLiteral("Messages"), QStringLiteral("Start color"), -16777211);
    QCOMPARE(readFile(m_path),
             QByteArray("[General]\r\nOption0=1\r\nOption1=0\r\n[Messages]\r\nStart color=-16777211\r\n"));
    QCOMPARE(ini.readInteger(QStringLiteral("Messages"), QStringLiteral("Start color"), 0), -16777211);
    QCOMPARE(ini.readBool(QStringLiteral("General"), QStringLiteral("Option0"), false), true);
}

void TestIniFile::failedWriteNamesThePath_data()
{
    QTest::addColumn<QString>("path");
    // Each path fails for a different reason, yet the message is always the same text followed by
    // the path, even when the path is empty.
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no such folder/diary.ini"));
    QTest::newRow("a folder") << m_dir.path();
    QTest::newRow("empty path") << QString();
}

void TestIniFile::failedWriteNamesThePath()
{
    QFETCH(QString, path);
    try {
        IniFile(path).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        QFAIL("the write did not fail");
    } catch (const AppError& error) {
        QCOMPARE(error.message(), QStringLiteral("Unable to write to ") + path);
    }
}

// The kernel refuses any new file beside /proc/version, even to root, so the write fails
// after the old content was read.
void TestIniFile::failedWriteLeavesFileIntact()
{
    const QString path = QStringLiteral("/proc/version");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("needs /proc");
    // Kept so the content can be compared after the failed write.
    const QByteArray before = file.readAll();
    QVERIFY_THROWS_EXCEPTION(
        AppError, IniFile(path).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reopened so the comparison reads the file as it is now.
    QCOMPARE(file.readAll(), before);
}

// A settings file planted as a link to another file: the write is refused with a clear message,
// and the file it points to keeps its content.
void TestIniFile::writeNeverFollowsAPlantedLink()
{
    // A regular file with known content, with m_path then made into a symbolic link to it.
    const QString target = writeFile(m_dir.filePath(QStringLiteral("precious.ini")), "[S]\r\nk=precious\r\n");
    QVERIFY(QFile::link(target, m_path));
    try {
        IniFile(m_path).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        QFAIL("the write did not fail");
    } catch (const AppError& error) {
        // The message must equal refusalToReplace for this path and contain the path itself.
        QCOMPARE(error.message(), refusalToReplace(m_path));
        QVERIFY(error.message().contains(m_path));
    }
    // Neither the target's content nor the link itself is replaced.
    QCOMPARE(readFile(target), QByteArray("[S]\r\nk=precious\r\n"));
    QVERIFY(QFileInfo(m_path).isSymLink());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
