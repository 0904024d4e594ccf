#pragma once

#include <QByteArray>
#include <QUrl>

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

// Fetches `versionFile` while the window keeps handling its events; any failure (no connection,
// an unknown host, an HTTP error, a transfer that stalls or grows too large) is NoConnection.
Result check(const QUrl& versionFile, const QByteArray& shownVersion);

} // namespace VersionCheck
