#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

// Every file the program writes is made as a new file in its target folder and then renamed over
// the name. An existing name is never opened for writing, so a link planted under that name (to
// the diary, to a file elsewhere) is never written through, and a full disk never leaves a
// cut-off file: the old file stays as it was until the new one is complete.

// Whether a new file may take the name `path`: nothing is there yet, or an ordinary file that is
// no symbolic link. A link, a folder or a device is left alone.
[[nodiscard]] bool mayReplace(const QString& path);
// Why `path` may not be replaced, in the user's words; empty when it may.
QString refusalToReplace(const QString& path);

// Makes a new file beside `path` with `rights`, lets `fill` write it, and renames it over `path`.
// Returns false (and leaves no new file behind) when `path` may not be replaced or a step fails,
// `fill` returning false included.
[[nodiscard]] bool writeByRename(const QString& path, QFileDevice::Permissions rights,
                                 const std::function<bool(QFileDevice& file)>& fill);

// Writes `bytes` as the whole new content of the file at `path`. The file is readable by its
// owner alone (see PrivateFiles). Returns false when any step fails.
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes);

// The same, raising the refusal or "Unable to write to <path>" when it fails.
void writeWholeFileOrFail(const QString& path, const QByteArray& bytes);
