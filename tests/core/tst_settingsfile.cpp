/*
 * Tests reading and writing the diary's settings through an IniFile: readSettings fills a
 * StoredSettings from the file and a SettingsDefaults, writeSettings stores it key by key, and
 * writeLanguageFile and writeSpellingDictionary store those two values separately. Other cases
 * cover choosing the daily frame picture and loading, shrinking and saving pattern pictures as
 * JPEG. Each test works on diary.ini in one temporary folder, which init clears of that file
 * before every test; some tests start from a copy of an older installation's file in the test
 * data. File contents are compared byte for byte, so section order, key spelling, CRLF line breaks
 * and Windows-1252 text all count.
 */
#include "common/AppError.h"
#include "common/IniFile.h"
#include "settings/SettingsFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>

using namespace TestSupport;

namespace {

// One fixed day number used as today in the defaults and in dailyPatternIndex, so no result
// depends on the clock.
constexpr qint64 Today = 45300;

// The three picture names give the daily index a list to cycle through; an empty list shows how
// the pattern keys read when there are no pictures.
SettingsDefaults windowDefaults(const QStringList& pictures = {QStringLiteral("a.jpg"),
                                                               QStringLiteral("b.jpg"),
                                                               QStringLiteral("c.jpg")})
{
    SettingsDefaults defaults;
    defaults.iconTitles = {QStringLiteral("Mood"), QStringLiteral("Weather"), QStringLiteral("Health")};
    defaults.windowLeft = 240;
    defaults.windowTop = 180;
    defaults.today = Today;
    defaults.patternPictures = pictures;
    return defaults;
}

// What readSettings returns for an unusable file: default fields, except that the icon titles and
// window position come from the defaults and the pattern date is today; patternIndex keeps its
// default.
StoredSettings freshSettings()
{
    const SettingsDefaults defaults = windowDefaults();
    StoredSettings s;
    s.iconTitles = defaults.iconTitles;
    s.windowLeft = defaults.windowLeft;
    s.windowTop = defaults.windowTop;
    s.patternDate = Today;
    return s;
}

// Every field away from its default, with text that needs Windows-1252.
StoredSettings changedSettings()
{
    StoredSettings s;
    s.startColor = 255;
    s.endColor = 0xFF0000;
    s.generalOptions = {true, false, true, true};
    s.patternIndex = 2;
    s.patternDate = Today;
    s.patternChangeType = 1;
    s.spellingDictionary = QStringLiteral("fr_FR");
    s.languageFile = QStringLiteral("Fran\u00e7ais.lng");
    s.formattingBarHeight = 40;
    s.lastUser = QStringLiteral("J\u00fcrgen \u20ac");
    s.managementBarPosition = 1;
    s.menuPosition = 1;
    s.menuColor = 0x808000;
    s.firstDayOfWeek = 6;
    s.iconTitles = {QStringLiteral("Stimmung"), QStringLiteral("Wetter"), QStringLiteral("Gesundheit")};
    s.defaultFontName = QStringLiteral("Times New Roman");
    s.defaultFontColor = 255;
    s.defaultFontSize = 12;
    // Style bits 1 and 8 combine to 9, the value seen in the written file.
    s.defaultFontStyle = 1 | 8;
    s.textfieldDefaultColor = 0xC0C0C0;
    // A negative left edge must come back as a signed number.
    s.windowLeft = -8;
    s.windowTop = 30;
    s.windowHeight = 700;
    s.windowWidth = 1024;
    // readSettings does not read this back, as roundTrip shows.
    s.windowColor = -16777201;
    return s;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row; removing diary.ini gives each one a
    // missing file unless the test writes one.
    void init();

    void unusableFileGivesDefaults_data();
    void unusableFileGivesDefaults();
    void roundTrip_data();
    void roundTrip();
    void patternKeysNeedPictures();
    void dailyPatternIndex_data();
    void dailyPatternIndex();

    void writesKeysInCloseOrder();
    void stopsAtFirstFailedWrite();
    void readOnlyFileIsLeftAlone();

    void readsFileOfOlderInstallation();
    void rewriteLeavesFileOfOlderInstallationUnchanged();
    void languageWriteChangesOnlyItsValue();

    void customPatternIsStoredAsJpeg();
    void languageFileIsANameInItsFolder_data();
    void languageFileIsANameInItsFolder();
    void largePatternIsDecodedAtTheSizeItIsShown_data();
    void largePatternIsDecodedAtTheSizeItIsShown();

private:
    // Shared by all tests for the whole run; only diary.ini is removed between them, so other
    // files written here stay.
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSettingsFile::languageFileIsANameInItsFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("a script's name") << QStringLiteral("German.lng") << QStringLiteral("German.lng");
    // Each rejected form has a folder part or is "..": a slash, a backslash or a step up reads as
    // no name at all.
    QTest::newRow("up and out") << QStringLiteral("../../../../../../dev/zero") << QString();
    QTest::newRow("whole path") << QStringLiteral("/etc/passwd") << QString();
    QTest::newRow("a folder below") << QStringLiteral("old/English.lng") << QString();
    QTest::newRow("backslash") << QStringLiteral("..\\English.lng") << QString();
    QTest::newRow("the folder above") << QStringLiteral("..") << QString();
}

// A name with a folder part reads as no name: the start then asks for the language.
void TestSettingsFile::languageFileIsANameInItsFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);
    // Latin-1 bytes with CRLF breaks, written straight to the file.
    writeFile(m_path, "[Language]\r\nFile=" + stored.toLatin1() + "\r\n");
    QCOMPARE(readSettings(IniFile(m_path), windowDefaults()).languageFile, read);
}

