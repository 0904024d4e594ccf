/*
 * Drives backup, restore and the portable copy through the Options page buttons, answering the
 * folder chooser and each message dialog in advance. clickWithFolder queues the chosen folder and
 * up to two answers in the order the dialogs appear, then clicks the button; after it the checks
 * compare the shown message texts, the files left in each folder, and the title stored for today.
 * storedTitle reads a title by opening a copy of a diary file with the test account's password,
 * because stored titles are encrypted. A fixed today makes the kept copy's dated name and the
 * short date in questions predictable. m_outside is a fresh temporary folder, outside the data
 * folder, for each test.
 */
#include "support/FileSizeLimit.h"
#include "support/MainWindowFixture.h"

#include "accounts/Accounts.h"

#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "diary/DiaryPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "storage/BackupCheck.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"
#include "transfer/DataTransfer.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace TestSupport;

namespace {

const QDate Today(2026, 12, 15);

// The title stored for today in a diary file, read from a copy so that the file stays as it is. The
// test's account is encrypted, as every new one: its password opens the copy's title.
QString storedTitle(const QString& file)
{
    // Opening a database can leave side files or change the file, so only the temporary copy is
    // opened and it is removed with dir.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    QFile::copy(file, copy);
    auto database = DiaryDatabase::open(copy);
    Accounts accounts(*database);
    const std::optional<Accounts::Login> ann = accounts.findUser(QStringLiteral("Ann"));
    // Returning a marker text instead of failing lets the QCOMPARE that called this show that the
    // key did not open.
    if (!ann || !accounts.unlockEntries(ann->id, QStringLiteral("secret1")))
        return QStringLiteral("<the account's key does not open>");
    // Rows are looked up by the day's serial and the account id. No row for today gives an empty
    // string.
    RowSet rows = database->fetchRows(Statements::searchDay(DaySerial::fromDate(Today), ann->id));
    return rows.atEnd() ? QString() : rows.textOf(QStringLiteral("title"));
}

// The texts of the message dialogs shown, without the folder choosers.
QStringList shownMessages()
{
    // The folder choosers are logged with no text, so removing the empty strings leaves only the
    // dialog texts, in the order they were shown.
    QStringList texts = seenTexts();
    texts.removeAll(QString());
    return texts;
}

Answer acceptMessage()
{
    return clickButton(QStringLiteral("btnOK"));
}

Answer yes()
{
    return clickButton(QStringLiteral("btnYes"));
}

Answer no()
{
    return clickButton(QStringLiteral("btnNo"));
}

// The question before the open diary is replaced by `replacement`.
QString replaceQuestion(const QString& newest, const QString& replacement, const QString& kept)
{
    // The three placeholders are the newest date, the replacing file and the kept copy. The paths
    // are put in native form as the dialog shows them.
    return FillPlaceholders(BuiltInMessage(QStringLiteral("ReplaceDiaryQuestion")),
                            {newest, QDir::toNativeSeparators(replacement), QDir::toNativeSeparators(kept)});
}

QString shortToday()
{
    return ShortDate(Today);
}

// Names of the files below `folder`, at any depth, that end in `ending`.
QStringList filesEndingIn(const QString& folder, const QString& ending)
{
    QStringList found;
    // Hidden and system files are included and subfolders searched, so a leftover at any depth or
    // with a leading dot is still found.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(ending))
            found << file;
    }
    return found;
}

} // namespace

// Backup, restore and the portable copy, through the buttons of the Options page.
class TestTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backupTwiceKeepsTheNewerOne();
    void restoredBackupIsTheDiaryAtTheNextStart();
    void restoreWithoutBackupKeepsTheDiary();
    void damagedBackupIsRefused();
    void dataFolderItselfIsRefused();
    void unwritableBackupFolderIsToldNotPraised();
    void portableCopyKeepsTheMediumsFolders();
    void copyFromMediumWithoutDiaryWarns_data();
    void copyFromMediumWithoutDiaryWarns();
    void copyFromMediumReplacesTheOpenDiary();
    void copyFromMediumAnsweredNoKeepsTheDiary();
    void writesNeverFollowPlantedLinks_data();
    void writesNeverFollowPlantedLinks();
    void restoreOfADiaryDbAsksAndKeepsACopy();
    void restoreTakesNoSideFiles();
    void backupThatIsNoFileIsAFailure_data();
    void backupThatIsNoFileIsAFailure();
    void leftoversOfAKilledBackupGoAtTheNextAttempt();
    void portableCopyToAFullMediumIsToldAndHoldsNoDiary();

