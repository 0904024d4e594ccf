#pragma once

#include "accounts/Accounts.h"

#include <QWidget>

class DiaryDatabase;
class Session;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPlainTextEdit;
class QPushButton;

// The Users page pnlUsers: the logged-in user's name, password and reminder question,
// the other accounts' names, and the deletion of the account with all its data.
class UsersPage : public QWidget
{
    Q_OBJECT
public:
    UsersPage(DiaryDatabase& database, const Session& session, QWidget* parent);

    void fill();       // at each login
    void save();       // btnUSave
    void deleteUser(); // btnUDelete
    // chkUEncrypt: turns the encryption of the account's entries on or off, converting every
    // row with the progress bar showing; the box shows the stored state afterwards.
    void toggleEncryption();

signals:
    // The account and all its rows are gone; the window logs out without a question.
    void userDeleted();
    // btnImport and btnExportAll: the window runs the import or the export of the whole diary.
    void importRequested();
    void exportRequested();

private:
    QWidget* buildCurrentUserGroup(QWidget* box);
    QWidget* buildOtherUsersGroup(QWidget* box);
    QWidget* buildExchangeGroup(QWidget* box);
    bool turnEncryptionOn();
    bool turnEncryptionOff();
    void showConversion(int percent);

    Accounts m_accounts;
    const Session& m_session;
    qint64 m_shownUserId = 0;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QPlainTextEdit* m_question = nullptr;
    QPushButton* m_save = nullptr;
    QCheckBox* m_encrypt = nullptr;
    QProgressBar* m_conversion = nullptr;
    QPlainTextEdit* m_otherUsers = nullptr;
};
