#include "accounts/LoginPage.h"

#include "accounts/AccountField.h"
#include "accounts/CenterBox.h"
#include "accounts/PasswordHash.h"
#include "common/MessageText.h"
#include "common/Preferences.h"
#include "common/StorableText.h"
#include "storage/Session.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/MaskedField.h"
#include "widgets/StorableInput.h"
#include "widgets/WidgetTools.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int FieldWidth = 200;
constexpr int ShortestNewPassword = 6;

void inform(const QString& text)
{
    MessageDialog(text, QString(), QStringLiteral("i"));
}

bool confirm(const QString& text)
{
    return MessageDialog(text, QString(), QStringLiteral("c"));
}

// Characters as the user counts them: one for a character outside the basic plane too.
qsizetype characterCount(const QString& text)
{
    return text.toUcs4().size();
}

// Asks until the new password has at least six characters; nothing when the user cancels.
std::optional<QString> askNewPassword()
{
    for (;;) {
        std::optional<QString> typed =
            InputDialogAnswer(Message(QStringLiteral("EnterNewPassword")), QString(), true);
        if (!typed || characterCount(*typed) >= ShortestNewPassword)
            return typed;
        inform(Message(QStringLiteral("EnterPassword")));
    }
}

QLineEdit* addField(QWidget* box, const QString& name)
{
    QLineEdit* field = AccountField(box, name);
    field->setMinimumWidth(FieldWidth);
    return field;
}

QPushButton* addButton(QWidget* box, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, box);
    button->setObjectName(name);
    return button;
}

} // namespace

LoginPage::LoginPage(DiaryDatabase& database, Session& session, QWidget* parent)
    : QWidget(parent), m_accounts(database), m_session(session)
{
    setObjectName(QStringLiteral("pnlLogin"));
    buildControls();
}

