#include "support/MainWindowFixture.h"

#include "shell/MainWindow.h"
#include "shell/SingleInstance.h"
#include "shell/TrayIcon.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QtTest>

using namespace TestSupport;

// One copy of the program per data folder: a second start brings the running window to the
// front and leaves the diary alone. Two windows in one process hold the lock and the socket as
// two programs would.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondStartBringsTheRunningWindowToTheFront_data();
    void secondStartBringsTheRunningWindowToTheFront();
    void endedCopyLetsTheNextStartRun_data();
    void endedCopyLetsTheNextStartRun();
    void crashedCopyDoesNotBlockTheStart();
    void copyThatDoesNotAnswerIsToldAndLeftAlone_data();
    void copyThatDoesNotAnswerIsToldAndLeftAlone();

private:
    enum Placement { InTheTray, Minimized, BehindAnotherWindow };
    enum Ending { Destroyed, Exited };
    enum Holder { NoServer, SilentServer };

    MainWindow* startLoggedIn();
    QString dataFile(const QString& name) const { return m_fixture->dataFolder() + name; }
    // The lock file a copy killed while running leaves behind: its process is gone.
    void writeLockOfAFinishedProcess();
    // A copy that has run for long: its lock stays valid however old it is.
    void makeLockAnHourOld();

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestSingleInstance::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestSingleInstance::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    TrayIcon::overrideAvailability(std::nullopt);
}

// With a user stored, so that showing the window brings no notice.
MainWindow* TestSingleInstance::startLoggedIn()
{
    MainWindow* window = m_fixture->start();
    m_fixture->createAccountAndLogin(QStringLiteral("Anna"), QStringLiteral("secret1"));
    return window;
}

void TestSingleInstance::writeLockOfAFinishedProcess()
{
    QProcess finished;
    finished.start(QStringLiteral("true"), {});
    QVERIFY(finished.waitForStarted());
    const qint64 deadPid = finished.processId();
    QVERIFY(finished.waitForFinished());

    // A lock of this process, in the format of the day, with the dead process's id put in.
    const QString path = SingleInstance::lockFileName(m_fixture->dataFolder());
    QByteArray contents;
    {
        QLockFile own(path);
        QVERIFY(own.tryLock());
        contents = readFile(path);
    }
    QList<QByteArray> lines = contents.split('\n');
    lines[0] = QByteArray::number(deadPid);
    writeFile(path, lines.join('\n'));
}

void TestSingleInstance::makeLockAnHourOld()
{
    QFile lock(SingleInstance::lockFileName(m_fixture->dataFolder()));
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

void TestSingleInstance::secondStartBringsTheRunningWindowToTheFront_data()
{
    QTest::addColumn<int>("placement");
    QTest::newRow("in the tray") << int(InTheTray);
    QTest::newRow("minimized") << int(Minimized);
    QTest::newRow("behind another window") << int(BehindAnotherWindow);
}

// Two copies on one diary once stored two texts for one day, or lost one copy's save.
void TestSingleInstance::secondStartBringsTheRunningWindowToTheFront()
{
    QFETCH(int, placement);
    QWidget other;
    if (placement == InTheTray) {
        TrayIcon::overrideAvailability(true);
        m_fixture->writeSetting(QStringLiteral("General"), QStringLiteral("Option0"), QStringLiteral("1"));
    }
    MainWindow* first = startLoggedIn();
    first->showAtStart();
    if (placement == Minimized)
        first->showMinimized();
    if (placement == BehindAnotherWindow) {
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!first->isActiveWindow());
    }
    QCOMPARE(first->isVisible(), placement != InTheTray);
    makeLockAnHourOld();
    const QByteArray database = readFile(dataFile(QStringLiteral("diary.db")));
    const QByteArray settings = readFile(dataFile(QStringLiteral("diary.ini")));

    auto second = std::make_unique<MainWindow>(m_fixture->folders());
    QVERIFY(!second->started());
    QVERIFY(second->handedOver());
    QVERIFY(!second->databaseOpen());
    QVERIFY(first->isVisible());
    QVERIFY(!first->isMinimized());
    QTRY_VERIFY(first->isActiveWindow());
    second.reset();

    QCOMPARE(readFile(dataFile(QStringLiteral("diary.db"))), database);
    QCOMPARE(readFile(dataFile(QStringLiteral("diary.ini"))), settings);
    QVERIFY(first->databaseOpen());
    QVERIFY(QFile::exists(SingleInstance::lockFileName(m_fixture->dataFolder())));
}

void TestSingleInstance::endedCopyLetsTheNextStartRun_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("window destroyed") << int(Destroyed);
    QTest::newRow("exit, window still there") << int(Exited);
}

void TestSingleInstance::endedCopyLetsTheNextStartRun()
{
    QFETCH(int, ending);
    MainWindow* first = startLoggedIn();
    if (ending == Exited) {
        first->close(); // the window stays until the program's end
        QVERIFY(!first->databaseOpen());
        MainWindow next(m_fixture->folders());
        QVERIFY(next.started());
        QVERIFY(!next.handedOver());
        return;
    }
    MainWindow* next = m_fixture->start();
    QVERIFY(next->started());
    QVERIFY(next->databaseOpen());
    m_fixture->login(QStringLiteral("Anna"), QStringLiteral("secret1"));
}

void TestSingleInstance::crashedCopyDoesNotBlockTheStart()
{
    writeLockOfAFinishedProcess();
    // The crashed copy's socket is left behind too.
    const QString socket =
        QDir(QDir::tempPath()).filePath(SingleInstance::serverName(m_fixture->dataFolder()));
    writeFile(socket, QByteArray());

    MainWindow* first = startLoggedIn();
    QVERIFY(first->started());
    qint64 pid = 0;
    QString host;
    QString application;
    QVERIFY(QLockFile(SingleInstance::lockFileName(m_fixture->dataFolder()))
                .getLockInfo(&pid, &host, &application));
    QCOMPARE(pid, QCoreApplication::applicationPid());

    // The running copy listens again where the crashed one left its socket.
    MainWindow second(m_fixture->folders());
    QVERIFY(second.handedOver());
    QVERIFY(first->isVisible());
}

void TestSingleInstance::copyThatDoesNotAnswerIsToldAndLeftAlone_data()
{
    QTest::addColumn<int>("holder");
    QTest::newRow("hung before it listened") << int(NoServer);
    QTest::newRow("hung while it runs") << int(SilentServer);
}

// A copy that holds the lock but hangs: nobody is brought to the front, and the new start
// must not take the diary from under it.
void TestSingleInstance::copyThatDoesNotAnswerIsToldAndLeftAlone()
{
    QFETCH(int, holder);
    QLockFile held(SingleInstance::lockFileName(m_fixture->dataFolder()));
    QVERIFY(held.tryLock());
    QLocalServer silent;
    if (holder == SilentServer)
        QVERIFY(silent.listen(SingleInstance::serverName(m_fixture->dataFolder())));
    const QByteArray settings = readFile(dataFile(QStringLiteral("diary.ini")));

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    MainWindow second(m_fixture->folders());
    QVERIFY(!second.started());
    QVERIFY(!second.handedOver());
    QVERIFY(!second.databaseOpen());
    QVERIFY(Seam::seenDialogs().last().text.startsWith(
        QStringLiteral("Another copy of the program is using the diary in ") + m_fixture->dataFolder()));
    QVERIFY(!QFile::exists(dataFile(QStringLiteral("diary.db"))));
    QCOMPARE(readFile(dataFile(QStringLiteral("diary.ini"))), settings);
    QVERIFY(held.isLocked());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
