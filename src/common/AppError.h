#pragma once

#include <QString>
#include <exception>

// The one error style of the program: an action that fails raises an AppError
// carrying the text the user will see. Library code never shows it; the
// application catches it in one place and shows it in an error box.
class AppError : public std::exception
{
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
