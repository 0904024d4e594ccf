/*
 * Checks Scrambler's two-way text form of bytes against fixed examples, against Qt's own base64 of
 * the bitwise complement, and against malformed input. scramble and unscramble are static and
 * share no state, so the tests can call them in any order; run picks one of them by a Direction
 * value. Decoding is lenient in places: stray characters read as '/', and the last group of four
 * may carry '=' and leftover bits. A length that is not a multiple of four raises AppError.
 */
#include "common/AppError.h"
#include "storage/Scrambler.h"

#include <QRandomGenerator>
#include <QTest>

class TestScrambler : public QObject
{
    Q_OBJECT

private slots:
    void knownForms_data();
    void knownForms();
    void matchesComplementedBase64();
    void roundTripsEveryByte();
    void rejectsLengthNotMultipleOfFour_data();
    void rejectsLengthNotMultipleOfFour();
    void readsStrayCharactersAsSlash_data();
    void readsStrayCharactersAsSlash();
    void lastGroupRules_data();
    void lastGroupRules();
    void directionSelectsRoutine();
};

void TestScrambler::knownForms_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("scrambled");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("np2c");
    QTest::newRow("a") << QByteArray("a") << QByteArray("ng==");
    QTest::newRow("ab") << QByteArray("ab") << QByteArray("np0=");
    // Complementing 0x00 0xFF gives 0xFF 0x00, whose base64 is "/wA=", so this row shows that the
    // complement is taken byte by byte before encoding.
    QTest::newRow("zero and 255") << QByteArray("\x00\xff", 2) << QByteArray("/wA=");
}

void TestScrambler::knownForms()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, scrambled);
    QCOMPARE(Scrambler::scramble(plain), scrambled);
    QCOMPARE(Scrambler::unscramble(scrambled), plain);
}

void TestScrambler::matchesComplementedBase64()
{
    // A fixed seed keeps the random bytes the same on every run; lengths 0 to 199 cover each
    // remainder of the length modulo 3 and so each padding case.
    QRandomGenerator random(1234);
    for (int length = 0; length < 200; ++length) {
        QByteArray plain(length, Qt::Uninitialized);
        for (char& byte : plain)
            byte = char(random.bounded(256));
        QByteArray complemented = plain;
        for (char& byte : complemented)
            byte = char(~byte);
        QCOMPARE(Scrambler::scramble(plain), complemented.toBase64());
        QCOMPARE(Scrambler::unscramble(complemented.toBase64()), plain);
    }
}

void TestScrambler::roundTripsEveryByte()
{
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(char(value));
    const QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi K\xe4se \x80 5\\par }");
    // The 256-byte table plus one or two extra bytes ends in one or two padding characters; the
    // RTF text mixes ASCII with single bytes above 127.
    for (const QByteArray& plain : QList<QByteArray>{all, all + all.left(1), all + all.left(2), rtf}) {
        const QByteArray scrambled = Scrambler::scramble(plain);
        // Four characters per started group of three bytes: 257 bytes give (257 + 2) / 3 * 4 = 86
        // * 4 = 344.
        QCOMPARE(scrambled.size(), (plain.size() + 2) / 3 * 4);
        QCOMPARE(Scrambler::unscramble(scrambled), plain);
    }
}

void TestScrambler::rejectsLengthNotMultipleOfFour_data()
{
    QTest::addColumn<QByteArray>("scrambled");
    QTest::newRow("three") << QByteArray("ng=");
    QTest::newRow("one") << QByteArray("n");
    QTest::newRow("five") << QByteArray("np2cn");
}

void TestScrambler::rejectsLengthNotMultipleOfFour()
{
    QFETCH(QByteArray, scrambled);
    try {
        Scrambler::unscramble(scrambled);
        QFAIL("no error raised");
    } catch (const AppError& error) {
        // The whole message text is compared, so a change to its wording breaks this test.
        QCOMPARE(error.message(), QStringLiteral("base64: Incorrect string format"));
    }
}

void TestScrambler::readsStrayCharactersAsSlash_data()
{
    QTest::addColumn<char>("stray");
    QTest::newRow("blank") << ' ';
    QTest::newRow("line break") << '\n';
    QTest::newRow("dash") << '-';
    QTest::newRow("equals inside") << '=';
    QTest::newRow("byte above 127") << '\xe9';
}

void TestScrambler::readsStrayCharactersAsSlash()
{
    QFETCH(char, stray);
    QByteArray plain;
    for (int value = 0; value < 256; ++value)
        plain.append(char(value));
    const QByteArray scrambled = Scrambler::scramble(plain);
    // At least four slashes are needed; the last group of 256 bytes encodes one byte and ends in
    // "==", so it holds at most two slashes and some must lie before it.
    QVERIFY(scrambled.count('/') > 3);
    QByteArray altered = scrambled;
    // The last group keeps its own rules for "="; alter the slashes before it.
    for (qsizetype index = 0; index < altered.size() - 4; ++index) {
        if (altered[index] == '/')
            altered[index] = stray;
    }
    QCOMPARE(Scrambler::unscramble(altered), plain);
}

void TestScrambler::lastGroupRules_data()
{
    QTest::addColumn<QByteArray>("scrambled");
    QTest::addColumn<QByteArray>("plain");
    // An '=' in the third place ends the group, and whatever stands fourth is not read.
    QTest::newRow("third '=' ignores fourth") << QByteArray("ng=A") << QByteArray("a");
    // The unused low bits of the second character differ from "ng==" yet give the same byte.
    QTest::newRow("leftover bits of one byte") << QByteArray("nh==") << QByteArray("a");
    QTest::newRow("leftover bits of two bytes") << QByteArray("np3=") << QByteArray("ab");
    // A full group followed by a padded one: a short group is accepted at the end.
    QTest::newRow("short group only at the end") << QByteArray("np2cng==") << QByteArray("abca");
}

void TestScrambler::lastGroupRules()
{
    QFETCH(QByteArray, scrambled);
    QFETCH(QByteArray, plain);
    QCOMPARE(Scrambler::unscramble(scrambled), plain);
}

void TestScrambler::directionSelectsRoutine()
{
    QCOMPARE(Scrambler::run("abc", Scrambler::Direction::Scramble), QByteArray("np2c"));
    QCOMPARE(Scrambler::run("np2c", Scrambler::Direction::Unscramble), QByteArray("abc"));
    // The numeric values are pinned, so reordering the enum fails here.
    QCOMPARE(int(Scrambler::Direction::Scramble), 0);
    QCOMPARE(int(Scrambler::Direction::Unscramble), 1);
}

QTEST_GUILESS_MAIN(TestScrambler)
#include "tst_scrambler.moc"
