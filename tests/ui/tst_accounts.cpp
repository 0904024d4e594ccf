/*
 * Exercises account creation, login, password recovery, entry encryption and the Users page
 * against a new database in a temporary environment. init opens diary.db in the environment's data
 * folder and parents a LoginPage and a UsersPage to one window; both pages share the database and
 * one Session. Dialogs are answered through Seam: a test queues answers in the order the dialogs
 * will appear, runs the action, and compares seenTexts with message texts. cleanup checks that
 * every queued answer was used, then drops window, database and environment in that order. Helpers
 * write rows directly with bound values, so tests can set up legacy, empty or NULL passwords.
 */
#include "accounts/Accounts.h"
#include "accounts/LoginPage.h"
#include "accounts/PasswordHash.h"
#include "accounts/UsersPage.h"
#include "common/Cp1252.h"
#include "common/MessageText.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"
#include "storage/Statements.h"
#include "support/TestSupport.h"
#include "widgets/Seam.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Looks the key up in the active language, so comparisons hold whichever script is loaded.
QString message(const char* key)
{
    return Message(QString::fromLatin1(key));
}

// The message with its placeholder filled by the name, as a dialog shows it for the typed name.
QString messageWithName(const char* key, const QString& name)
{
    return FillPlaceholder(message(key), name);
}

// Answers for the dialogs, in the order they will appear.
void clickOk()
{
    // Each helper queues one answer; Seam hands them out one per dialog in the order they were
    // queued.
    Seam::answerNext(TestSupport::clickButton(QStringLiteral("btnOK")));
}
void clickYes()
{
    Seam::answerNext(TestSupport::clickButton(QStringLiteral("btnYes")));
}
void clickNo()
{
    Seam::answerNext(TestSupport::clickButton(QStringLiteral("btnNo")));
}
void clickCancel()
{
    Seam::answerNext(TestSupport::clickButton(QStringLiteral("btnCancel")));
}

// TestSupport::typeText types ASCII only; passwords and questions here hold more than that.
void typeAndOk(const QString& text)
{
    // One queued answer that types into the dialog's line edit named edit and then presses OK.
    Seam::answerNext(TestSupport::inspectThen(
        [text](QDialog& dialog) {
            FIND_CONTROL(QLineEdit, editControl, &dialog, QStringLiteral("edit"));
            TestSupport::typeCharacters(editControl, text);
        },
        TestSupport::clickButton(QStringLiteral("btnOK"))));
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // Empty when there is no interface, so callers can test for emptiness.
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

using TestSupport::seenTexts;
using TestSupport::typeCharacters;

class TestAccounts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noUsersCheck();
    void newAccountAsksUntilPasswordIsLongEnough();
    void cancelledNewPasswordCreatesNoAccount();
    void newAccountWithoutQuestion();
    void wrongPasswordChangesNothing_data();
    void wrongPasswordChangesNothing();
    void legacyPasswordIsReplacedByHash_data();
    void legacyPasswordIsReplacedByHash();
    void namesAreBoundAsTyped_data();
    void namesAreBoundAsTyped();
    void nameInOtherCaseOffersNewAccount();
    void messagesComeFromTheLanguageScript();
    void forgottenPassword_data();
    void forgottenPassword();
    void enterWithEmptyNameDoesNothing();
    void nameFieldRefusesCharactersItCannotStore();
    void questionFieldRefusesCharactersItCannotStore();

    void fillListsOtherUsersOnly();
    void fillAloneShowsNoOtherUsers();
    void saveWithEmptyPasswordKeepsIt();
    void saveWithNewShortPassword();
    void renameToAnotherUsersNameIsRefused();
    void renameKeepingOwnNameIsAllowed();
    void deleteRemovesOnlyThisUsersRows();
    void deleteAnsweredNoKeepsEverything();

    void recoveryCodeSetsANewPassword_data();
    void recoveryCodeSetsANewPassword();
    void encryptionBoxConvertsTheEntries();
    void encryptionAsksForThePassword();
    void passwordChangeOnTheUserPageKeepsTheEntries();

    void fieldsHoldWhatTheLoginPageCanTake_data();
    void fieldsHoldWhatTheLoginPageCanTake();
    void controlsHaveAccessibleNames();
    void centreBoxesStayCentred();

private:
    QString addUser(const QString& name, const std::optional<QByteArray>& storedPassword,
                    const std::optional<QString>& question = std::nullopt);
    QString addHashedUser(const QString& name, const QString& password);
    RowSet userRow(const QString& id);
    int rowCount(const QString& table, const QString& userColumn, const QString& userId);
    void typeLogin(const QString& name, const QString& password);
    // The logged-in user's id as the rows give it; empty before a login.
    QString currentUserId() const
    {
        return m_session.hasUser() ? QString::number(m_session.userId()) : QString();
    }
    // Ids travel as text in these tests; a text that is not a number converts to 0.
    void setCurrentUserId(const QString& id) { m_session.setUser(id.toLongLong()); }

    std::unique_ptr<TestSupport::Environment> m_environment;
    std::unique_ptr<DiaryDatabase> m_database;
    // Shared by both pages; setCurrentUserId writes into it, and a successful login sets it.
    Session m_session;
    std::unique_ptr<QWidget> m_window;
    // Both pages are owned by m_window through Qt parenting; these pointers dangle once cleanup
    // resets the window.
    LoginPage* m_login = nullptr;
    UsersPage* m_users = nullptr;
};

void TestAccounts::init()
{
    m_environment = std::make_unique<TestSupport::Environment>();
    QVERIFY(m_environment->isValid());
    // The session is a member, so it is cleared by assignment rather than recreated like the
    // others.
    m_session = Session();
    m_database = DiaryDatabase::open(m_environment->dataFolder() + QStringLiteral("diary.db"));
    m_window = std::make_unique<QWidget>();
    m_window->resize(800, 600);
    m_login = new LoginPage(*m_database, m_session, m_window.get());
    m_users = new UsersPage(*m_database, m_session, m_window.get());
}

