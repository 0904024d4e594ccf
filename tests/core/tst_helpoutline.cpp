/*
 * Checks ReadHelpOutline on rows of raw bytes, each paired with the expected topics and the
 * expected error text. readsTheTree turns every topic read into "level:title" and compares the
 * whole list, then the error. A row that stops early lists only the topics before the bad line,
 * and an empty error column means the whole input was accepted.
 */
#include "common/MessageText.h"
#include "help/HelpOutline.h"
#include "support/TestData.h"

#include <QtTest>

// The topic outline of a help document: depth by leading tabs and blanks, one level deeper at
// a time, and the level error with the topics read before it.
class TestHelpOutline : public QObject
{
    Q_OBJECT

private slots:
    void readsTheTree_data();
    void readsTheTree();
};

void TestHelpOutline::readsTheTree_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("topics"); // "level:title"
    QTest::addColumn<QString>("error");

    QTest::newRow("siblings, CR LF") << QByteArray("One\r\nTwo\r\n") << utf8List({"0:One", "0:Two"})
                                     << QString();
    QTest::newRow("children and back up two levels")
        << QByteArray("A\n\tB\n\t\tC\n\tD\nE") << utf8List({"0:A", "1:B", "2:C", "1:D", "0:E"}) << QString();
    QTest::newRow("a blank counts one level like a tab")
        << QByteArray("A\n B\n \tC\n  D") << utf8List({"0:A", "1:B", "2:C", "2:D"}) << QString();
    // The first line's leading tabs are dropped and it becomes level 0, so B's single tab makes it
    // level 1 under A.
    QTest::newRow("first line is top-level whatever its depth")
        << QByteArray("\t\tA\n\tB\nC") << utf8List({"0:A", "1:B", "0:C"}) << QString();
    QTest::newRow("blank lines carry no topic")
        << QByteArray("A\r\n\r\n\t\r\n\tB\r\n") << utf8List({"0:A", "1:B"}) << QString();
    QTest::newRow("inner blanks belong to the title")
        << QByteArray("Backup and restore \n\tThe  copy")
        << utf8List({"0:Backup and restore ", "1:The  copy"}) << QString();
    QTest::newRow("Windows-1252 titles")
        << QByteArray("\xdc"
                      "bersicht\n\t\x84Tipps\x93")
        << QStringList{QStringLiteral("0:Übersicht"), QStringLiteral("1:„Tipps“")} << QString();
    // C has three tabs right after B at level 1, where at most level 2 is allowed, so reading
    // stops and D is never read, though it would fit at level 0.
    QTest::newRow("two levels deeper stops the reading")
        << QByteArray("A\n\tB\n\t\t\tC\nD") << utf8List({"0:A", "1:B"})
        << QStringLiteral("Invalid level (3) for item \"C\"");
    // A is level 0 despite its two tabs, so B's two tabs measure 2 against an allowed maximum of
    // 1.
    QTest::newRow("the first line's indentation does not count for the next")
        << QByteArray("\t\tA\n\t\tB") << utf8List({"0:A"})
        << QStringLiteral("Invalid level (2) for item \"B\"");
    QTest::newRow("empty file") << QByteArray() << QStringList() << QString();
}

void TestHelpOutline::readsTheTree()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, topics);
    QFETCH(QString, error);
    const HelpOutline outline = ReadHelpOutline(bytes);
    QStringList read;
    for (const HelpTopic& topic : outline.topics)
        read.append(QString::number(topic.level) + QLatin1Char(':') + topic.title);
    QCOMPARE(read, topics);
    QCOMPARE(outline.error, error);
}

QTEST_GUILESS_MAIN(TestHelpOutline)
#include "tst_helpoutline.moc"