void TestSettingsFile::largePatternIsDecodedAtTheSizeItIsShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide photograph") << QStringLiteral("photo.jpg") << QSize(4096, 2048) << QSize(1024, 512);
    // The longer side is cut to 1024 and the other side scaled in proportion: 600 * 1024 / 3000 =
    // 204.8, kept as 204; the wide photograph is quartered to 1024 by 512.
    QTest::newRow("tall bitmap") << QStringLiteral("tall.bmp") << QSize(600, 3000) << QSize(204, 1024);
    QTest::newRow("small tile stays") << QStringLiteral("tile.jpg") << QSize(64, 48) << QSize(64, 48);
}

// A frame picture is tiled around the window: a huge one is decoded reduced and kept no larger
// than a strip of any screen needs, when it is chosen and at every start.
void TestSettingsFile::largePatternIsDecodedAtTheSizeItIsShown()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, shown);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    const QString file = m_dir.filePath(name);
    // Saved by format name, so each row's extension matches the bytes in the file.
    QVERIFY(picture.save(file, name.endsWith(QLatin1String(".bmp")) ? "BMP" : "JPG"));

    // Loading the file as the user's choice already reduces its size, and saving the result as the
    // custom pattern must keep that size.
    const QImage chosen = LoadPatternPicture(file);
    QCOMPARE(chosen.size(), shown);
    const QString stored = m_dir.filePath(QLatin1String(CustomPatternFileName));
    SaveJpegFile(chosen, stored);
    QCOMPARE(QImageReader(stored).size(), shown);
    // Only the JPEG rows are also loaded as a frame pattern.
    if (name.endsWith(QLatin1String(".jpg")))
        QCOMPARE(LoadFramePattern(file).size(), shown);
}

void TestSettingsFile::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("diary.ini"));
    QFile::remove(m_path);
}

void TestSettingsFile::unusableFileGivesDefaults_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");

    // A missing file, an empty one and bytes with NUL and stray brackets all give the same fresh
    // settings.
    QTest::newRow("missing file") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("binary junk") << true << QByteArray("\x00\xff[\x01=\x02\r\n\x7f]]=\n", 14);
    // Values with words, units, hex, exponents or nothing after '=' are not read as numbers, and
    // "true" is not read as a flag, so each key keeps its default.
    QTest::newRow("words for numbers") << true
                                       << QByteArray("[Messages]\nStart color=yellow\nEnd color=\n"
                                                     "[General]\nOption0=yes\nOption3=on\n"
                                                     "[Textformatting]\nHeight=95px\n"
                                                     "[Default font]\nSize=0x\nStyle=--1\n"
                                                     "[Window]\nLeft=left\nMaximized=true\nWidth=1e3\n");
    // 4294967296 is 2 to the power 32 and 0x1FFFFFFFF needs 33 bits, so neither fits a 32-bit
    // value; these also read as missing.
    QTest::newRow("numbers too large") << true
                                       << QByteArray("[Messages]\nStart color=4294967296\n"
                                                     "[Menu]\nColor=0x1FFFFFFFF\n"
                                                     "[Window]\nHeight=99999999999\n");
    // A first day of week of 9, a menu position of 2, a bar position of -1 and a change type of 5
    // lie outside the accepted choices, so each one gives its default.
    QTest::newRow("choices out of range") << true
                                          << QByteArray("[Calendar]\nFirst day of week=9\n"
                                                        "[Menu]\nPosition=2\n"
                                                        "[Management bar]\nPosition=-1\n"
                                                        "[Pattern]\nChangeType=5\n");
}

