/*
 * Builds the Users page with three groups: the current account's fields, a read-only list of the
 * other accounts, and the import and export buttons. fill loads the session user's data and
 * records that id in m_shownUserId, which save writes back to. Deleting and switching encryption
 * act on the session's current user instead. An encryption switch asks for confirmation or the
 * password, converts the entries while a progress bar shows the percentage, and then resets the
 * check box to the stored state.
 */
#include "accounts/UsersPage.h"

#include "widgets/WidgetTools.h"

#include "accounts/AccountField.h"
#include "accounts/CenterBox.h"
#include "common/MessageText.h"
#include "storage/Session.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/MaskedField.h"
#include "widgets/StorableInput.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Heights in text lines of the question field and the other-users list.
constexpr int QuestionLines = 4;
constexpr int OtherUserLines = 6;

// A multi-line field as high as the given number of text lines, so the box fits the
// smallest window.
void showLines(QPlainTextEdit* field, int lines)
{
    // A frame and a document margin sit on each side; with a spacing of 16, 4 lines, a frame of 1
    // and a margin of 4, the height is 64 + 10 = 74.
    const int margins = 2 * (field->frameWidth() + int(field->document()->documentMargin()));
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + margins);
}

QPushButton* addPictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap picture,
                              const QString& hint)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // The icon comes from the widget's style, so it follows the platform theme.
    button->setIcon(parent->style()->standardIcon(picture, nullptr, button));
    NameByHint(button, hint);
    return button;
}

QString joinedWithCrLf(const QString& plainText)
{
    // A copy is edited, so "a\nb" becomes "a\r\nb" while the caller's text stays as it was.
    return QString(plainText).replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

UsersPage::UsersPage(DiaryDatabase& database, const Session& session, QWidget* parent)
    : QWidget(parent), m_accounts(database), m_session(session)
{
    setObjectName(QStringLiteral("pnlUsers"));
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("pnlUserCenter"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(buildCurrentUserGroup(box));
    layout->addWidget(buildOtherUsersGroup(box));
    layout->addWidget(buildExchangeGroup(box));
    KeepBoxCentered(this, box, layout);
}

QWidget* UsersPage::buildCurrentUserGroup(QWidget* box)
{
    auto* group = new QGroupBox(QStringLiteral("Current user properties"), box);
    group->setObjectName(QStringLiteral("gbxCurrentUser"));
    m_name = AccountField(group, QStringLiteral("edtUName"));
    m_name->setValidator(new StorableTextValidator(m_name));
    m_password = AccountField(group, QStringLiteral("edtUPassword"));
    MaskWithAsterisks(m_password);
    m_question = new StorableTextEdit(group);
    m_question->setObjectName(QStringLiteral("memUQuestion"));
    MarkAsShowingData(*m_question);
    showLines(m_question, QuestionLines);
    m_save = addPictureButton(group, QStringLiteral("btnUSave"), QStyle::SP_DialogSaveButton,
                              QStringLiteral("Save user data"));
    // Save stays disabled until the name holds text, and the textChanged connection below keeps it
    // that way, including when fill sets the name.
    m_save->setEnabled(false);
    QPushButton* remove = addPictureButton(group, QStringLiteral("btnUDelete"), QStyle::SP_TrashIcon,
                                           QStringLiteral("Delete user"));
    m_encrypt = new QCheckBox(QStringLiteral("Keep my entries encrypted"), group);
    m_encrypt->setObjectName(QStringLiteral("chkUEncrypt"));
    m_encrypt->setToolTip(QStringLiteral("Only your password or your recovery code opens your entries"));
    m_conversion = new QProgressBar(group);
    m_conversion->setObjectName(QStringLiteral("prgUConversion"));
    m_conversion->setAccessibleName(QStringLiteral("Conversion of the entries"));
    // The range matches the percentages that the conversion reports.
    m_conversion->setRange(0, 100);
    // The bar stays hidden until the first progress report, and the guard in toggleEncryption
    // hides it again.
    m_conversion->hide();

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(LabelFor(m_name, QStringLiteral("lblUName"), QStringLiteral("User name")));
    layout->addWidget(m_name);
    layout->addWidget(LabelFor(m_password, QStringLiteral("lblUPassword"), QStringLiteral("User password")));
    layout->addWidget(m_password);
    layout->addWidget(LabelFor(m_question, QStringLiteral("lblUQuestion"),
                               QStringLiteral("Question for forgotten password")));
    layout->addWidget(m_question);
    layout->addWidget(m_encrypt);
    layout->addWidget(m_conversion);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(remove);
    layout->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& name) { m_save->setEnabled(!name.isEmpty()); });
    connect(m_save, &QPushButton::clicked, this, guarded(this, &UsersPage::save));
    connect(remove, &QPushButton::clicked, this, guarded(this, &UsersPage::deleteUser));
    // clicked, not toggled: only the user's click converts, never fill().
    connect(m_encrypt, &QCheckBox::clicked, this, guarded(this, &UsersPage::toggleEncryption));
    return group;
}

