#pragma once

#include <QString>

// Where the program's resources and the diary's data live, decided once at start.
namespace Startup {

// The data sub-folder appended to a documents folder.
inline constexpr const char* DataSubFolder = "Morbrook/Kelvana/";

// The folder holding LScripts, Help, Texts and Pattern: the executable's folder when
// they are beside it (build tree, portable copy), else share/kelvana of the install prefix.
QString programFolder(const QString& executableFolder);

// The order of choice: a diary.db beside the program wins; then one in the user's
// documents folder; in every other case the common data folder. Ends in "/".
QString resolveDataFolder(const QString& programFolder, const QString& userDocuments,
                          const QString& commonDocuments);

// The user's and the common documents folder as the desktop reports them.
// Raises AppError "SHGetPathFromIDList failed : invalid pidl" when there is none.
QString userDocumentsFolder();
QString commonDocumentsFolder();

// The three folders the start looks at; tests give their own.
struct Folders
{
    QString program;
    QString userDocuments;
    QString commonDocuments;

    // The running program's folders as the desktop reports them.
    static Folders ofThisProgram();
};

// A restore left diary.bak: it replaces diary.db. Failures are ignored.
void completePendingRestore(const QString& dataFolder);

} // namespace Startup