void TestSettingsFile::unusableFileGivesDefaults()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    if (exists)
        writeFile(m_path, content);

    QCOMPARE(readSettings(IniFile(m_path), windowDefaults()), freshSettings());
}

void TestSettingsFile::roundTrip_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal window") << false;
    QTest::newRow("maximized window") << true;
}

void TestSettingsFile::roundTrip()
{
    QFETCH(bool, maximized);
    StoredSettings written = changedSettings();
    written.windowMaximized = maximized;
    IniFile ini(m_path);
    writeSettings(ini, written);
    // writeSettings does not store these two values, as the file in writesKeysInCloseOrder shows,
    // so they are written by their own calls.
    writeLanguageFile(ini, written.languageFile);
    writeSpellingDictionary(ini, written.spellingDictionary);

    StoredSettings expected = written;
    expected.windowColor = StoredSettings().windowColor; // written for information only
    // A maximized window's height and width are not read back, so they come out at their defaults.
    if (maximized) {
        expected.windowHeight = StoredSettings().windowHeight;
        expected.windowWidth = StoredSettings().windowWidth;
    }
    QCOMPARE(readSettings(ini, windowDefaults()), expected);
}

void TestSettingsFile::patternKeysNeedPictures()
{
    writeFile(m_path, "[Pattern]\nLast index=2\nLast date=45000\n");

    const StoredSettings withPictures = readSettings(IniFile(m_path), windowDefaults());
    // The file's index 2 is the last of three pictures and its date is before today, so the index
    // wraps to the first picture.
    QCOMPARE(withPictures.patternIndex, 0); // moved on from the last picture
    QCOMPARE(withPictures.patternDate, 45000);

    // With no pictures the pattern keys are ignored: the index is 0 and the date is today.
    const StoredSettings withoutPictures = readSettings(IniFile(m_path), windowDefaults({}));
    QCOMPARE(withoutPictures.patternIndex, 0);
    QCOMPARE(withoutPictures.patternDate, Today);
}

void TestSettingsFile::dailyPatternIndex_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<qint64>("lastIndex");
    QTest::addColumn<qint64>("lastDate");
    QTest::addColumn<int>("expected");

    // The same day keeps the index; any other day, earlier or later, moves one on and wraps past
    // the last picture; an index outside 0 to count - 1 gives 0 whatever the date, even the
    // largest qint64.
    QTest::newRow("last picture, closed yesterday: first") << 3 << qint64(2) << Today - 1 << 0;
    QTest::newRow("same day: same picture") << 3 << qint64(2) << Today << 2;
    QTest::newRow("closed yesterday: next") << 3 << qint64(0) << Today - 1 << 1;
    QTest::newRow("closed on a later day: next") << 3 << qint64(1) << Today + 5 << 2;
    QTest::newRow("index 7 of three, today: first") << 3 << qint64(7) << Today << 0;
    QTest::newRow("index 7 of three, yesterday: first") << 3 << qint64(7) << Today - 1 << 0;
    QTest::newRow("negative index: first") << 3 << qint64(-4) << Today << 0;
    QTest::newRow("huge index: first") << 3 << std::numeric_limits<qint64>::max() << Today - 1 << 0;
    QTest::newRow("one picture") << 1 << qint64(0) << Today - 1 << 0;
}

