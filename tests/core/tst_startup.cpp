#include "storage/Startup.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dataFolderOrderOfChoice_data();
    void dataFolderOrderOfChoice();
    void doubledSeparatorsAreMerged();
    void programFolderPrefersResourcesBesideExecutable();
    void pendingRestoreReplacesDatabase();
    void pendingRestoreWithoutDatabase();
    void noPendingRestoreLeavesDatabase();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_program;
    QString m_user;
    QString m_common;
};

void TestStartup::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_program = m_root->filePath(QStringLiteral("program/"));
    m_user = m_root->filePath(QStringLiteral("documents"));
    m_common = m_root->filePath(QStringLiteral("shared"));
    QDir().mkpath(m_program);
}

void TestStartup::dataFolderOrderOfChoice_data()
{
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<bool>("inUserDocuments");
    QTest::addColumn<bool>("inCommonDocuments");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("nowhere: common") << false << false << false << QStringLiteral("common");
    QTest::newRow("beside program wins") << true << true << true << QStringLiteral("program");
    QTest::newRow("beside program only") << true << false << false << QStringLiteral("program");
    QTest::newRow("user documents only") << false << true << false << QStringLiteral("user");
    QTest::newRow("user before common") << false << true << true << QStringLiteral("user");
    QTest::newRow("common only") << false << false << true << QStringLiteral("common");
}

void TestStartup::dataFolderOrderOfChoice()
{
    QFETCH(bool, besideProgram);
    QFETCH(bool, inUserDocuments);
    QFETCH(bool, inCommonDocuments);
    QFETCH(QString, chosen);
    const QString userData = m_user + QStringLiteral("/Morbrook/Kelvana/");
    const QString commonData = m_common + QStringLiteral("/Morbrook/Kelvana/");
    if (besideProgram)
        writeFile(m_program + QStringLiteral("diary.db"), "x");
    if (inUserDocuments)
        writeFile(userData + QStringLiteral("diary.db"), "x");
    if (inCommonDocuments)
        writeFile(commonData + QStringLiteral("diary.db"), "x");

    const QString expected = chosen == QLatin1String("program") ? m_program
                             : chosen == QLatin1String("user")  ? userData
                                                                : commonData;
    QCOMPARE(Startup::resolveDataFolder(m_program, m_user, m_common), expected);
}

void TestStartup::doubledSeparatorsAreMerged()
{
    writeFile(m_user + QStringLiteral("/Morbrook/Kelvana/diary.db"), "x");
    QString doubled = m_user;
    doubled.replace(QLatin1Char('/'), QStringLiteral("//"));
    QCOMPARE(Startup::resolveDataFolder(m_program, doubled, m_common),
             m_user + QStringLiteral("/Morbrook/Kelvana/"));
    QCOMPARE(Startup::resolveDataFolder(m_program, m_user + QLatin1Char('/'), m_common),
             m_user + QStringLiteral("/Morbrook/Kelvana/"));
}

void TestStartup::programFolderPrefersResourcesBesideExecutable()
{
    const QString bin = m_root->filePath(QStringLiteral("prefix/bin"));
    QDir().mkpath(bin);
    QCOMPARE(Startup::programFolder(bin), m_root->filePath(QStringLiteral("prefix/share/kelvana/")));
    QDir().mkpath(bin + QStringLiteral("/LScripts"));
    QCOMPARE(Startup::programFolder(bin), bin + QLatin1Char('/'));
    QCOMPARE(Startup::programFolder(bin + QLatin1Char('/')), bin + QLatin1Char('/'));
}

void TestStartup::pendingRestoreReplacesDatabase()
{
    const QString data = m_root->filePath(QStringLiteral("data/"));
    writeFile(data + QStringLiteral("diary.db"), "current");
    writeFile(data + QStringLiteral("diary.bak"), "restored");
    Startup::completePendingRestore(data);
    QCOMPARE(readFile(data + QStringLiteral("diary.db")), QByteArray("restored"));
    QVERIFY(!QFile::exists(data + QStringLiteral("diary.bak")));
}

void TestStartup::pendingRestoreWithoutDatabase()
{
    const QString data = m_root->filePath(QStringLiteral("data/"));
    writeFile(data + QStringLiteral("diary.bak"), "restored");
    Startup::completePendingRestore(data);
    QCOMPARE(readFile(data + QStringLiteral("diary.db")), QByteArray("restored"));
    QVERIFY(!QFile::exists(data + QStringLiteral("diary.bak")));
}

void TestStartup::noPendingRestoreLeavesDatabase()
{
    const QString data = m_root->filePath(QStringLiteral("data/"));
    writeFile(data + QStringLiteral("diary.db"), "current");
    Startup::completePendingRestore(data);
    QCOMPARE(readFile(data + QStringLiteral("diary.db")), QByteArray("current"));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