private:
    MainWindow* startAndLogin();
    void startAsNewUser();
    // Types a title for today and saves it with Ctrl+S.
    void writeTitle(const QString& title);
    // Back to the Diary page through the side menu, then writeTitle.
    void writeTitleOnDiaryPage(const QString& title);
    QString shownTitle() const;
    // Clicks a button of the Options page, choosing `folder` in the folder chooser.
    void clickWithFolder(const QString& button, const QString& folder, const Answer& then = {},
                         const Answer& thenAgain = {});

    std::unique_ptr<MainWindowFixture> m_fixture;
    // The folder that stands in for the user's backup folder or removable medium; it is made in
    // init and removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_outside;
};

void TestTransfer::init()
{
    // The clock is fixed before the fixture is built, so the window only ever sees this day.
    Clock::setFixedToday(Today);
    m_fixture = std::make_unique<MainWindowFixture>();
    m_outside = std::make_unique<QTemporaryDir>();
}

void TestTransfer::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    m_outside.reset();
    // An empty date ends the fixed day for the next test.
    Clock::setFixedToday(QDate());
}

// Used after a restore or restart: the account already exists in the diary, so only the login
// runs.
MainWindow* TestTransfer::startAndLogin()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->login(QStringLiteral("Ann"), QStringLiteral("secret1"));
    return window;
}

void TestTransfer::startAsNewUser()
{
    m_fixture->startShown();
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    // The login's dialogs are dropped, so shownMessages then lists only what the transfers showed.
    Seam::clearLog(); // the dialogs of the login
}

void TestTransfer::writeTitle(const QString& title)
{
    QPlainTextEdit* box = m_fixture->window()->diaryPage()->dayTitle();
    box->setFocus();
    // Selecting everything first lets the typed title replace the old one instead of extending it.
    box->selectAll();
    typeCharacters(box, title);
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    // Only the box is compared here; storedTitle is what checks the file.
    QCOMPARE(shownTitle(), title);
}

void TestTransfer::writeTitleOnDiaryPage(const QString& title)
{
    QTest::mouseClick(control<MenuEntry>(m_fixture->window(), QStringLiteral("pnlMenuDiary")),
                      Qt::LeftButton);
    writeTitle(title);
}

QString TestTransfer::shownTitle() const
{
    return m_fixture->window()->diaryPage()->dayTitle()->toPlainText();
}

void TestTransfer::clickWithFolder(const QString& button, const QString& folder, const Answer& then,
                                   const Answer& thenAgain)
{
    MainWindow* window = m_fixture->window();
    FIND_CONTROL(MenuEntry, pnlMenuOptions, window, QStringLiteral("pnlMenuOptions"));
    // The buttons live on the Options page, so it is opened before the folder button is searched.
    QTest::mouseClick(pnlMenuOptions, Qt::LeftButton);
    // The chooser answers a folder named without a closing slash, as the user picks it.
    Seam::answerNext(chooseFile(QDir::cleanPath(folder)));
    // An empty Answer is false and is skipped, so a click that shows only the chooser queues
    // nothing more.
    if (then)
        Seam::answerNext(then);
    if (thenAgain)
        Seam::answerNext(thenAgain);
    FIND_CONTROL(QPushButton, folderButton, window, button);
    QTest::mouseClick(folderButton, Qt::LeftButton);
}

