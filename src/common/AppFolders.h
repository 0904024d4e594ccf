#pragma once

#include <QString>

// Where the program's resources and the diary's data live; decided once at start and
// handed to the pages that read or write files there. Both end in "/".
struct AppFolders
{
    QString program; // LScripts, Help, Texts, Pattern
    QString data;    // diary.db, diary.ini, icon sets and the work files

    QString settingsFile() const { return data + QStringLiteral("diary.ini"); }
    QString languageScript(const QString& fileName) const
    {
        return program + QStringLiteral("LScripts/") + fileName;
    }
};