void TestSettingsFile::dailyPatternIndex()
{
    QFETCH(int, pictures);
    QFETCH(qint64, lastIndex);
    QFETCH(qint64, lastDate);
    QFETCH(int, expected);
    QStringList listing;
    for (int i = 0; i < pictures; ++i)
        listing.append(QString::number(i) + QStringLiteral(".jpg"));

    // The leading :: reaches the free function, which the member slot of the same name would
    // otherwise hide.
    QCOMPARE(::dailyPatternIndex(listing, lastIndex, lastDate, Today), expected);
}

// A fresh file shows the order of the writes: each section appears at its first key.
void TestSettingsFile::writesKeysInCloseOrder()
{
    // init removed the file, so every line in it comes from this one call.
    IniFile ini(m_path);
    writeSettings(ini, changedSettings());

    // Colours appear as signed decimals: 0xFF0000 is 16711680, 0x808000 is 8421376 and 0xC0C0C0 is
    // 12632256. "J\xfcrgen \x80" is the Windows-1252 form of the last user. No language or
    // dictionary value appears.
    const QByteArray expected =
        "[General]\r\nOption0=1\r\nOption1=0\r\nOption2=1\r\nOption3=1\r\n"
        "[Pattern]\r\nLast index=2\r\nLast date=45300\r\nChangeType=1\r\n"
        "[Most recent]\r\nLast User=J\xfcrgen \x80\r\n"
        "[Textformatting]\r\nHeight=40\r\n"
        "[Messages]\r\nStart color=255\r\nEnd color=16711680\r\n"
        "[Window]\r\nColor=-16777201\r\nLeft=-8\r\nTop=30\r\nHeight=700\r\nWidth=1024\r\n"
        "Maximized=0\r\n"
        "[Menu]\r\nColor=8421376\r\nPosition=1\r\n"
        "[Management bar]\r\nPosition=1\r\n"
        "[Calendar]\r\nFirst day of week=6\r\n"
        "[Icon1]\r\nTitle=Stimmung\r\n[Icon2]\r\nTitle=Wetter\r\n[Icon3]\r\nTitle=Gesundheit\r\n"
        "[Default font]\r\nName=Times New Roman\r\nColor=255\r\nSize=12\r\nStyle=9\r\n"
        "[Textfield]\r\nDefault color=12632256\r\n";
    QCOMPARE(readFile(m_path), expected);
}

// The third step's value cannot be stored: the steps before it are in the file, the rest
// of the file is intact, and nothing after it was written.
void TestSettingsFile::stopsAtFirstFailedWrite()
{
    const QByteArray original = testData(QStringLiteral("settings/diary.ini"));
    writeFile(m_path, original);
    StoredSettings settings = changedSettings();
    // Each option differs from the file's value but keeps one digit, as the change type does, so
    // these writes leave the file's length alone.
    settings.generalOptions = {false, true, false, false}; // the file holds 1, 0, 1, 1
    settings.patternChangeType = 0;
    // 4000 characters cannot fit in the 200 bytes of room the size limit leaves, so the third
    // step, the last user, fails.
    settings.lastUser = QString(4000, u'x');
    IniFile ini(m_path);

    QString error;
    {
        // The limit lasts only to the end of this block, so the checks below read and measure the
        // file without it.
        FileSizeLimit limit(rlim_t(original.size() + 200));
        try {
            writeSettings(ini, settings);
        } catch (const AppError& e) {
            error = e.message();
        }
    }

    QCOMPARE(error, QStringLiteral("Unable to write to ") + m_path);
    const StoredSettings after = readSettings(ini, windowDefaults());
    QCOMPARE(after.generalOptions, settings.generalOptions);
    QCOMPARE(after.patternChangeType, settings.patternChangeType);
    // The last user and every key written after it keep the original file's values.
    QCOMPARE(after.lastUser, QStringLiteral("J\u00fcrgen"));
    QCOMPARE(after.formattingBarHeight, 60);
    QCOMPARE(after.startColor, 255);
    QVERIFY(readFile(m_path).endsWith("[Backup]\r\nLast folder=D:\\Sicherung\\Tagebuch\r\n"));
    // The file is the same size as before, so the failed step left no partial value behind.
    QCOMPARE(readFile(m_path).size(), original.size());
}