void TestTransfer::backupTwiceKeepsTheNewerOne()
{
    startAsNewUser();
    writeTitle(QStringLiteral("First"));
    const QString folder = m_outside->path();
    clickWithFolder(QStringLiteral("btnSaveBackup"), folder, acceptMessage());
    QVERIFY(seen(BuiltInMessage(QStringLiteral("DataFilesSaved"))));

    writeTitleOnDiaryPage(QStringLiteral("Second"));
    clickWithFolder(QStringLiteral("btnSaveBackup"), folder, acceptMessage());

    // The backup holds diary.bak and diary.ini only, without the live database or its lock file.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY2(files.contains(QStringLiteral("diary.bak")) && files.contains(QStringLiteral("diary.ini")),
             qPrintable(files.join(QLatin1Char(' '))));
    QVERIFY(!files.contains(QStringLiteral("diary.db")));
    QVERIFY(!files.contains(QStringLiteral("diary.lock")));
    // The second backup replaced the first, so the newer title is found.
    QCOMPARE(storedTitle(folder + QStringLiteral("/diary.bak")), QStringLiteral("Second"));
    // The title text is not found in the raw bytes of the backup file.
    QVERIFY(
        !readFile(folder + QStringLiteral("/diary.bak")).contains("Second")); // only its ciphertext travels
}

// The restore names the copy that keeps the replaced diary; later backups leave it behind, and
// a later restore keeps only its own.
void TestTransfer::restoredBackupIsTheDiaryAtTheNextStart()
{
    startAsNewUser();
    writeTitle(QStringLiteral("Before"));
    clickWithFolder(QStringLiteral("btnSaveBackup"), m_outside->path(), acceptMessage());
    writeTitleOnDiaryPage(QStringLiteral("After"));

    Seam::clearLog();
    // The first answer says yes to the replacement question, the second accepts the report.
    clickWithFolder(QStringLiteral("btnLoadBackup"), m_outside->path(), yes(), acceptMessage());
    const QString kept = m_fixture->dataFolder() + QStringLiteral("diary-before-restore-2026-12-15.db");
    QCOMPARE(
        shownMessages(),
        (QStringList{replaceQuestion(shortToday(), m_outside->filePath(QStringLiteral("diary.bak")), kept),
                     BuiltInMessage(QStringLiteral("DataFilesRestored")) + QStringLiteral("\n\n") +
                         FillPlaceholder(BuiltInMessage(QStringLiteral("DiaryKeptAtRestart")),
                                         QDir::toNativeSeparators(kept))}));
    // After the restore the window is hidden and diary.bak waits in the data folder; the next
    // start takes it in and removes it.
    QVERIFY(!m_fixture->window()->isVisible());
    QVERIFY(QFileInfo::exists(m_fixture->dataFolder() + QStringLiteral("diary.bak")));

    startAndLogin();
    QCOMPARE(shownTitle(), QStringLiteral("Before"));
    QVERIFY(!QFileInfo::exists(m_fixture->dataFolder() + QStringLiteral("diary.bak")));
    // The kept copy holds the diary as it was before the restore, with the later title.
    QCOMPARE(storedTitle(kept), QStringLiteral("After"));

    QTemporaryDir later;
    Seam::clearLog();
    clickWithFolder(QStringLiteral("btnSaveBackup"), later.path(), acceptMessage());
    QVERIFY(QFileInfo::exists(later.filePath(QStringLiteral("diary.bak"))));
    // A later backup does not carry the kept copy along.
    QCOMPARE(QDir(later.path()).entryList({QStringLiteral("diary-before-restore*")}, QDir::Files),
             QStringList());

    // A backup made by an older version carried a kept copy along: it stays out of the data folder.
    writeFile(later.filePath(QStringLiteral("diary-before-restore-2026-01-01.db")), "carried along");
    clickWithFolder(QStringLiteral("btnLoadBackup"), later.path(), yes(), acceptMessage());
    // The restored backup's older kept copy is not taken in. The next restore names its kept copy
    // for the same day, so the one kept file is overwritten and now holds the title of the diary
    // it replaced.
    startAndLogin();
    QCOMPARE(QDir(m_fixture->dataFolder()).entryList({QStringLiteral("diary-before-restore*")}, QDir::Files),
             QStringList{QStringLiteral("diary-before-restore-2026-12-15.db")});
    QCOMPARE(storedTitle(kept), QStringLiteral("Before"));
}