void LoginPage::buildControls()
{
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("pnlLoginCenter"));
    box->setFrameShape(QFrame::StyledPanel);

    m_userName = addField(box, QStringLiteral("edtUserName"));
    m_userName->setValidator(new StorableTextValidator(m_userName));
    m_password = addField(box, QStringLiteral("edtPassword"));
    MaskWithAsterisks(m_password);
    m_password->installEventFilter(this);
    m_login = addButton(box, QStringLiteral("btnLogin"), QStringLiteral("OK"));
    m_login->setEnabled(false);
    QPushButton* forgotten =
        addButton(box, QStringLiteral("btnPWForgotten"), QStringLiteral("Password forgotten?"));
    QPushButton* exit = addButton(box, QStringLiteral("btnExit"), QStringLiteral("Exit"));

    auto* grid = new QGridLayout(box);
    grid->addWidget(LabelFor(m_userName, QStringLiteral("lblUserName"), QStringLiteral("User name")), 0, 0);
    grid->addWidget(m_userName, 0, 1);
    grid->addWidget(LabelFor(m_password, QStringLiteral("lblPassword"), QStringLiteral("Password")), 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_login);
    buttons->addWidget(forgotten);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    KeepBoxCentered(this, box, grid);

    connect(m_userName, &QLineEdit::textChanged, this,
            [this](const QString& name) { m_login->setEnabled(!name.isEmpty()); });
    connect(m_login, &QPushButton::clicked, this, guarded(this, &LoginPage::login));
    connect(forgotten, &QPushButton::clicked, this, guarded(this, &LoginPage::showQuestion));
    connect(exit, &QPushButton::clicked, this, &LoginPage::exitRequested);
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_password && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runAction([this] { login(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoginPage::checkForUsers()
{
    if (m_accounts.userCount() == 0)
        inform(Message(QStringLiteral("NoDBUsers")));
}

void LoginPage::login()
{
    // With the name empty btnLogin is disabled; Enter in the password field keeps to the same rule.
    const QString name = m_userName->text();
    if (name.isEmpty())
        return;
    if (const std::optional<Accounts::Login> user = m_accounts.findUser(name)) {
        if (acceptPassword(*user))
            emit loggedIn();
        return;
    }
    if (!confirm(FillPlaceholder(Message(QStringLiteral("UserNotExists")), name)) || !createAccount(name))
        return;
    const std::optional<Accounts::Login> created = m_accounts.findUser(name);
    if (created && acceptPassword(*created))
        emit loggedIn();
}

bool LoginPage::acceptPassword(const Accounts::Login& user)
{
    const QString typed = m_password->text();
    if (!PasswordHash::matches(typed, user.storedPassword)) {
        inform(Message(QStringLiteral("PWIncorrect")));
        return false;
    }
    // The password matched, so a key that does not open is damaged: no garbage is ever shown.
    if (!m_accounts.unlockEntries(user.id, typed)) {
        inform(Message(QStringLiteral("KeyNotOpened")));
        return false;
    }
    m_session.setUser(user.id);
    if (!PasswordHash::isHashForm(user.storedPassword))
        m_accounts.upgradeLegacyPassword(user.id, typed);
    return true;
}

bool LoginPage::createAccount(const QString& name)
{
    if (!obtainNewPassword())
        return false;
    if (m_accounts.nameExists(name)) {
        inform(FillPlaceholder(Message(QStringLiteral("UserExists")), name));
        return false;
    }
    const qint64 id = m_accounts.createUser(name, m_password->text());
    m_session.setUser(id);
    const QString question = askQuestion();
    if (!question.isEmpty())
        m_accounts.setQuestion(id, question);
    // A new account keeps its entries encrypted from the start; it has none yet to convert.
    showRecoveryCode(m_accounts.encrypt(id, m_password->text(), {}));
    return true;
}

void LoginPage::showRecoveryCode(const QString& code)
{
    inform(Accounts::recoveryCodeMessage(code));
}

// Asks until the password has at least six characters; false when the user cancels, which
// ends the account's creation with nothing stored.
bool LoginPage::obtainNewPassword()
{
    for (;;) {
        if (m_password->text().isEmpty()) {
            const std::optional<QString> typed =
                InputDialogAnswer(Message(QStringLiteral("EnterNewPassword")), QString(), true);
            if (!typed)
                return false;
            m_password->setText(*typed);
        }
        // What the field holds (at most 50 characters) is what can be typed at the next login.
        if (characterCount(m_password->text()) >= ShortestNewPassword)
            return true;
        inform(Message(QStringLiteral("EnterPassword")));
        m_password->clear();
    }
}

// QUESTION holds Windows-1252 text: an answer with characters it cannot hold comes back
// without them, for the user to confirm or change, rather than being stored altered.
QString LoginPage::askQuestion()
{
    QString answer = InputDialog(Message(QStringLiteral("ForgottenPWQ")), QString(), false);
    while (!StorableText::isStorable(answer))
        answer =
            InputDialog(Message(QStringLiteral("ForgottenPWQ")), StorableText::storablePart(answer), false);
    return answer;
}

void LoginPage::showQuestion()
{
    const QString name = m_userName->text();
    const std::optional<QString> question = m_accounts.questionOf(name);
    if (!question)
        inform(FillPlaceholder(Message(QStringLiteral("UserNotFound")), name));
    else if (question->isEmpty())
        inform(Message(QStringLiteral("NoQuestion")));
    else
        inform(*question);
    if (const std::optional<Accounts::Login> user = m_accounts.findUser(name);
        user && m_accounts.isEncrypted(user->id))
        offerRecoveryCode(user->id);
}

// An encrypted account's password can be set anew only with its recovery code: the code opens
// the key of its entries, which the new password then wraps.
void LoginPage::offerRecoveryCode(qint64 userId)
{
    if (!confirm(Message(QStringLiteral("UseRecoveryCode"))))
        return;
    const std::optional<QString> code =
        InputDialogAnswer(Message(QStringLiteral("EnterRecoveryCode")), QString(), false);
    if (!code)
        return;
    const std::optional<QString> password = askNewPassword();
    if (!password)
        return;
    if (!m_accounts.resetPasswordWithCode(userId, *code, *password)) {
        inform(Message(QStringLiteral("RecoveryCodeWrong")));
        return;
    }
    inform(Message(QStringLiteral("PasswordReset")));
}

void LoginPage::clearPassword()
{
    m_password->clear();
}

void LoginPage::followPreferences(Preferences& preferences)
{
    connect(&preferences, &Preferences::loaded, this,
            [this, &preferences] { m_userName->setText(preferences.lastUser()); });
    connect(m_userName, &QLineEdit::textChanged, &preferences, &Preferences::setLastUser);
}
