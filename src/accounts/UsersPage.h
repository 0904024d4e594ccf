#pragma once

#include <QWidget>

class DiaryDatabase;

// The Users page pnlUsers: the logged-in user's name, password and reminder question,
// the other accounts' names, and the deletion of the account with all its data.
class UsersPage : public QWidget
{
    Q_OBJECT
public:
    UsersPage(DiaryDatabase& database, QWidget* parent);

    void fill();       // at each login
    void save();       // btnUSave
    void deleteUser(); // btnUDelete

signals:
    // The account and all its rows are gone; the window logs out without a question.
    void userDeleted();

private:
    DiaryDatabase& m_database;
    QString m_shownUserId;
};