void TestTransfer::restoreWithoutBackupKeepsTheDiary()
{
    startAsNewUser();
    writeTitle(QStringLiteral("Kept"));
    writeFile(m_outside->filePath(QStringLiteral("notes.txt")), "a note");

    // Without a diary.bak only one message appears. The window still closes, and the other file is
    // copied into the data folder.
    clickWithFolder(QStringLiteral("btnLoadBackup"), m_outside->path(), acceptMessage());
    QVERIFY(!m_fixture->window()->isVisible());
    QCOMPARE(readFile(m_fixture->dataFolder() + QStringLiteral("notes.txt")), QByteArray("a note"));

    startAndLogin();
    QCOMPARE(shownTitle(), QStringLiteral("Kept"));
}

// A damaged diary.bak would replace the diary at the next start: it is refused at once.
void TestTransfer::damagedBackupIsRefused()
{
    startAsNewUser();
    // The file starts like a SQLite database and continues with filler, so it looks like a diary
    // on its name and header alone.
    writeFile(m_outside->filePath(QStringLiteral("diary.bak")),
              QByteArray("SQLite format 3") + QByteArray(200, 'x'));
    writeFile(m_outside->filePath(QStringLiteral("ICONS0.DAT")), "icons");

    clickWithFolder(QStringLiteral("btnLoadBackup"), m_outside->path(), acceptMessage());
    // Exactly one message appears, refusing the file; the window stays open.
    QCOMPARE(shownMessages().size(), 1);
    QVERIFY2(shownMessages().first().contains(QStringLiteral("cannot replace your diary")),
             qPrintable(shownMessages().first()));
    QVERIFY(m_fixture->window()->isVisible());
    QVERIFY(!QFileInfo::exists(m_fixture->dataFolder() + QStringLiteral("diary.bak")));
    // The refusal is complete: the other file from the folder is not copied either.
    QVERIFY(!QFileInfo::exists(m_fixture->dataFolder() + QStringLiteral("ICONS0.DAT")));
}

void TestTransfer::dataFolderItselfIsRefused()
{
    startAsNewUser();
    // Both buttons are refused with the same single message and nothing is written into the data
    // folder.
    for (const QString& button : {QStringLiteral("btnSaveBackup"), QStringLiteral("btnLoadBackup")}) {
        Seam::clearLog();
        clickWithFolder(button, m_fixture->dataFolder(), acceptMessage());
        QCOMPARE(shownMessages(), QStringList{BuiltInMessage(QStringLiteral("DataFolderChosen"))});
        QVERIFY(!QFileInfo::exists(m_fixture->dataFolder() + QStringLiteral("diary.bak")));
        QVERIFY(m_fixture->window()->isVisible());
    }
}

// A backup that could not be written is reported as a failure, never as saved.
void TestTransfer::unwritableBackupFolderIsToldNotPraised()
{
    startAsNewUser();
    // A folder where the database's copy has to go cannot be written, whoever runs the test.
    QVERIFY(QDir(m_outside->path()).mkpath(QStringLiteral("diary.bak.part")));
    clickWithFolder(QStringLiteral("btnSaveBackup"), m_outside->path(), acceptMessage());
    QCOMPARE(shownMessages().size(), 1);
    QVERIFY2(shownMessages().first().startsWith(QStringLiteral("Unable to write to")),
             qPrintable(shownMessages().first()));
    // The failed write leaves no diary.bak behind.
    QVERIFY(!QFileInfo::exists(m_outside->filePath(QStringLiteral("diary.bak"))));
}

