#pragma once

#include "accounts/Accounts.h"

#include <QWidget>

class Preferences;
class DiaryDatabase;
class Session;
class QLineEdit;
class QPushButton;

// The Login page pnlLogin: name and password in a box (pnlLoginCenter) kept centred.
// A name without an account can become a new account on the spot.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    LoginPage(DiaryDatabase& database, Session& session, QWidget* parent);

    // Tells the user how to start when T_USERS is empty (NoDBUsers).
    void checkForUsers();
    // btnLogin and Enter in the password field. Does nothing while the name is empty.
    void login();
    // btnPWForgotten: shows the stored reminder question.
    void showQuestion();

    QLineEdit* userNameField() const { return m_userName; }
    // The name field starts with the preferences' last user, and what is typed there is the
    // last user of the next start.
    void followPreferences(Preferences& preferences);
    QLineEdit* passwordField() const { return m_password; }
    void clearPassword();

signals:
    // The session holds the new user; the window fills the pages and shows the Diary page.
    void loggedIn();
    // btnExit: end the program without a question.
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool acceptPassword(const Accounts::Login& user);
    bool createAccount(const QString& name);
    bool obtainNewPassword();
    QString askQuestion();
    void showRecoveryCode(const QString& code);
    void offerRecoveryCode(qint64 userId);

    Accounts m_accounts;
    Session& m_session;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QPushButton* m_login;
};
