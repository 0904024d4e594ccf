#include "common/AppError.h"
#include "shell/Application.h"
#include "support/TestSupport.h"
#include "widgets/ActionGuard.h"
#include "widgets/Seam.h"

#include <QPushButton>
#include <QtTest>

using namespace TestSupport;

namespace {

// Fails on every event it is sent, as a handler outside any guarded entry point would.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw AppError(QStringLiteral("Unable to read /x/diary.db"));
        return QObject::event(event);
    }
};

} // namespace

// A failed action's error box: shown where the action starts, with the real Application
// object as the last resort.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Seam::setTestMode(true);
        Seam::clearLog();
    }
    void cleanup() { VERIFY_ALL_ANSWERS_USED(); }

    void programIsNamedKelvana() { QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Kelvana")); }

    void errorOfAnActionShowsInABoxTitledKelvana_data()
    {
        QTest::addColumn<bool>("appError");
        QTest::addColumn<QString>("message");
        QTest::newRow("action error")
            << true << QStringLiteral("Failed to open database \"x\" : disk I/O error");
        QTest::newRow("other exception") << false << QStringLiteral("bad_alloc from a library");
    }

    // The error is caught in the clicked slot itself: the box shows before the next slot of
    // the same click runs, so the exception never travels through Qt's frames to
    // Application::notify (which would skip that slot and Qt's own cleanup).
    void errorOfAnActionShowsInABoxTitledKelvana()
    {
        QFETCH(bool, appError);
        QFETCH(QString, message);
        QPushButton button;
        QStringList steps;
        connect(&button, &QPushButton::clicked, this, guarded([&] {
            steps << QStringLiteral("action");
            if (appError)
                throw AppError(message);
            throw std::runtime_error(message.toStdString());
        }));
        connect(&button, &QPushButton::clicked, this, [&] { steps << QStringLiteral("next slot"); });
        button.show();
        const auto answerBox = [&steps](QDialog& box) {
            steps << QStringLiteral("error box");
            clickButton(QStringLiteral("btnOK"))(box);
        };
        Seam::answerNext(answerBox);
        QTest::mouseClick(&button, Qt::LeftButton);
        const QStringList oneClick{QStringLiteral("action"), QStringLiteral("error box"),
                                   QStringLiteral("next slot")};
        QCOMPARE(steps, oneClick);
        QCOMPARE(Seam::seenDialogs().size(), 1);
        QCOMPARE(Seam::seenDialogs().first().title, QStringLiteral("Kelvana"));
        QCOMPARE(Seam::seenDialogs().first().text, message);

        // The program goes on: the same control still works.
        Seam::answerNext(answerBox);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(steps, oneClick + oneClick);
    }

    // The last resort: an exception that does reach event delivery is still shown, and the
    // event counts as not handled.
    void errorReachingEventDeliveryIsShown()
    {
        ThrowingObject receiver;
        QEvent event(QEvent::User);
        Seam::answerNext(clickButton(QStringLiteral("btnOK")));
        QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
        QCOMPARE(Seam::seenDialogs().size(), 1);
        QCOMPARE(Seam::seenDialogs().first().title, QStringLiteral("Kelvana"));
        QCOMPARE(Seam::seenDialogs().first().text, QStringLiteral("Unable to read /x/diary.db"));
    }

    void guardReportsFailure()
    {
        Seam::answerNext(clickButton(QStringLiteral("btnOK")));
        QVERIFY(
            !Application::guard([] { throw AppError(QStringLiteral("Unable to write to /x/diary.ini")); }));
        QVERIFY(Application::guard([] {}));
        QCOMPARE(Seam::seenDialogs().size(), 1);
    }
};

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
