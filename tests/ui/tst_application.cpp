#include "common/AppError.h"
#include "shell/Application.h"
#include "support/TestSupport.h"
#include "widgets/Seam.h"

#include <QPushButton>
#include <QtTest>

using namespace TestSupport;

// The one place that shows a failed action's error: the real Application object.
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

    void errorOfAnActionShowsInABoxTitledKelvana()
    {
        QFETCH(bool, appError);
        QFETCH(QString, message);
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            ++clicks;
            if (appError)
                throw AppError(message);
            throw std::runtime_error(message.toStdString());
        });
        button.show();
        Seam::answerNext(clickButton(QStringLiteral("btnOK")));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(Seam::seenDialogs().size(), 1);
        QCOMPARE(Seam::seenDialogs().first().title, QStringLiteral("Kelvana"));
        QCOMPARE(Seam::seenDialogs().first().text, message);

        // The program goes on: the same control still works.
        Seam::answerNext(clickButton(QStringLiteral("btnOK")));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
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