void TestAccounts::cleanup()
{
    // Fails the test if a queued answer was never used, which shows an expected dialog did not
    // appear.
    VERIFY_ALL_ANSWERS_USED();
    // The pages were built with the database, so they go before it; the database goes before the
    // environment whose folder holds its file.
    m_window.reset();
    m_database.reset();
    m_environment.reset();
}

// Inserts a row with only the name, takes the highest id as the new row's id, then sets pw and
// question if given; a missing optional leaves that column NULL. Password bytes are decoded as
// Windows-1252 before binding, so a hash or a scrambled legacy value can be stored byte for byte.
QString TestAccounts::addUser(const QString& name, const std::optional<QByteArray>& storedPassword,
                              const std::optional<QString>& question)
{
    m_database->runWithValues(QStringLiteral("INSERT INTO t_users(name) VALUES (?)"),
                              {BoundValue::text(name)});
    const QString id = m_database->fetchRows(QStringLiteral("SELECT max(id) AS id FROM t_users"))
                           .textOf(QStringLiteral("id"));
    if (storedPassword)
        m_database->runWithValues(QStringLiteral("UPDATE t_users SET pw=? WHERE id=") + id,
                                  {BoundValue::text(Cp1252::decode(*storedPassword))});
    if (question)
        m_database->runWithValues(QStringLiteral("UPDATE t_users SET question=? WHERE id=") + id,
                                  {BoundValue::text(*question)});
    return id;
}

QString TestAccounts::addHashedUser(const QString& name, const QString& password)
{
    // Stores the password in hash form, as an account made by the application holds it.
    return addUser(name, PasswordHash::hashForm(password).toLatin1());
}

RowSet TestAccounts::userRow(const QString& id)
{
    return m_database->fetchRows(QStringLiteral("SELECT * FROM t_users WHERE id=") + id);
}

int TestAccounts::rowCount(const QString& table, const QString& userColumn, const QString& userId)
{
    // Counts rows whose userColumn equals userId; table and column are joined into the SQL text,
    // so callers pass fixed names.
    return m_database
        ->fetchRows(QStringLiteral("SELECT count(*) AS num FROM ") + table + QStringLiteral(" WHERE ") +
                    userColumn + QLatin1Char('=') + userId)
        .textOf(QStringLiteral("num"))
        .toInt();
}

void TestAccounts::typeLogin(const QString& name, const QString& password)
{
    // Fills both login fields without pressing anything; the test then calls login or clicks the
    // button.
    m_login->userNameField()->setText(name);
    m_login->passwordField()->setText(password);
}

// ---- Login page ----

void TestAccounts::noUsersCheck()
{
    // With no users, checkForUsers shows NoDBUsers; once an account exists it shows nothing.
    clickOk();
    m_login->checkForUsers();
    QCOMPARE(seenTexts(), QStringList{message("NoDBUsers")});

    // Clears the recorded dialogs so the second check sees only what follows.
    Seam::clearLog();
    addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    m_login->checkForUsers();
    QVERIFY(Seam::seenDialogs().isEmpty());
}

void TestAccounts::newAccountAsksUntilPasswordIsLongEnough()
{
    // Worked lengths: five characters are refused, then abc (three) is refused again, and geheim
    // (six) is accepted, so the chain asks until the password is long enough.
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(QStringLiteral("Anna"), QStringLiteral("12345"));
    clickYes();                                   // UserNotExists
    clickOk();                                    // EnterPassword: five characters are too few
    typeAndOk(QStringLiteral("abc"));             // EnterNewPassword: still too short
    clickOk();                                    // EnterPassword again
    typeAndOk(QStringLiteral("geheim"));          // EnterNewPassword
    typeAndOk(QStringLiteral("Name of my cat?")); // ForgottenPWQ
    clickOk();                                    // RecoveryCodeShown
    FIND_CONTROL(QPushButton, btnLogin, m_login, QStringLiteral("btnLogin"));
    QTest::mouseClick(btnLogin, Qt::LeftButton);

    // The last text is the recovery code message, checked apart because its code is only known
    // from the text.
    const QStringList seen = seenTexts();
    QCOMPARE(seen.first(seen.size() - 1),
             (QStringList{messageWithName("UserNotExists", QStringLiteral("Anna")), message("EnterPassword"),
                          message("EnterNewPassword"), message("EnterPassword"), message("EnterNewPassword"),
                          message("ForgottenPWQ")}));
    QCOMPARE(loggedIn.count(), 1);
    // A new account is encrypted, and the code it showed once opens its key.
    Accounts accounts(*m_database);
    QVERIFY(accounts.isEncrypted(currentUserId().toLongLong()));
    // Four groups of five digits or upper-case letters joined by hyphens, on a line of its own.
    const QRegularExpression codeLine(QStringLiteral("\\n([0-9A-Z]{5}(-[0-9A-Z]{5}){3})\\n"));
    const QRegularExpressionMatch code = codeLine.match(seen.last());
    QVERIFY2(code.hasMatch(), qPrintable(seen.last()));
    QCOMPARE(seen.last(), Accounts::recoveryCodeMessage(code.captured(1)));
    const RowSet row = userRow(currentUserId());
    QCOMPARE(row.textOf(QStringLiteral("name")), QStringLiteral("Anna"));
    QVERIFY(PasswordHash::isHashForm(row.bytesOf(QStringLiteral("pw"))));
    QVERIFY(PasswordHash::matches(QStringLiteral("geheim"), row.bytesOf(QStringLiteral("pw"))));
    QCOMPARE(row.textOf(QStringLiteral("question")), QStringLiteral("Name of my cat?"));
    // The password field ends up holding the accepted new password, not the five characters typed
    // first.
    QCOMPARE(m_login->passwordField()->text(), QStringLiteral("geheim"));
    // The code read from the message must reset the password, proving it opens the account's key.
    QVERIFY(accounts.resetPasswordWithCode(currentUserId().toLongLong(), code.captured(1),
                                           QStringLiteral("geheim2")));
}