QWidget* UsersPage::buildOtherUsersGroup(QWidget* box)
{
    auto* group = new QGroupBox(QStringLiteral("Other users"), box);
    group->setObjectName(QStringLiteral("gbxOtherUsers"));
    m_otherUsers = new QPlainTextEdit(group);
    m_otherUsers->setObjectName(QStringLiteral("memOtherUsers"));
    MarkAsShowingData(*m_otherUsers);
    m_otherUsers->setReadOnly(true);
    showLines(m_otherUsers, OtherUserLines);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_otherUsers);
    return group;
}

// Moving in and out: the days of other programs' files into this account, this account's
// days out to files.
QWidget* UsersPage::buildExchangeGroup(QWidget* box)
{
    auto* group = new QGroupBox(QStringLiteral("Moving in and out"), box);
    group->setObjectName(QStringLiteral("gbxExchange"));
    auto* import = new QPushButton(QStringLiteral("Import..."), group);
    import->setObjectName(QStringLiteral("btnImport"));
    NameByHint(import, QStringLiteral("Import days from other diary programs or day files"));
    auto* exportAll = new QPushButton(QStringLiteral("Export..."), group);
    exportAll->setObjectName(QStringLiteral("btnExportAll"));
    NameByHint(exportAll, QStringLiteral("Export the whole diary to files"));
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(import);
    layout->addWidget(exportAll);
    layout->addStretch();
    // The page only passes the clicks on as signals; the import and export work happens elsewhere.
    connect(import, &QPushButton::clicked, this, &UsersPage::importRequested);
    connect(exportAll, &QPushButton::clicked, this, &UsersPage::exportRequested);
    return group;
}

void UsersPage::fill()
{
    const qint64 userId = m_session.userId();
    const Accounts::Properties user = m_accounts.fillUser(userId);
    m_name->setText(user.name);
    // save writes to this id, the account whose data the fields were filled from.
    m_shownUserId = userId;
    // An empty password field means save keeps the stored password.
    m_password->clear();
    m_question->setPlainText(user.question);
    // setChecked does not emit clicked, so filling the page never starts a conversion.
    m_encrypt->setChecked(m_accounts.isEncrypted(userId));
    m_otherUsers->clear();
    for (const QString& name : m_accounts.otherUserNames(userId))
        m_otherUsers->appendPlainText(name);
}

void UsersPage::save()
{
    // Two accounts with one name would leave only the first of them able to log in.
    const QString name = m_name->text();
    // The check runs against every row carrying the name, other than the shown account's own row.
    if (m_accounts.nameBelongsToAnother(name, m_shownUserId)) {
        MessageDialog(FillPlaceholder(Message(QStringLiteral("UserExists")), name), QString(),
                      QStringLiteral("i"));
        return;
    }
    // The edit separates lines with LF; the stored question uses CR LF, so "a\nb" is saved as
    // "a\r\nb".
    const QString question = joinedWithCrLf(m_question->toPlainText());
    // With no new password only the name and question change, so the stored hash and any wrapped
    // key stay as they are.
    if (m_password->text().isEmpty())
        m_accounts.updateUserKeepPassword(m_shownUserId, name, question);
    else
        m_accounts.updateUser(m_shownUserId, name, m_password->text(), question);
}

void UsersPage::deleteUser()
{
    if (!MessageDialog(Message(QStringLiteral("AllInfoDeleted")), QString(), QStringLiteral("c")))
        return;
    m_accounts.deleteUserData(m_session.userId());
    emit userDeleted();
}

void UsersPage::toggleEncryption()
{
    // The direction comes from the stored state rather than the check box, which the click has
    // already flipped.
    const bool encrypted = m_accounts.isEncrypted(m_session.userId());
    // The box shows the stored state whatever happens: a cancelled or failed conversion changed nothing.
    const auto showStored = qScopeGuard([this] {
        m_conversion->hide();
        m_encrypt->setChecked(m_accounts.isEncrypted(m_session.userId()));
    });
    if (encrypted)
        turnEncryptionOff();
    else
        turnEncryptionOn();
}

bool UsersPage::turnEncryptionOn()
{
    const std::optional<QString> password =
        InputDialogAnswer(Message(QStringLiteral("EncryptAskPassword")), QString(), true);
    // Cancelling the password prompt changes nothing.
    if (!password)
        return false;
    // The password is asked for again and checked before any entry is converted.
    if (!m_accounts.passwordMatches(m_session.userId(), *password)) {
        MessageDialog(Message(QStringLiteral("PWIncorrect")), QString(), QStringLiteral("i"));
        return false;
    }
    // Each progress report from the conversion moves the bar; the returned recovery code is shown
    // only once, right below.
    const QString code =
        m_accounts.encrypt(m_session.userId(), *password, [this](int percent) { showConversion(percent); });
    MessageDialog(Accounts::recoveryCodeMessage(code), QString(), QStringLiteral("i"));
    return true;
}

bool UsersPage::turnEncryptionOff()
{
    // Turning encryption off goes ahead only after the user confirms DecryptQuestion.
    if (!MessageDialog(Message(QStringLiteral("DecryptQuestion")), QString(), QStringLiteral("c")))
        return false;
    m_accounts.decrypt(m_session.userId(), [this](int percent) { showConversion(percent); });
    return true;
}

void UsersPage::showConversion(int percent)
{
    m_conversion->show();
    m_conversion->setValue(percent);
    // Processing events lets the bar repaint during a long conversion, and leaving out user input
    // keeps clicks from reaching the page in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
