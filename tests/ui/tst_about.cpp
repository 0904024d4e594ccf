/*
 * Tests the About page's version check and donation parts against a real main window and a local
 * HTTP server. Each test gets a new MainWindowFixture in init, and cleanup fails the test when a
 * queued dialog answer went unused or a dialog came without one. The version tests point the page
 * at VersionServer through setAddresses and queue the answer for the one message the check shows.
 * They then click btnCheckVersion and compare the message text, the request headers and the URLs
 * that the Seam recorded as opened.
 */
#include "support/MainWindowFixture.h"

#include "common/MessageText.h"
#include "shell/AboutPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "shell/VersionCheck.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

namespace {

// A web server on 127.0.0.1 that answers every request with one prepared response and keeps
// the request's header lines.
class VersionServer : public QObject
{
public:
    VersionServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        // All connections share one request buffer. Data is collected until the blank line that
        // ends the headers, and then the prepared response is written and the connection closed,
        // so headers that arrive in parts still get one answer.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write(m_response);
                socket->disconnectFromHost();
            });
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(m_server.serverPort()));
    }
    void answer(int status, const QByteArray& body)
    {
        // For example, answer(404, "1.10g") gives a 404 status line, Content-Length: 5,
        // Connection: close and the five body bytes; the reason phrase is always X.
        m_response = "HTTP/1.1 " + QByteArray::number(status) +
                     " X\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body;
    }
    const QByteArray& request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_request;
    QByteArray m_response;
};

} // namespace

// The About page: the version check against a web server, the donation text and button.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void versionCheck_data();
    void versionCheck();
    void refusedConnectionIsNoConnection();
    void drippingServerIsCutOffAtTheTimeLimit();
    void longAnswerShowsAFewLines();
    void donationTextFollowsTheLanguageFile_data();
    void donationTextFollowsTheLanguageFile();
    void donationButtonOpensTheDonationPage();

private:
    AboutPage* showAboutPage();

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestAbout::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestAbout::cleanup()
{
    // Checked before the fixture goes, since its Environment clears the Seam log when destroyed.
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
}

AboutPage* TestAbout::showAboutPage()
{
    m_fixture->startShown();
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    // Drops the dialogs of the login, so that seenTexts afterwards holds only what the About page
    // shows.
    Seam::clearLog();
    MainWindow* window = m_fixture->window();
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuAbout")), Qt::LeftButton);
    return window->aboutPage();
}

void TestAbout::versionCheck_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the same version")
        << 200 << QByteArray("1.10g") << BuiltInMessage(QStringLiteral("GotLatestVersion"));
    QTest::newRow("with a line break: newer")
        << 200 << QByteArray("1.10g\r\n")
        << FillPlaceholder(BuiltInMessage(QStringLiteral("NewerVersion")), QStringLiteral("1.10g\r\n"));
    QTest::newRow("an older one is also newer")
        << 200 << QByteArray("1.09")
        << FillPlaceholder(BuiltInMessage(QStringLiteral("NewerVersion")), QStringLiteral("1.09"));
    QTest::newRow("not found") << 404 << QByteArray("1.10g")
                               << BuiltInMessage(QStringLiteral("NoConnection"));
    // A 10 MB body ends in NoConnection, just as a missing file does.
    QTest::newRow("10 MB is no version file")
        << 200 << QByteArray(10 * 1024 * 1024, 'x') << BuiltInMessage(QStringLiteral("NoConnection"));
}

void TestAbout::versionCheck()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    VersionServer server;
    server.answer(status, body);
    AboutPage* page = showAboutPage();
    page->setAddresses({server.url(), QUrl(QStringLiteral("https://example.org/setup")), QUrl()});

    // Only the NewerVersion question, recognised by its English opening words, is answered Yes;
    // every other message gets OK.
    Seam::answerNext(clickButton(expected.startsWith(QLatin1String("A newer")) ? QStringLiteral("btnYes")
                                                                               : QStringLiteral("btnOK")));
    FIND_CONTROL(QPushButton, check, page, QStringLiteral("btnCheckVersion"));
    QTest::mouseClick(check, Qt::LeftButton);

    QCOMPARE(seenTexts(), QStringList{expected});
    QVERIFY(server.request().contains("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)\r\n"));
    QVERIFY(server.request().contains("Accept: text/html, */*\r\n"));
    const bool newer = expected.startsWith(QLatin1String("A newer"));
    // Answering Yes opens the setup address, the second of the three set; otherwise nothing is
    // opened.
    QCOMPARE(Seam::openedUrls(),
             newer ? QList<QUrl>{QUrl(QStringLiteral("https://example.org/setup"))} : QList<QUrl>{});
    // The check leaves its button enabled, whatever the outcome.
    QVERIFY(check->isEnabled());
}