void TestTransfer::portableCopyKeepsTheMediumsFolders()
{
    // The shipped resources give the portable copy language scripts and patterns to take along.
    m_fixture->copyShippedResources();
    startAsNewUser();
    writeTitle(QStringLiteral("Trip"));
    const QString medium = m_outside->path() + QLatin1Char('/');
    const QString portable = medium + QStringLiteral("Kelvana/");
    // The folder is built from the medium path without doubling its closing slash.
    QCOMPARE(DataTransfer::portableFolder(medium), portable); // a drive root ends in a slash already
    clickWithFolder(QStringLiteral("btnCopyToMedia"), medium, acceptMessage());
    QCOMPARE(shownMessages(), QStringList{FillPlaceholder(BuiltInMessage(QStringLiteral("PortableCopyMade")),
                                                          QDir::toNativeSeparators(portable))});

    QCOMPARE(BackupCheck::examine(portable + QStringLiteral("diary.db")), BackupCheck::Verdict::Diary);
    QCOMPARE(storedTitle(portable + QStringLiteral("diary.db")), QStringLiteral("Trip"));
    QVERIFY(!readFile(portable + QStringLiteral("diary.db")).contains("Trip"));
    QVERIFY(QFileInfo::exists(portable + QStringLiteral("diary.ini")));
    // The running program's own file is copied as an executable.
    QVERIFY(
        QFileInfo(portable + QFileInfo(QCoreApplication::applicationFilePath()).fileName()).isExecutable());
    QVERIFY(QFileInfo::exists(portable + QStringLiteral("LScripts/German.lng")));
    QVERIFY(!QDir(portable + QStringLiteral("Pattern")).entryList(QDir::Files).isEmpty());
    const QByteArray shippedScript = readFile(portable + QStringLiteral("LScripts/English.lng"));

    // The program folder's script is changed before the second copy; the check below shows the
    // medium keeps the script it already has.
    writeFile(m_fixture->environment().programFolder() + QStringLiteral("LScripts/English.lng"),
              "[Changed]\r\n");
    writeTitleOnDiaryPage(QStringLiteral("Trip home"));
    // This time the medium is given without a closing slash, and the result must be the same
    // folder.
    clickWithFolder(QStringLiteral("btnCopyToMedia"), m_outside->path(), acceptMessage());
    QCOMPARE(readFile(portable + QStringLiteral("LScripts/English.lng")), shippedScript);
    QCOMPARE(storedTitle(portable + QStringLiteral("diary.db")), QStringLiteral("Trip home"));
    // The portable folder is not created again inside itself.
    QVERIFY(!QFileInfo::exists(medium + QStringLiteral("Kelvana/Kelvana")));
}

void TestTransfer::copyFromMediumWithoutDiaryWarns_data()
{
    QTest::addColumn<QString>("below");
    // Choosing the portable folder itself still makes the program look one level below the chosen
    // folder, so the file is not found in either row.
    QTest::newRow("a folder without the portable copy") << QString();
    QTest::newRow("the portable folder itself") << QStringLiteral("Kelvana");
}

void TestTransfer::copyFromMediumWithoutDiaryWarns()
{
    QFETCH(QString, below);
    startAsNewUser();
    writeTitle(QStringLiteral("Stays"));
    QDir(m_outside->path()).mkpath(QStringLiteral("Kelvana"));
    const QString chosen = m_outside->path() + (below.isEmpty() ? QString() : QLatin1Char('/') + below);

    clickWithFolder(QStringLiteral("btnCopyFromMedia"), chosen, acceptMessage());
    QCOMPARE(shownMessages(), QStringList{FillPlaceholder(BuiltInMessage(QStringLiteral("FileNotFound")),
                                                          chosen + QStringLiteral("/Kelvana/diary.db"))});
    // The open diary keeps its title after the warning.
    QCOMPARE(storedTitle(m_fixture->dataFolder() + QStringLiteral("diary.db")), QStringLiteral("Stays"));
}