void TestSettingsFile::readOnlyFileIsLeftAlone()
{
    writeFile(m_path, "[General]\r\nOption0=0\r\n");
    QFile::setPermissions(m_path, QFileDevice::ReadOwner);
    // An account that may write any file, such as root, ignores the permission, so the test then
    // has nothing to show.
    if (QFileInfo(m_path).isWritable())
        QSKIP("the file system lets this user write a read-only file");
    IniFile ini(m_path);

    QVERIFY_THROWS_EXCEPTION(AppError, writeSettings(ini, changedSettings()));
    // The error comes before any byte of the file changes.
    QCOMPARE(readFile(m_path), QByteArray("[General]\r\nOption0=0\r\n"));
}

void TestSettingsFile::readsFileOfOlderInstallation()
{
    QVERIFY(QFile::copy(QStringLiteral(KELVANA_TEST_DATA "/settings/diary.ini"), m_path));

    StoredSettings expected;
    expected.startColor = 255;
    expected.endColor = 16711680;
    expected.generalOptions = {true, false, true, true};
    expected.patternIndex = 2; // index 1, last closed on an earlier day
    expected.patternDate = 45292;
    expected.patternChangeType = 1;
    expected.languageFile = QStringLiteral("Deutsch.lng");
    expected.formattingBarHeight = 60;
    expected.lastUser = QStringLiteral("J\u00fcrgen");
    expected.managementBarPosition = 1;
    expected.menuPosition = 1;
    expected.menuColor = 8421376;
    expected.firstDayOfWeek = 1;
    expected.iconTitles = {QStringLiteral("Stimmung"), QStringLiteral("Wetter"),
                           QStringLiteral("Gesundheit")};
    expected.defaultFontName = QStringLiteral("Times New Roman");
    expected.defaultFontColor = 255;
    expected.defaultFontSize = 12;
    expected.defaultFontStyle = 3;
    expected.textfieldDefaultColor = -16777211;
    expected.windowLeft = 112;
    expected.windowTop = 84;
    expected.windowHeight = 700;
    expected.windowWidth = 900;
    QCOMPARE(readSettings(IniFile(m_path), windowDefaults()), expected);
}

// Every key name matches the one already in the file, so writing the same values back
// changes no byte, unknown sections and the file's line breaks included.
void TestSettingsFile::rewriteLeavesFileOfOlderInstallationUnchanged()
{
    QVERIFY(QFile::copy(QStringLiteral(KELVANA_TEST_DATA "/settings/diary.ini"), m_path));
    // The copy may keep read-only permissions from the test data, so writing is allowed
    // explicitly.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray original = readFile(m_path);
    IniFile ini(m_path);
    StoredSettings settings = readSettings(ini, windowDefaults());
    // readSettings moved the index from the file's 1 to 2 and does not read the window colour, so
    // both are set back to what the file holds before writing.
    settings.patternIndex = 1;
    settings.windowColor = -16777201;

    writeSettings(ini, settings);

    QCOMPARE(readFile(m_path), original);
}

void TestSettingsFile::languageWriteChangesOnlyItsValue()
{
    QVERIFY(QFile::copy(QStringLiteral(KELVANA_TEST_DATA "/settings/diary.ini"), m_path));
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray expected = readFile(m_path);
    // The file spells the key "file", with spaces around '='; the write must keep that form and
    // change only the value.
    expected.replace("file = Deutsch.lng", "file = English.lng");
    IniFile ini(m_path);

    writeLanguageFile(ini, QStringLiteral("English.lng"));

    QCOMPARE(readFile(m_path), expected);
}

void TestSettingsFile::customPatternIsStoredAsJpeg()
{
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(QColor(200, 30, 30));
    // A mixed-case extension must still be recognised as a bitmap.
    const QString source = m_dir.filePath(QStringLiteral("Frame.Bmp"));
    QVERIFY(bitmap.save(source, "BMP"));
    const QString target = m_dir.filePath(QString::fromLatin1(CustomPatternFileName));

    SaveJpegFile(LoadPatternPicture(source), target);

    // The stored custom pattern is JPEG whatever the source format was.
    QCOMPARE(QImageReader(target).format(), QByteArray("jpeg"));
    QCOMPARE(QImage(target).size(), QSize(40, 30));
    // A picture that does not exist gives a null image, not an error.
    QVERIFY(LoadPatternPicture(m_dir.filePath(QStringLiteral("Frame.png"))).isNull());
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
