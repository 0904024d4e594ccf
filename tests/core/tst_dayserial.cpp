/*
 * Qt Test checks that DaySerial maps dates to day counts from 30 Dec 1899 and back, running each
 * row of one data table through both directions, and that its text form gives the count in
 * decimal.
 */
#include "common/DaySerial.h"

#include <QTest>

class TestDaySerial : public QObject
{
    Q_OBJECT

private slots:
    void bothDirections_data();
    void bothDirections();
    void textIsDecimalDigits();
};

void TestDaySerial::bothDirections_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("serial");
    QTest::newRow("day zero") << QDate(1899, 12, 30) << qint64(0);
    QTest::newRow("31 Dec 1899") << QDate(1899, 12, 31) << qint64(1);
    QTest::newRow("1 Jan 1900") << QDate(1900, 1, 1) << qint64(2);
    // 1 Jan 1900 is 2, plus 31 January and 28 February days, gives 61.
    QTest::newRow("1 Mar 1900 (1900 is no leap year)") << QDate(1900, 3, 1) << qint64(61);
    QTest::newRow("1 Jan 2000") << QDate(2000, 1, 1) << qint64(36526);
    QTest::newRow("29 Dec 1899") << QDate(1899, 12, 29) << qint64(-1);
    QTest::newRow("1 Jan 1800") << QDate(1800, 1, 1) << qint64(-36522);
}

void TestDaySerial::bothDirections()
{
    QFETCH(QDate, date);
    QFETCH(qint64, serial);
    QCOMPARE(DaySerial::fromDate(date), serial);
    // Same row checked backwards, so each mapping must round-trip exactly.
    QCOMPARE(DaySerial::toDate(serial), date);
}

void TestDaySerial::textIsDecimalDigits()
{
    QCOMPARE(DaySerial::text(QDate(2024, 2, 29)), QStringLiteral("45351"));
    // Dates before day zero keep their minus sign.
    QCOMPARE(DaySerial::text(QDate(1899, 12, 29)), QStringLiteral("-1"));
}

QTEST_GUILESS_MAIN(TestDaySerial)
#include "tst_dayserial.moc"