// Cancel in the new-password question ends the account's creation: nothing is stored and
// the Login page stays, ready for another try.
void TestAccounts::cancelledNewPasswordCreatesNoAccount()
{
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(QStringLiteral("Anna"), QStringLiteral("123"));
    clickYes();    // UserNotExists
    clickOk();     // EnterPassword: three characters are too few
    clickCancel(); // EnterNewPassword
    m_login->login();

    QCOMPARE(seenTexts(), (QStringList{messageWithName("UserNotExists", QStringLiteral("Anna")),
                                       message("EnterPassword"), message("EnterNewPassword")}));
    QCOMPARE(loggedIn.count(), 0);
    QCOMPARE(Accounts(*m_database).userCount(), 0);
    // No answer is left, so every queued dialog appeared and none came after the cancel.
    QVERIFY(Seam::pendingAnswers() == 0);
}

void TestAccounts::newAccountWithoutQuestion()
{
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    // Six characters pass at once, so no EnterPassword appears; cancelling the question stores
    // NULL in that column.
    typeLogin(QStringLiteral("Bert"), QStringLiteral("sixsix"));
    clickYes();
    clickCancel(); // ForgottenPWQ
    clickOk();     // RecoveryCodeShown
    m_login->login();

    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(Accounts(*m_database).userCount(), 1);
    QVERIFY(userRow(currentUserId()).isNull(QStringLiteral("question")));
}

// Cases where login must fail: a wrong password against a hash, a password differing in case
// against a scrambled value, an empty typed password, NULL and empty stored passwords, and a
// stored value that cannot be unscrambled.
void TestAccounts::wrongPasswordChangesNothing_data()
{
    QTest::addColumn<std::optional<QByteArray>>("stored");
    QTest::addColumn<QString>("typed");
    const QByteArray legacy = Scrambler::scramble("secret1");
    QTest::newRow("hash form") << std::optional(PasswordHash::hashForm(QStringLiteral("secret1")).toLatin1())
                               << QStringLiteral("secret2");
    QTest::newRow("legacy") << std::optional(legacy) << QStringLiteral("Secret1");
    QTest::newRow("legacy, empty typed") << std::optional(legacy) << QString();
    QTest::newRow("NULL") << std::optional<QByteArray>() << QStringLiteral("x");
    QTest::newRow("empty") << std::optional(QByteArray()) << QStringLiteral("x");
    QTest::newRow("cannot be unscrambled") << std::optional(QByteArray("ng=")) << QString();
}

void TestAccounts::wrongPasswordChangesNothing()
{
    QFETCH(std::optional<QByteArray>, stored);
    QFETCH(QString, typed);
    // Every case must show only PWIncorrect and leave the session, the stored bytes, their NULL
    // state and both typed fields as they were.
    const QString id = addUser(QStringLiteral("Anna"), stored);
    const QByteArray before = userRow(id).bytesOf(QStringLiteral("pw"));
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(QStringLiteral("Anna"), typed);
    clickOk();
    m_login->login();

    QCOMPARE(seenTexts(), QStringList{message("PWIncorrect")});
    QCOMPARE(loggedIn.count(), 0);
    QCOMPARE(currentUserId(), QString());
    QCOMPARE(userRow(id).bytesOf(QStringLiteral("pw")), before);
    QCOMPARE(userRow(id).isNull(QStringLiteral("pw")), !stored.has_value());
    QCOMPARE(m_login->userNameField()->text(), QStringLiteral("Anna"));
    QCOMPARE(m_login->passwordField()->text(), typed);
}

// Scrambled legacy passwords, including Windows-1252 text with umlauts, sharp s and the euro sign,
// and NULL or empty ones matched by an empty typed password, must all log in.
void TestAccounts::legacyPasswordIsReplacedByHash_data()
{
    QTest::addColumn<std::optional<QByteArray>>("stored");
    QTest::addColumn<QString>("password");
    QTest::newRow("scrambled") << std::optional(Scrambler::scramble("secret1")) << QStringLiteral("secret1");
    QTest::newRow("scrambled windows-1252")
        << std::optional(Scrambler::scramble(Cp1252::encode(QStringLiteral("Grüße€"))))
        << QStringLiteral("Grüße€");
    QTest::newRow("NULL") << std::optional<QByteArray>() << QString();
    QTest::newRow("empty") << std::optional(QByteArray()) << QString();
}

void TestAccounts::legacyPasswordIsReplacedByHash()
{
    QFETCH(std::optional<QByteArray>, stored);
    QFETCH(QString, password);
    // Another account exists first, so the rewrite must touch only the matching row.
    addHashedUser(QStringLiteral("Other"), QStringLiteral("other1"));
    const QString id = addUser(QStringLiteral("Anna"), stored);
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(QStringLiteral("Anna"), password);
    m_login->login();

    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(currentUserId(), id);
    const QByteArray upgraded = userRow(id).bytesOf(QStringLiteral("pw"));
    // The stored value becomes an argon2id hash string.
    QVERIFY(upgraded.startsWith("$argon2id$"));

    // A second login leaves the hash unchanged, so the rewrite happens only once.
    m_login->login();
    QCOMPARE(loggedIn.count(), 2);
    QCOMPARE(userRow(id).bytesOf(QStringLiteral("pw")), upgraded);
    QVERIFY(Seam::seenDialogs().isEmpty());
}

// Names with quotes, a statement fragment, outer blanks and non-ASCII characters must match
// exactly as typed.
void TestAccounts::namesAreBoundAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quote") << QStringLiteral("O'Neil");
    QTest::newRow("statement") << QStringLiteral("x' OR '1'='1");
    QTest::newRow("blanks") << QStringLiteral(" Anna ");
    QTest::newRow("windows-1252") << QStringLiteral("Zoë €");
}

