/*
 * Checks the Cp1252 codec with Qt Test: a round trip of all 256 byte values, decoding and encoding
 * of chosen upper-half bytes, and canEncode on text inside and outside the code page. Each _data
 * method feeds named rows to the test of the same name.
 */
#include "common/Cp1252.h"

#include <QTest>

class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    void everyByteSurvivesDecodeAndEncode();
    void decodesUpperHalfAsWindows1252_data();
    void decodesUpperHalfAsWindows1252();
    void canEncode_data();
    void canEncode();
};

void TestCodec::everyByteSurvivesDecodeAndEncode()
{
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(char(value));
    // Decoding all 256 bytes must give exactly one character per byte, none dropped or merged.
    const QString text = Cp1252::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(Cp1252::encode(text), all);
    // Each byte is also round-tripped alone, apart from its neighbours.
    for (int value = 0; value < 256; ++value) {
        const QByteArray single(1, char(value));
        QCOMPARE(Cp1252::encode(Cp1252::decode(single)), single);
    }
}

void TestCodec::decodesUpperHalfAsWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("euro") << QByteArray("\x80") << QString(QChar(0x20AC));
    QTest::newRow("left double quote") << QByteArray("\x93") << QString(QChar(0x201C));
    QTest::newRow("a umlaut") << QByteArray("\xe4") << QString(QChar(0x00E4));
    QTest::newRow("y diaeresis") << QByteArray("\xff") << QString(QChar(0x00FF));
}

void TestCodec::decodesUpperHalfAsWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp1252::decode(bytes), text);
    // Each row is encoded back as well, so both directions agree on these characters.
    QCOMPARE(Cp1252::encode(text), bytes);
}

void TestCodec::canEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("encodable");
    // A null string counts as encodable.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("ascii") << QStringLiteral("O'Neil; 100% \\") << true;
    QTest::newRow("euro and umlaut") << QString(QChar(0x20AC)) + QChar(0x00FC) << true;
    QTest::newRow("cyrillic") << QString(QChar(0x0416)) << false;
    // A character outside the Basic Multilingual Plane takes two UTF-16 units and is refused.
    QTest::newRow("emoji") << QString::fromUcs4(U"\U0001F600") << false;
    // Encodable text followed by a single unencodable character is refused as a whole.
    QTest::newRow("ascii then greek") << QStringLiteral("abc") + QChar(0x03A9) << false;
}

void TestCodec::canEncode()
{
    QFETCH(QString, text);
    QFETCH(bool, encodable);
    QCOMPARE(Cp1252::canEncode(text), encodable);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