void TestAbout::refusedConnectionIsNoConnection()
{
    quint16 closedPort = 0;
    {
        // A listener destroyed at the end of this block leaves a local port on which nothing
        // listens any more, so the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    AboutPage* page = showAboutPage();
    page->setAddresses(
        {QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(closedPort)), QUrl(), QUrl()});
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    FIND_CONTROL(QPushButton, check, page, QStringLiteral("btnCheckVersion"));
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(seenTexts(), QStringList{BuiltInMessage(QStringLiteral("NoConnection"))});
}

// A server that sends its answer one byte at a time never falls silent long enough for the
// transfer timeout: the check's own time limit ends it.
void TestAbout::drippingServerIsCutOffAtTheTimeLimit()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTimer drip;
    QList<QTcpSocket*> clients;
    connect(&server, &QTcpServer::newConnection, this, [&] { clients << server.nextPendingConnection(); });
    // These headers are 44 bytes. At one byte every 200 ms they take 8.8 s, well past the 2000 ms
    // limit, and the promised 1000000 bytes never come.
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
    qsizetype sent = 0;
    connect(&drip, &QTimer::timeout, this, [&] {
        for (QTcpSocket* client : clients)
            client->write(sent < answer.size() ? answer.mid(sent, 1) : QByteArray("x"));
        ++sent;
    });
    drip.start(200);

    const VersionCheck::Result result =
        VersionCheck::check(QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(server.serverPort())),
                            "1.10g", std::chrono::milliseconds(2000));
    QCOMPARE(result.outcome, VersionCheck::Outcome::NoConnection);
    // The drip timer fired while check() waited, so the server really was sending during the
    // check.
    QVERIFY(sent > 0);
}

// An answer of two thousand lines is shown as its first few, so the question fits the screen.
void TestAbout::longAnswerShowsAFewLines()
{
    VersionServer server;
    // 2000 lines make 4000 bytes. The question is answered No, so no address is opened.
    server.answer(200, QByteArray("9\n").repeated(2000)); // within the size a version file may have
    AboutPage* page = showAboutPage();
    page->setAddresses({server.url(), QUrl(QStringLiteral("https://example.org/setup")), QUrl()});

    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    FIND_CONTROL(QPushButton, check, page, QStringLiteral("btnCheckVersion"));
    QTest::mouseClick(check, Qt::LeftButton);

    const QString shown = seenTexts().value(0);
    QVERIFY2(shown.count(u'\n') <= 5, qPrintable(shown));
    QVERIFY2(shown.size() < 500, qPrintable(shown));
    // A short answer is shown unchanged, line break included.
    QCOMPARE(VersionCheck::shownAnswer("1.10g\r\n"), QStringLiteral("1.10g\r\n"));
}

void TestAbout::donationTextFollowsTheLanguageFile_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("expectedStart");
    // Only the exactly spelled German.lng gives the German text; the lower-case spelling and
    // French.lng both start with the English one.
    QTest::newRow("German.lng") << QStringLiteral("German.lng") << QStringLiteral("Kelvana ist kostenlos.");
    QTest::newRow("german.lng") << QStringLiteral("german.lng") << QStringLiteral("Kelvana is free to use.");
    QTest::newRow("French.lng") << QStringLiteral("French.lng") << QStringLiteral("Kelvana is free to use.");
}

void TestAbout::donationTextFollowsTheLanguageFile()
{
    QFETCH(QString, languageFile);
    QFETCH(QString, expectedStart);
    // The shipped scripts are copied and the setting written before start(), so the new window
    // finds them; it need not be shown for its text browser to hold the text.
    m_fixture->copyShippedResources();
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), languageFile);
    MainWindow* window = m_fixture->start();
    FIND_CONTROL(QTextBrowser, text, window, QStringLiteral("redDonations"));
    QVERIFY2(text->toPlainText().startsWith(expectedStart), qPrintable(text->toPlainText()));
}

void TestAbout::donationButtonOpensTheDonationPage()
{
    AboutPage* page = showAboutPage();
    // The e-mail address is percent-encoded in the business parameter, so + becomes %2B and @
    // becomes %40.
    page->setAddresses({QUrl(), QUrl(), WebAddresses::donationPage(QStringLiteral("give+me@example.org"))});
    FIND_CONTROL(QWidget, donate, page, QStringLiteral("btnPayPal"));
    QTest::mouseClick(donate, Qt::LeftButton);
    QCOMPARE(Seam::openedUrls(),
             QList<QUrl>{QUrl(
                 QStringLiteral("https://www.paypal.com/xclick/business=give%2Bme%40example.org&item_name="
                                "Kelvana+Donation&no_note=1&tax=0&currency_code=USD"))});
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