void TestAccounts::namesAreBoundAsTyped()
{
    QFETCH(QString, name);
    // A second account is present, so a lookup that trimmed or misread the name would log into it
    // instead; with the blanks row, trimming would pick this one.
    const QString other = addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    const QString id = addHashedUser(name, QStringLiteral("secret1"));
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(name, QStringLiteral("secret1"));
    m_login->login();

    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(currentUserId(), id);
    QVERIFY(id != other);
}

// Names are matched with case: the lower-case name counts as unknown, the new-account question
// appears, and answering No adds nobody.
void TestAccounts::nameInOtherCaseOffersNewAccount()
{
    addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(QStringLiteral("anna"), QStringLiteral("secret1"));
    clickNo();
    m_login->login();

    QCOMPARE(seenTexts(), QStringList{messageWithName("UserNotExists", QStringLiteral("anna"))});
    QCOMPARE(loggedIn.count(), 0);
    QCOMPARE(Accounts(*m_database).userCount(), 1);
}

void TestAccounts::messagesComeFromTheLanguageScript()
{
    const QString missing = QStringLiteral("Benutzer \"%s\" fehlt. Anlegen?");
    // Messages come from the script's Messages section: an empty entry shows an empty text, and %s
    // takes the typed name.
    m_environment->useLanguageScript(
        QStringLiteral("Deutsch.lng"),
        {{QStringLiteral("Messages"),
          {{QStringLiteral("UserNotExists"), missing}, {QStringLiteral("NoDBUsers"), QString()}}}});
    clickOk();
    m_login->checkForUsers();
    // An empty password is typed, but the chain stops at the question answered with No.
    typeLogin(QStringLiteral("Jörg"), QString());
    clickNo();
    m_login->login();

    QCOMPARE(seenTexts(), (QStringList{QString(), QStringLiteral("Benutzer \"Jörg\" fehlt. Anlegen?")}));
}

// The text shown for the typed name: the stored question as is, NoQuestion for a NULL or empty
// one, or UserNotFound for an unknown name.
void TestAccounts::forgottenPassword_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("question") << QStringLiteral("Anna") << QStringLiteral("Name of my cat?\r\nFirst school?");
    QTest::newRow("NULL question") << QStringLiteral("Bert") << message("NoQuestion");
    QTest::newRow("empty question") << QStringLiteral("Carl") << message("NoQuestion");
    QTest::newRow("no account") << QStringLiteral("Dora")
                                << messageWithName("UserNotFound", QStringLiteral("Dora"));
}

void TestAccounts::forgottenPassword()
{
    QFETCH(QString, typedName);
    QFETCH(QString, shown);
    // Three accounts: a two-line question with CR LF, a NULL question and an empty one.
    addUser(QStringLiteral("Anna"), QByteArray(), QStringLiteral("Name of my cat?\r\nFirst school?"));
    addUser(QStringLiteral("Bert"), QByteArray());
    addUser(QStringLiteral("Carl"), QByteArray(), QString());
    m_login->userNameField()->setText(typedName);
    clickOk();
    FIND_CONTROL(QPushButton, btnPWForgotten, m_login, QStringLiteral("btnPWForgotten"));
    QTest::mouseClick(btnPWForgotten, Qt::LeftButton);

    QCOMPARE(seenTexts(), QStringList{shown});
}

// With an empty name the login button is disabled, and Return or Enter in the password field is
// swallowed: no dialog, no returnPressed, text kept. Once a name is typed, Return logs in, and
// returnPressed still never reaches the field.
void TestAccounts::enterWithEmptyNameDoesNothing()
{
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    QSignalSpy returnPressed(m_login->passwordField(), &QLineEdit::returnPressed);
    QLineEdit* password = m_login->passwordField();
    password->setText(QStringLiteral("secret1"));
    FIND_CONTROL(QPushButton, btnLogin, m_login, QStringLiteral("btnLogin"));
    QVERIFY(!btnLogin->isEnabled());
    QTest::keyClick(password, Qt::Key_Return);
    QTest::keyClick(password, Qt::Key_Enter);

    QVERIFY(Seam::seenDialogs().isEmpty());
    QCOMPARE(returnPressed.count(), 0); // consumed before the field saw it
    QCOMPARE(password->text(), QStringLiteral("secret1"));

    addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    QTest::keyClicks(m_login->userNameField(), QStringLiteral("Anna"));
    QVERIFY(btnLogin->isEnabled());
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(returnPressed.count(), 0);
}

