#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

// Asks the program's web site for the version of the newest release: the version file's whole
// content, compared byte for byte with the version shown (blanks and line breaks count).
namespace VersionCheck {

enum class Outcome { Latest, Newer, NoConnection };

struct Result
{
    Outcome outcome = Outcome::NoConnection;
    QByteArray body; // the version file's content, for Newer
};

// A version file is a few bytes: anything much larger is not one, and is not read to the end.
inline constexpr qint64 MaxVersionFileBytes = 4096;

// The whole check ends within this time, however slowly a server sends its answer.
inline constexpr std::chrono::milliseconds TotalTimeLimit{30000};

// Fetches `versionFile` while the window keeps handling its events; any failure (no connection,
// an unknown host, an HTTP error, a transfer that stalls, grows too large or is not over within
// `timeLimit`) is NoConnection.
Result check(const QUrl& versionFile, const QByteArray& shownVersion,
             std::chrono::milliseconds timeLimit = TotalTimeLimit);

// The answer as the question about a newer version shows it: at most a few short lines, the rest
// cut off with an ellipsis, so that any answer fits a dialog on the screen.
QString shownAnswer(const QByteArray& body);

} // namespace VersionCheck
