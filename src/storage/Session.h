#pragma once

#include <QtGlobal>

// Who is logged in: the T_USERS.ID that every per-user query filters by. A logout keeps
// the id; only the next login replaces it.
class Session
{
public:
    bool hasUser() const { return m_hasUser; }
    qint64 userId() const { return m_userId; }
    void setUser(qint64 userId)
    {
        m_userId = userId;
        m_hasUser = true;
    }

private:
    qint64 m_userId = 0;
    bool m_hasUser = false;
};