// Both name fields drop characters they cannot store, whether typed or pasted: here omega and the
// emoji go, while ë, € and the blank stay. A paste holding such a character is refused as a whole.
void TestAccounts::nameFieldRefusesCharactersItCannotStore()
{
    FIND_CONTROL(QLineEdit, edtUName, m_users, QStringLiteral("edtUName"));
    for (QLineEdit* field : {m_login->userNameField(), edtUName}) {
        typeCharacters(field, QStringLiteral("Zoë€Ω🙂 Ωx"));
        QCOMPARE(field->text(), QStringLiteral("Zoë€ x"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Ωmega"));
        field->paste();
        QCOMPARE(field->text(), QStringLiteral("Zoë€ x"));
    }
    // The password is hashed as typed and keeps every character.
    typeCharacters(m_login->passwordField(), QStringLiteral("Ωmega🙂"));
    QCOMPARE(m_login->passwordField()->text(), QStringLiteral("Ωmega🙂"));
}

// The question field filters instead of refusing: a typed omega is dropped, and a pasted text
// keeps its allowed characters, so a newline, mega, ü and ! are added.
void TestAccounts::questionFieldRefusesCharactersItCannotStore()
{
    FIND_CONTROL(QPlainTextEdit, question, m_users, QStringLiteral("memUQuestion"));
    typeCharacters(question, QStringLiteral("Katze Ω€"));
    QCOMPARE(question->toPlainText(), QStringLiteral("Katze €"));
    QGuiApplication::clipboard()->setText(QStringLiteral("\nΩmega ü🙂!"));
    question->paste();
    QCOMPARE(question->toPlainText(), QStringLiteral("Katze €\nmega ü!"));

    // The reminder asked at account creation comes back without them, to be confirmed.
    typeLogin(QStringLiteral("Anna"), QStringLiteral("secret1"));
    clickYes();
    // Answers the question dialog with a text holding an omega; the next dialog is inspected to
    // see the text offered back for confirming.
    typeAndOk(QStringLiteral("Katze Ω?"));
    QString offered;
    Seam::answerNext(TestSupport::inspectThen(
        [&offered](QDialog& dialog) {
            FIND_CONTROL(QLineEdit, editControl, &dialog, QStringLiteral("edit"));
            offered = editControl->text();
        },
        TestSupport::clickButton(QStringLiteral("btnOK"))));
    clickOk(); // RecoveryCodeShown
    m_login->login();
    // The offered and the stored question both lack the omega.
    QCOMPARE(offered, QStringLiteral("Katze ?"));
    QCOMPARE(userRow(currentUserId()).textOf(QStringLiteral("question")), QStringLiteral("Katze ?"));
}

// ---- Encryption ----

namespace {

const QString DayTitle = QStringLiteral("Ein geheimer Tag");
// Day key shared by writeDay and storedTitle, so both address the same row.
constexpr qint64 EncryptedDay = 46100;

void writeDay(DiaryDatabase& database, qint64 owner)
{
    // Inserts one entry through the application's own statement with a scrambled RTF body; owner
    // is the user id, and the remaining integers are fixed values.
    database.runWithValues(Statements::insertDiaryEntry(),
                           {BoundValue::integer(EncryptedDay), BoundValue::text(DayTitle),
                            BoundValue::storedText(Scrambler::scramble("{\\rtf1 secret text\\par}")),
                            BoundValue::integer(owner), BoundValue::integer(1), BoundValue::integer(2),
                            BoundValue::integer(3), BoundValue::integer(-1)});
}

QString storedTitle(DiaryDatabase& database, qint64 owner)
{
    // Tests compare the result with DayTitle after encrypting, so this query must give readable
    // text while the entries are unlocked.
    return database.fetchRows(Statements::entryOfDay(EncryptedDay, owner)).textOf(QStringLiteral("title"));
}

QString storedTypes(DiaryDatabase& database)
{
    // Joins the SQLite storage classes of three columns: texttextinteger for the plain row written
    // here, blobblobblob once it is encrypted.
    return database
        .fetchRows(
            QStringLiteral("SELECT typeof(title) || typeof(content) || typeof(mood) AS t FROM t_diary"))
        .textOf(QStringLiteral("t"));
}

} // namespace

void TestAccounts::recoveryCodeSetsANewPassword_data()
{
    QTest::addColumn<bool>("rightCode");
    QTest::newRow("the code shown") << true;
    QTest::newRow("another code") << false;
}

void TestAccounts::recoveryCodeSetsANewPassword()
{
    QFETCH(bool, rightCode);
    // The account is encrypted, with the recovery code kept, and then locked, so only a login or a
    // recovery can open the entries.
    const qint64 anna = addHashedUser(QStringLiteral("Anna"), QStringLiteral("forgotten1")).toLongLong();
    Accounts accounts(*m_database);
    const QString code = accounts.encrypt(anna, QStringLiteral("forgotten1"), {});
    writeDay(*m_database, anna);
    accounts.lockEntries();

    m_login->userNameField()->setText(QStringLiteral("Anna"));
    clickOk();                                                                         // NoQuestion
    clickYes();                                                                        // UseRecoveryCode
    // The right code is typed in lower case, so case must not matter when it is compared.
    typeAndOk(rightCode ? code.toLower() : QStringLiteral("ABCDE-FGHJK-MNPQR-STVWX")); // EnterRecoveryCode
    typeAndOk(QStringLiteral("short"));                                                // EnterNewPassword
    clickOk();                                                                         // EnterPassword
    typeAndOk(QStringLiteral("remembered"));                                           // EnterNewPassword
    // Both cases pass through the new-password prompts before the code is judged: the right code
    // ends in PasswordReset and the made-up one in RecoveryCodeWrong.
    clickOk(); // PasswordReset or RecoveryCodeWrong
    FIND_CONTROL(QPushButton, forgotten, m_login, QStringLiteral("btnPWForgotten"));
    QTest::mouseClick(forgotten, Qt::LeftButton);
    QCOMPARE(seenTexts(),
             (QStringList{message("NoQuestion"), message("UseRecoveryCode"), message("EnterRecoveryCode"),
                          message("EnterNewPassword"), message("EnterPassword"), message("EnterNewPassword"),
                          message(rightCode ? "PasswordReset" : "RecoveryCodeWrong")}));

    // The password that now opens the account, and with it the entries.
    Seam::clearLog();
    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    // Worked outcome: with the right code the new password opens the account; with a wrong one the
    // old password still does, and in both cases the title reads back.
    typeLogin(QStringLiteral("Anna"),
              rightCode ? QStringLiteral("remembered") : QStringLiteral("forgotten1"));
    m_login->login();
    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(storedTitle(*m_database, anna), DayTitle);
}

// Ticking the box asks for the password, converts the entries, shows the recovery code once the
// bar reaches 100 and then hides the bar. Unticking asks DecryptQuestion and restores the original
// storage classes.
void TestAccounts::encryptionBoxConvertsTheEntries()
{
    const QString anna = addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    setCurrentUserId(anna);
    writeDay(*m_database, anna.toLongLong());
    const QString plainTypes = storedTypes(*m_database);
    m_window->show();
    m_users->fill();
    FIND_CONTROL(QCheckBox, box, m_users, QStringLiteral("chkUEncrypt"));
    FIND_CONTROL(QProgressBar, bar, m_users, QStringLiteral("prgUConversion"));
    QVERIFY(!box->isChecked());

    typeAndOk(QStringLiteral("secret1")); // EncryptAskPassword
    // -1 marks that the code dialog has not been seen yet.
    int barAtTheCode = -1;
    Seam::answerNext(
        TestSupport::inspectThen([&](QDialog&) { barAtTheCode = bar->value(); },
                                 TestSupport::clickButton(QStringLiteral("btnOK")))); // RecoveryCodeShown
    // Clicked near the left edge at mid height of the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QTRY_VERIFY(box->isChecked());
    QCOMPARE(barAtTheCode, 100);
    QVERIFY(!bar->isVisible());
    QCOMPARE(storedTypes(*m_database), QStringLiteral("blobblobblob"));
    QCOMPARE(storedTitle(*m_database, anna.toLongLong()), DayTitle);

    clickYes(); // DecryptQuestion
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QTRY_VERIFY(!box->isChecked());
    QCOMPARE(storedTypes(*m_database), plainTypes);
    QCOMPARE(storedTitle(*m_database, anna.toLongLong()), DayTitle);
    QCOMPARE(seenTexts().first(), message("EncryptAskPassword"));
    QCOMPARE(seenTexts().last(), message("DecryptQuestion"));
}

// A wrong password shows PWIncorrect, leaves the box unticked, the account unencrypted and the row
// in its plain storage classes.
void TestAccounts::encryptionAsksForThePassword()
{
    const QString anna = addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    setCurrentUserId(anna);
    writeDay(*m_database, anna.toLongLong());
    m_window->show();
    m_users->fill();
    FIND_CONTROL(QCheckBox, box, m_users, QStringLiteral("chkUEncrypt"));
    typeAndOk(QStringLiteral("secret2")); // EncryptAskPassword
    clickOk();                            // PWIncorrect
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(seenTexts(), (QStringList{message("EncryptAskPassword"), message("PWIncorrect")}));
    QTRY_VERIFY(!box->isChecked());
    QVERIFY(!Accounts(*m_database).isEncrypted(anna.toLongLong()));
    QCOMPARE(storedTypes(*m_database), QStringLiteral("texttextinteger"));
}

// Changing the password on the Users page of an encrypted account keeps the entries readable:
// after locking, the old password no longer unlocks them and the new one does.
void TestAccounts::passwordChangeOnTheUserPageKeepsTheEntries()
{
    const QString anna = addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    Accounts accounts(*m_database);
    accounts.encrypt(anna.toLongLong(), QStringLiteral("secret1"), {});
    writeDay(*m_database, anna.toLongLong());
    setCurrentUserId(anna);
    m_users->fill();
    FIND_CONTROL(QLineEdit, password, m_users, QStringLiteral("edtUPassword"));
    FIND_CONTROL(QPushButton, save, m_users, QStringLiteral("btnUSave"));
    typeCharacters(password, QStringLiteral("secret2"));
    QTest::mouseClick(save, Qt::LeftButton);
    accounts.lockEntries();
    QVERIFY(!accounts.unlockEntries(anna.toLongLong(), QStringLiteral("secret1")));
    QVERIFY(accounts.unlockEntries(anna.toLongLong(), QStringLiteral("secret2")));
    QCOMPARE(storedTitle(*m_database, anna.toLongLong()), DayTitle);
}

// ---- Users page ----

void TestAccounts::fillListsOtherUsersOnly()
{
    addUser(QStringLiteral("Carl"), QByteArray());
    const QString anna = addUser(QStringLiteral("Anna"), QByteArray(), QStringLiteral("Cat?\r\nDog?"));
    addUser(QStringLiteral("Bert"), QByteArray());
    setCurrentUserId(anna);
    FIND_CONTROL(QLineEdit, edtUPassword, m_users, QStringLiteral("edtUPassword"));
    edtUPassword->setText(QStringLiteral("left over"));
    m_users->fill();

    FIND_CONTROL(QLineEdit, edtUName, m_users, QStringLiteral("edtUName"));
    QCOMPARE(edtUName->text(), QStringLiteral("Anna"));
    QCOMPARE(edtUPassword->text(), QString());
    FIND_CONTROL(QPlainTextEdit, memUQuestion, m_users, QStringLiteral("memUQuestion"));
    QCOMPARE(memUQuestion->toPlainText(), QStringLiteral("Cat?\nDog?"));
    FIND_CONTROL(QPlainTextEdit, memOtherUsers, m_users, QStringLiteral("memOtherUsers"));
    QCOMPARE(memOtherUsers->toPlainText(), QStringLiteral("Carl\nBert"));
    FIND_CONTROL(QPushButton, btnUSave, m_users, QStringLiteral("btnUSave"));
    QVERIFY(btnUSave->isEnabled());
}

void TestAccounts::fillAloneShowsNoOtherUsers()
{
    FIND_CONTROL(QPlainTextEdit, others, m_users, QStringLiteral("memOtherUsers"));
    setCurrentUserId(addUser(QStringLiteral("Anna"), QByteArray()));
    addUser(QStringLiteral("Bert"), QByteArray());
    m_users->fill();
    QCOMPARE(others->toPlainText(), QStringLiteral("Bert"));

    // With the only other user gone the list is empty and stays read-only.
    m_database->runStatement(QStringLiteral("DELETE FROM t_users WHERE name='Bert'"));
    m_users->fill();
    QCOMPARE(others->toPlainText(), QString());
    QVERIFY(others->isReadOnly());
}

// Saving with an empty password field changes name and question but keeps the stored hash; the
// question's LF is stored as CR LF, and the renamed account logs in with its old password.
void TestAccounts::saveWithEmptyPasswordKeepsIt()
{
    const QString id = addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    const QByteArray before = userRow(id).bytesOf(QStringLiteral("pw"));
    setCurrentUserId(id);
    m_users->fill();
    FIND_CONTROL(QLineEdit, edtUName, m_users, QStringLiteral("edtUName"));
    edtUName->setText(QStringLiteral("Annabel"));
    FIND_CONTROL(QPlainTextEdit, memUQuestion, m_users, QStringLiteral("memUQuestion"));
    memUQuestion->setPlainText(QStringLiteral("Cat?\nDog?"));
    FIND_CONTROL(QPushButton, btnUSave, m_users, QStringLiteral("btnUSave"));
    QTest::mouseClick(btnUSave, Qt::LeftButton);

    const RowSet row = userRow(id);
    QCOMPARE(row.textOf(QStringLiteral("name")), QStringLiteral("Annabel"));
    QCOMPARE(row.textOf(QStringLiteral("question")), QStringLiteral("Cat?\r\nDog?"));
    QCOMPARE(row.bytesOf(QStringLiteral("pw")), before);
    QVERIFY(Seam::seenDialogs().isEmpty());

    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(QStringLiteral("Annabel"), QStringLiteral("secret1"));
    m_login->login();
    QCOMPARE(loggedIn.count(), 1);
}

// The Users page accepts a one-character password, which the new-account chain refuses, and stores
// it hashed.
void TestAccounts::saveWithNewShortPassword()
{
    const QString id = addHashedUser(QStringLiteral("Anna"), QStringLiteral("secret1"));
    setCurrentUserId(id);
    m_users->fill();
    FIND_CONTROL(QLineEdit, edtUPassword, m_users, QStringLiteral("edtUPassword"));
    edtUPassword->setText(QStringLiteral("x"));
    m_users->save();

    QSignalSpy loggedIn(m_login, &LoginPage::loggedIn);
    typeLogin(QStringLiteral("Anna"), QStringLiteral("x"));
    m_login->login();
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(PasswordHash::isHashForm(userRow(id).bytesOf(QStringLiteral("pw"))));
}

// Renaming to an existing user's name shows UserExists and saves nothing, not even the new
// password typed with it.
void TestAccounts::renameToAnotherUsersNameIsRefused()
{
    const QString bert = addHashedUser(QStringLiteral("Bert"), QStringLiteral("bert12"));
    const QString anna = addHashedUser(QStringLiteral("Anna"), QStringLiteral("anna12"));
    setCurrentUserId(anna);
    m_users->fill();
    FIND_CONTROL(QLineEdit, edtUName, m_users, QStringLiteral("edtUName"));
    edtUName->setText(QStringLiteral("Bert"));
    FIND_CONTROL(QLineEdit, edtUPassword, m_users, QStringLiteral("edtUPassword"));
    edtUPassword->setText(QStringLiteral("new"));
    clickOk();
    m_users->save();

    QCOMPARE(seenTexts(), QStringList{messageWithName("UserExists", QStringLiteral("Bert"))});
    QCOMPARE(userRow(anna).textOf(QStringLiteral("name")), QStringLiteral("Anna"));
    QVERIFY(PasswordHash::matches(QStringLiteral("anna12"), userRow(anna).bytesOf(QStringLiteral("pw"))));
    QCOMPARE(userRow(bert).textOf(QStringLiteral("name")), QStringLiteral("Bert"));
}

// Two names differ only in case; saving without changing the own name must not be counted as a
// clash.
void TestAccounts::renameKeepingOwnNameIsAllowed()
{
    addUser(QStringLiteral("anna"), QByteArray());
    const QString id = addUser(QStringLiteral("Anna"), QByteArray());
    setCurrentUserId(id);
    m_users->fill();
    FIND_CONTROL(QPlainTextEdit, memUQuestion, m_users, QStringLiteral("memUQuestion"));
    memUQuestion->setPlainText(QStringLiteral("Cat?"));
    m_users->save();

    QVERIFY(Seam::seenDialogs().isEmpty());
    QCOMPARE(userRow(id).textOf(QStringLiteral("question")), QStringLiteral("Cat?"));
}

namespace {

// Adds one row each to t_diary, t_pics and t_bookmarks for the user; the bookmark points at the
// new diary row's id.
void addDiaryRows(DiaryDatabase& database, const QString& userId)
{
    database.runWithValues(
        QStringLiteral("INSERT INTO t_diary(date,title,userid) VALUES(?,?,?)"),
        {BoundValue::integer(45000), BoundValue::text(QStringLiteral("Day")), BoundValue::text(userId)});
    const QString entry =
        database.fetchRows(QStringLiteral("SELECT max(id) AS id FROM t_diary")).textOf(QStringLiteral("id"));
    database.runWithValues(QStringLiteral("INSERT INTO t_pics(key, data, userid) values (?,?,?)"),
                           {BoundValue::integer(45000), BoundValue::blob("jpeg"), BoundValue::text(userId)});
    database.runWithValues(QStringLiteral("INSERT INTO t_bookmarks(id, userid) values (?,?)"),
                           {BoundValue::integer(entry.toLongLong()), BoundValue::text(userId)});
}

} // namespace

// Worked counts: the deleted user had two rows per table and must have none; the other user's
// single row per table must remain.
void TestAccounts::deleteRemovesOnlyThisUsersRows()
{
    const QString anna = addUser(QStringLiteral("Anna"), QByteArray());
    const QString bert = addUser(QStringLiteral("Bert"), QByteArray());
    addDiaryRows(*m_database, anna);
    addDiaryRows(*m_database, bert);
    addDiaryRows(*m_database, anna);
    setCurrentUserId(anna);
    m_users->fill();
    QSignalSpy deleted(m_users, &UsersPage::userDeleted);
    clickYes();
    FIND_CONTROL(QPushButton, btnUDelete, m_users, QStringLiteral("btnUDelete"));
    QTest::mouseClick(btnUDelete, Qt::LeftButton);

    QCOMPARE(seenTexts(), QStringList{message("AllInfoDeleted")});
    QCOMPARE(deleted.count(), 1);
    for (const QString& table :
         {QStringLiteral("t_diary"), QStringLiteral("t_pics"), QStringLiteral("t_bookmarks")}) {
        QCOMPARE(rowCount(table, QStringLiteral("userid"), anna), 0);
        QCOMPARE(rowCount(table, QStringLiteral("userid"), bert), 1);
    }
    QCOMPARE(rowCount(QStringLiteral("t_users"), QStringLiteral("id"), anna), 0);
    QCOMPARE(rowCount(QStringLiteral("t_users"), QStringLiteral("id"), bert), 1);
}

// Answering No sends no userDeleted and keeps one row in each table and the account itself.
void TestAccounts::deleteAnsweredNoKeepsEverything()
{
    const QString anna = addUser(QStringLiteral("Anna"), QByteArray());
    addDiaryRows(*m_database, anna);
    setCurrentUserId(anna);
    m_users->fill();
    QSignalSpy deleted(m_users, &UsersPage::userDeleted);
    clickNo();
    m_users->deleteUser();

    QCOMPARE(deleted.count(), 0);
    for (const QString& table :
         {QStringLiteral("t_diary"), QStringLiteral("t_pics"), QStringLiteral("t_bookmarks")})
        QCOMPARE(rowCount(table, QStringLiteral("userid"), anna), 1);
    QCOMPARE(rowCount(QStringLiteral("t_users"), QStringLiteral("id"), anna), 1);
}

// ---- both pages ----

void TestAccounts::fieldsHoldWhatTheLoginPageCanTake_data()
{
    // The login fields and the Users page fields, each with whether it echoes as stars.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("masked");
    QTest::newRow("edtUserName") << QStringLiteral("edtUserName") << false;
    QTest::newRow("edtPassword") << QStringLiteral("edtPassword") << true;
    // A longer name or password saved on the Users page could never be typed at login.
    QTest::newRow("edtUName") << QStringLiteral("edtUName") << false;
    QTest::newRow("edtUPassword") << QStringLiteral("edtUPassword") << true;
}

void TestAccounts::fieldsHoldWhatTheLoginPageCanTake()
{
    QFETCH(QString, field);
    QFETCH(bool, masked);
    FIND_CONTROL(QLineEdit, edit, m_window, field);
    // Typing 60 characters leaves 50, so each field holds at most 50; masked fields show one star
    // per kept character.
    QTest::keyClicks(edit, QString(60, u'a'));
    QCOMPARE(edit->text(), QString(50, u'a'));
    QCOMPARE(edit->displayText(), QString(50, masked ? u'*' : u'a'));
}

void TestAccounts::controlsHaveAccessibleNames()
{
    for (QWidget* page : {static_cast<QWidget*>(m_login), static_cast<QWidget*>(m_users)}) {
        QList<QWidget*> operated;
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
                qobject_cast<QPlainTextEdit*>(child))
                operated.append(child);
        }
        // At least five such controls per page, so a search that found nothing cannot pass.
        QVERIFY(operated.size() >= 5);
        for (QWidget* control : operated)
            QVERIFY2(!accessibleName(control).isEmpty(), qPrintable(control->objectName()));
    }
    // Names follow the captions and hints that a language script puts in.
    FIND_CONTROL(QLabel, lblUserName, m_login, QStringLiteral("lblUserName"));
    lblUserName->setText(QStringLiteral("Benutzername"));
    // The field takes its name from its label, read when asked, so the new label text is its name
    // at once.
    QCOMPARE(accessibleName(m_login->userNameField()), QStringLiteral("Benutzername"));
    FIND_CONTROL(QPushButton, remove, m_users, QStringLiteral("btnUDelete"));
    QCOMPARE(accessibleName(remove), QStringLiteral("Delete user"));
    remove->setToolTip(QStringLiteral("Benutzer löschen"));
    // A tooltip set on the button replaces its caption as the name.
    QCOMPARE(accessibleName(remove), QStringLiteral("Benutzer löschen"));
}