// The medium's diary replaces the open one; the day shown and a later save follow it.
void TestTransfer::copyFromMediumReplacesTheOpenDiary()
{
    startAsNewUser();
    writeTitle(QStringLiteral("On the road"));
    // The medium gets the diary with the first title; the open diary then moves on to the second.
    clickWithFolder(QStringLiteral("btnCopyToMedia"), m_outside->path(), acceptMessage());
    writeTitleOnDiaryPage(QStringLiteral("At home"));

    Seam::clearLog();
    clickWithFolder(QStringLiteral("btnCopyFromMedia"), m_outside->path(), yes(), acceptMessage());
    const QString medium = m_outside->filePath(QStringLiteral("Kelvana/diary.db"));
    const QString kept = m_fixture->dataFolder() + QStringLiteral("diary-before-restore-2026-12-15.db");
    QCOMPARE(
        shownMessages(),
        (QStringList{replaceQuestion(shortToday(), medium, kept),
                     FillPlaceholders(BuiltInMessage(QStringLiteral("DiaryReplaced")),
                                      {QDir::toNativeSeparators(medium), QDir::toNativeSeparators(kept)})}));
    // The shown day follows the replacing diary at once, without a restart.
    QCOMPARE(shownTitle(), QStringLiteral("On the road"));
    QCOMPARE(storedTitle(kept), QStringLiteral("At home"));

    writeTitleOnDiaryPage(QStringLiteral("Back again"));
    // Saving after the replacement must update today's row in the replacing diary, not add a
    // second row beside it, so exactly one title is found.
    RowSet rows = m_fixture->window()->database().fetchRows(
        Statements::searchDay(DaySerial::fromDate(Today), m_fixture->window()->session().userId()));
    QStringList titles;
    for (; !rows.atEnd(); rows.moveNext())
        titles << rows.textOf(QStringLiteral("title"));
    QCOMPARE(titles, QStringList{QStringLiteral("Back again")});
}

void TestTransfer::copyFromMediumAnsweredNoKeepsTheDiary()
{
    startAsNewUser();
    writeTitle(QStringLiteral("On the road"));
    clickWithFolder(QStringLiteral("btnCopyToMedia"), m_outside->path(), acceptMessage());
    writeTitleOnDiaryPage(QStringLiteral("At home"));

    Seam::clearLog();
    clickWithFolder(QStringLiteral("btnCopyFromMedia"), m_outside->path(), no());
    // The only message is the question; with no, nothing is replaced and no kept copy is made.
    QCOMPARE(shownMessages().size(), 1);
    QCOMPARE(storedTitle(m_fixture->dataFolder() + QStringLiteral("diary.db")), QStringLiteral("At home"));
    QCOMPARE(QDir(m_fixture->dataFolder()).entryList({QStringLiteral("diary-before-restore*")}),
             QStringList());
}

// A link planted under a name that a backup or a portable copy writes is left alone with a clear
// message, and the file it points to keeps its content.
void TestTransfer::writesNeverFollowPlantedLinks_data()
{
    QTest::addColumn<QString>("button");
    // The link is made at this path below the chosen folder, creating the portable folder where
    // needed.
    QTest::addColumn<QString>("linkName"); // below the chosen folder
    QTest::newRow("backup's settings") << QStringLiteral("btnSaveBackup") << QStringLiteral("diary.ini");
    QTest::newRow("backup's diary") << QStringLiteral("btnSaveBackup") << QStringLiteral("diary.bak");
    QTest::newRow("portable settings")
        << QStringLiteral("btnCopyToMedia") << QStringLiteral("Kelvana/diary.ini");
    QTest::newRow("portable diary") << QStringLiteral("btnCopyToMedia") << QStringLiteral("Kelvana/diary.db");
}

void TestTransfer::writesNeverFollowPlantedLinks()
{
    QFETCH(QString, button);
    QFETCH(QString, linkName);
    startAsNewUser();
    writeTitle(QStringLiteral("Mine"));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
    writeFile(target, "precious");
    const QString link = m_outside->filePath(linkName);
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));
    // The link points to a file outside the chosen folder whose content must survive the transfer.
    QVERIFY(QFile::link(target, link));

    clickWithFolder(button, m_outside->path(), acceptMessage());
    QCOMPARE(shownMessages().size(), 1);
    // Only one message is shown, and it names the link as the cause.
    QVERIFY2(shownMessages().value(0).contains(FillPlaceholder(
                 BuiltInMessage(QStringLiteral("NotAPlainFile")), QDir::toNativeSeparators(link))),
             qPrintable(shownMessages().join(u'|')));
    QCOMPARE(readFile(target), QByteArray("precious"));
    // The link is not replaced by a file, and no partial file is left below the chosen folder.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(filesEndingIn(m_outside->path(), QStringLiteral(".part")), QStringList());
}

