#pragma once

#include <QFileDevice>
#include <QString>

// A diary is for its writer's eyes only: the data folder opens to its owner alone (0700) and
// every file the program writes there is readable by its owner alone (0600). The bodies are
// only scrambled, so the file system's rights are what keeps other accounts out.
namespace PrivateFiles {

// From here on, every file and folder the process creates is its owner's alone; SQLite's
// journal files take the rights of their database.
void restrictNewFiles();

// Takes the rights of group and others off an existing file or folder; the owner's rights stay
// (a read-only file stays read-only). A file system without rights (a memory stick) refuses or
// ignores the change, and that is no failure.
void narrow(const QString& path);

// The rights a file being written at path gets: its owner's present rights, or read and write
// for a new file.
QFileDevice::Permissions rightsFor(const QString& path);

// The private folder of this run for the work files handed to other programs (the day or the
// report opened in a word processor, the picture of the day, the text for the external editor):
// made on first use below the user's runtime folder, open to its owner alone, and removed with
// everything in it when the program ends. Ends in "/". Raises AppError when it cannot be made.
QString workFolder();

} // namespace PrivateFiles