void TestAccounts::centreBoxesStayCentred()
{
    m_window->show();
    const auto centred = [](QWidget* box) {
        const QWidget* page = box->parentWidget();
        // Centred means each offset is half the parent minus half the box in integer division;
        // with 763 wide and a 300-wide box, x = 381 - 150 = 231.
        return box->pos() ==
               QPoint(page->width() / 2 - box->width() / 2, page->height() / 2 - box->height() / 2);
    };
    for (const QString& boxName : {QStringLiteral("pnlLoginCenter"), QStringLiteral("pnlUserCenter")}) {
        FIND_CONTROL(QWidget, box, m_window, boxName);
        // An odd and an even size, so rounding in both directions is covered.
        for (const QSize size : {QSize(763, 566), QSize(1200, 901)}) {
            box->parentWidget()->resize(size);
            QTRY_VERIFY(centred(box));
        }
    }
    // A longer caption from a language script widens the box, which stays centred.
    FIND_CONTROL(QWidget, box, m_login, QStringLiteral("pnlLoginCenter"));
    FIND_CONTROL(QPushButton, forgotten, m_login, QStringLiteral("btnPWForgotten"));
    const int before = box->width();
    forgotten->setText(QStringLiteral("Passwort vergessen? Hier klicken, um die Erinnerungsfrage zu sehen"));
    QTRY_VERIFY(box->width() > before);
    QTRY_VERIFY(centred(box));
    // The button is at least as wide as its size hint, so the long caption is not cut.
    QVERIFY(forgotten->width() >= forgotten->sizeHint().width());
}

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