// A diary.db in the chosen folder replaces the open diary at once: only after a yes, and a copy
// of the replaced diary stays in the data folder, named to the user.
void TestTransfer::restoreOfADiaryDbAsksAndKeepsACopy()
{
    startAsNewUser();
    writeTitle(QStringLiteral("Old"));
    clickWithFolder(QStringLiteral("btnSaveBackup"), m_outside->path(), acceptMessage());
    // Renaming the backup gives a folder that holds a diary.db instead of a diary.bak.
    QVERIFY(QFile::rename(m_outside->filePath(QStringLiteral("diary.bak")),
                          m_outside->filePath(QStringLiteral("diary.db"))));
    writeTitleOnDiaryPage(QStringLiteral("New"));
    const QString kept = m_fixture->dataFolder() + QStringLiteral("diary-before-restore-2026-12-15.db");
    const QString question =
        replaceQuestion(shortToday(), m_outside->filePath(QStringLiteral("diary.db")), kept);

    Seam::clearLog();
    // With no, the only message is the question, and the diary, the kept copy and the window all
    // stay as they were.
    clickWithFolder(QStringLiteral("btnLoadBackup"), m_outside->path(), no());
    QCOMPARE(shownMessages(), QStringList{question});
    QCOMPARE(storedTitle(m_fixture->dataFolder() + QStringLiteral("diary.db")), QStringLiteral("New"));
    QVERIFY(!QFileInfo::exists(kept));
    QVERIFY(m_fixture->window()->isVisible());

    Seam::clearLog();
    // With yes, the diary is replaced at once, unlike diary.bak, which waits for the next start.
    // The report therefore uses the message that the copy is kept now.
    clickWithFolder(QStringLiteral("btnLoadBackup"), m_outside->path(), yes(), acceptMessage());
    QCOMPARE(
        shownMessages(),
        (QStringList{question, BuiltInMessage(QStringLiteral("DataFilesRestored")) + QStringLiteral("\n\n") +
                                   FillPlaceholder(BuiltInMessage(QStringLiteral("DiaryKeptNow")),
                                                   QDir::toNativeSeparators(kept))}));
    QCOMPARE(storedTitle(m_fixture->dataFolder() + QStringLiteral("diary.db")), QStringLiteral("Old"));
    QCOMPARE(storedTitle(kept), QStringLiteral("New"));
}

// The engine's journals and a killed copy's leftovers beside a backup stay where they are: played
// into the data folder they would change or damage the restored diary.
void TestTransfer::restoreTakesNoSideFiles()
{
    startAsNewUser();
    writeTitle(QStringLiteral("Backed up"));
    clickWithFolder(QStringLiteral("btnSaveBackup"), m_outside->path(), acceptMessage());
    // These are the database engine's journal names and the partial-file names a killed transfer
    // leaves behind.
    const QStringList sideFiles = {QStringLiteral("diary.db-journal"), QStringLiteral("diary.db-wal"),
                                   QStringLiteral("diary.bak.part"), QStringLiteral("diary.bak.part-journal"),
                                   QStringLiteral("diary.ini.Xy12Ab.part")};
    for (const QString& name : sideFiles)
        writeFile(m_outside->filePath(name), "stray");

    Seam::clearLog();
    clickWithFolder(QStringLiteral("btnLoadBackup"), m_outside->path(), yes(), acceptMessage());
    for (const QString& name : sideFiles)
        QVERIFY2(!QFileInfo::exists(m_fixture->dataFolder() + name), qPrintable(name));
    // Only the backup itself arrived, checked as a whole diary, waiting in the data folder for the
    // next start.
    QCOMPARE(BackupCheck::examine(m_fixture->dataFolder() + QStringLiteral("diary.bak")),
             BackupCheck::Verdict::Diary);
}

