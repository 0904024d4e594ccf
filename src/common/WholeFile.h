#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` as the whole new content of the file at `path`: the old file stays as it
// was until the new one is complete, so a full disk never leaves a cut-off file. The file is
// readable by its owner alone (see PrivateFiles).
// Returns false when any step fails.
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes);

// The same, raising "Unable to write to <path>" when it fails.
void writeWholeFileOrFail(const QString& path, const QByteArray& bytes);
