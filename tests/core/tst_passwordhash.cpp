/*
 * Checks PasswordHash on its two stored forms: salted argon2id strings from hashForm, and legacy
 * values made by scrambling a password's Windows-1252 bytes with Scrambler. matches is tried
 * against both forms, and isHashForm must tell them apart, even for legacy passwords that
 * themselves begin like a hash. The legacy rows also show that a typed password is compared
 * through its Windows-1252 bytes, not its UTF-8 bytes.
 */
#include "accounts/PasswordHash.h"
#include "common/Cp1252.h"
#include "storage/Scrambler.h"

#include <QTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void hashFormVerifiesOnlyItsPassword_data();
    void hashFormVerifiesOnlyItsPassword();
    void hashFormIsSaltedAndRecognised();
    void damagedHashMatchesNothing();
    void legacyValues_data();
    void legacyValues();
    void legacyValueIsNeverTakenForHashForm_data();
    void legacyValueIsNeverTakenForHashForm();
};

namespace {

// Builds a legacy stored value the way the tests expect old ones to have been made: Windows-1252
// bytes, then scrambled.
QByteArray legacyOf(const QString& password)
{
    return Scrambler::scramble(Cp1252::encode(password));
}

} // namespace

void TestPasswordHash::hashFormVerifiesOnlyItsPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("other");
    // Each row pairs a password with a near miss that must not verify against its hash.
    QTest::newRow("plain") << QStringLiteral("secret1") << QStringLiteral("Secret1");
    QTest::newRow("one character") << QStringLiteral("x") << QStringLiteral("x ");
    // The empty password must verify, and a single blank must not.
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
    // Characters Windows-1252 cannot hold are hashed as typed, not as "?".
    QTest::newRow("outside windows-1252") << QStringLiteral("пароль🙂") << QStringLiteral("??????");
    // ü, ß and € all have Windows-1252 bytes; the near miss differs only in letters.
    QTest::newRow("accented") << QStringLiteral("Grüße€") << QStringLiteral("Grusse€");
}

void TestPasswordHash::hashFormVerifiesOnlyItsPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, other);
    // matches takes the stored side as bytes, so the hash text is converted as it would be stored.
    const QByteArray stored = PasswordHash::hashForm(password).toLatin1();
    QVERIFY(PasswordHash::matches(password, stored));
    QVERIFY(!PasswordHash::matches(other, stored));
}

void TestPasswordHash::hashFormIsSaltedAndRecognised()
{
    const QString first = PasswordHash::hashForm(QStringLiteral("secret1"));
    // Hashing the same password twice must give different strings, as a fresh salt on each call
    // does.
    const QString second = PasswordHash::hashForm(QStringLiteral("secret1"));
    QVERIFY(first.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(PasswordHash::isHashForm(first.toLatin1()));
    QVERIFY(first != second);
}

void TestPasswordHash::damagedHashMatchesNothing()
{
    QByteArray stored = PasswordHash::hashForm(QStringLiteral("secret1")).toLatin1();
    // Dropping the last four characters damages the hash, which must then match nothing, not even
    // its own password.
    stored.chop(4);
    QVERIFY(!PasswordHash::matches(QStringLiteral("secret1"), stored));
    // The bare prefix carries no hash and must not match even the empty password.
    QVERIFY(!PasswordHash::matches(QString(), QByteArrayLiteral("$argon2id$")));
}

void TestPasswordHash::legacyValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("matches");
    QTest::newRow("scrambled, same") << QStringLiteral("secret1") << legacyOf(QStringLiteral("secret1"))
                                     << true;
    QTest::newRow("scrambled, other case")
        << QStringLiteral("Secret1") << legacyOf(QStringLiteral("secret1")) << false;
    QTest::newRow("scrambled, prefix only")
        << QStringLiteral("secret") << legacyOf(QStringLiteral("secret1")) << false;
    // A fixed stored value, not built by legacyOf, so the check does not rest only on scramble
    // agreeing with itself.
    QTest::newRow("scrambled abc") << QStringLiteral("abc") << QByteArrayLiteral("np2c") << true;
    QTest::newRow("windows-1252 bytes")
        << QStringLiteral("Grüße€") << legacyOf(QStringLiteral("Grüße€")) << true;
    // The same letters scrambled from UTF-8 bytes differ from the Windows-1252 bytes the
    // comparison uses, so this must fail.
    QTest::newRow("utf-8 bytes are not what was scrambled")
        << QStringLiteral("Grüße") << Scrambler::scramble(QStringLiteral("Grüße").toUtf8()) << false;
    // Whatever byte the encoder puts for Ω, the stored value holding that byte is not "passΩ".
    QTest::newRow("character without a windows-1252 byte")
        << QStringLiteral("passΩ") << Scrambler::scramble(Cp1252::encode(QStringLiteral("passΩ"))) << false;
    // An empty stored value matches only the empty password.
    QTest::newRow("empty value, empty password") << QString() << QByteArray() << true;
    QTest::newRow("empty value, any password") << QStringLiteral("x") << QByteArray() << false;
    // A value the scrambler cannot undo matches nothing, neither the empty password nor the text
    // it might seem to hold.
    QTest::newRow("cannot be unscrambled") << QString() << QByteArrayLiteral("ng=") << false;
    QTest::newRow("cannot be unscrambled, its plain text")
        << QStringLiteral("a") << QByteArrayLiteral("ng=") << false;
}

void TestPasswordHash::legacyValues()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(bool, matches);
    // No legacy value here, including those that cannot be unscrambled, may be taken for the hash
    // form.
    QVERIFY(!PasswordHash::isHashForm(stored));
    QCOMPARE(PasswordHash::matches(typed, stored), matches);
}

void TestPasswordHash::legacyValueIsNeverTakenForHashForm_data()
{
    QTest::addColumn<QString>("password");
    // Passwords whose legacy values could look like a hash; isHashForm must still refuse them, and
    // matches must still find the password.
    QTest::newRow("looks like a hash") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$");
    QTest::newRow("dollar") << QStringLiteral("$");
    // The explicit length keeps the leading zero byte, which the char-pointer constructor alone
    // would take as the end.
    QTest::newRow("all bytes") << Cp1252::decode(QByteArray("\x00\xff\x80\x24", 4));
}

void TestPasswordHash::legacyValueIsNeverTakenForHashForm()
{
    QFETCH(QString, password);
    const QByteArray stored = legacyOf(password);
    QVERIFY(!PasswordHash::isHashForm(stored));
    QVERIFY(PasswordHash::matches(password, stored));
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