void TestTransfer::backupThatIsNoFileIsAFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("diary.bak") << QStringLiteral("diary.bak");
    QTest::newRow("diary.db") << QStringLiteral("diary.db");
}

// A diary.bak or diary.db that is a folder is no backup: the restore fails and says why, it does
// not report success.
void TestTransfer::backupThatIsNoFileIsAFailure()
{
    QFETCH(QString, name);
    startAsNewUser();
    writeTitle(QStringLiteral("Stays"));
    // A folder under the name of the backup file.
    QVERIFY(QDir(m_outside->path()).mkdir(name));

    clickWithFolder(QStringLiteral("btnLoadBackup"), m_outside->path(), acceptMessage());
    // One message is shown, naming the path, and gives the reason after a space.
    QCOMPARE(shownMessages(),
             QStringList{FillPlaceholder(BuiltInMessage(QStringLiteral("NotADiaryFile")),
                                         QDir::toNativeSeparators(m_outside->filePath(name))) +
                         QLatin1Char(' ') + BuiltInMessage(QStringLiteral("BackupNotAFile"))});
    QVERIFY(m_fixture->window()->isVisible());
    QCOMPARE(storedTitle(m_fixture->dataFolder() + QStringLiteral("diary.db")), QStringLiteral("Stays"));
}

void TestTransfer::leftoversOfAKilledBackupGoAtTheNextAttempt()
{
    startAsNewUser();
    writeTitle(QStringLiteral("Saved"));
    // These are the leftovers a killed backup leaves behind.
    for (const char* name : {"diary.bak.part", "diary.bak.part-journal", "diary.ini.Ab12Cd.part"})
        writeFile(m_outside->filePath(QLatin1String(name)), QByteArray(1000, 'p'));
    // The backup folder is the user's: another program's partial download stays.
    writeFile(m_outside->filePath(QStringLiteral("holiday.mp4.part")), "downloading");

    clickWithFolder(QStringLiteral("btnSaveBackup"), m_outside->path(), acceptMessage());
    QVERIFY(seen(BuiltInMessage(QStringLiteral("DataFilesSaved"))));
    // Only the program's own leftover names are removed; every other partial file in the folder
    // stays.
    QCOMPARE(QDir(m_outside->path()).entryList({QStringLiteral("*.part*")}, QDir::Files),
             QStringList{QStringLiteral("holiday.mp4.part")});
    QCOMPARE(storedTitle(m_outside->filePath(QStringLiteral("diary.bak"))), QStringLiteral("Saved"));
}

// A medium that runs full part-way: the user is told which file did not arrive, the diary of this
// copy is not on the medium beside a program that is missing, and nothing half-written is left.
void TestTransfer::portableCopyToAFullMediumIsToldAndHoldsNoDiary()
{
    startAsNewUser();
    writeTitle(QStringLiteral("Trip"));
    const QString portable = DataTransfer::portableFolder(m_outside->path());
    {
        // The limit holds only for the copy inside this block and is lifted again before the
        // checks below.
        FileSizeLimit full(64 * 1024); // the program file is larger
        clickWithFolder(QStringLiteral("btnCopyToMedia"), m_outside->path(), acceptMessage());
    }
    const QString program = portable + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The one message names the portable folder and the file that could not be written, which is
    // the program.
    QCOMPARE(shownMessages(), QStringList{FillPlaceholders(
                                  BuiltInMessage(QStringLiteral("PortableCopyIncomplete")),
                                  {QDir::toNativeSeparators(portable),
                                   FillPlaceholder(BuiltInMessage(QStringLiteral("Unable to write to %s")),
                                                   QDir::toNativeSeparators(program))})});
    // The diary is not written when the program is missing, and neither a program file nor a
    // partial file remains.
    QVERIFY(!QFileInfo::exists(portable + QStringLiteral("diary.db")));
    QVERIFY(!QFileInfo::exists(program));
    QCOMPARE(filesEndingIn(m_outside->path(), QStringLiteral(".part")), QStringList());
}

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
