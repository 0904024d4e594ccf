/*
 * Holds the program's few process-wide values in one struct that a function-local static creates
 * on first use. The getters return copies, except monthNames, which returns a reference so that
 * loading a language script can rewrite the shared list in place. reset assigns a fresh struct, so
 * every string is empty again and the month names are the built-in English ones.
 */
#include "common/Globals.h"

namespace {

struct Values
{
    QString programFolder;
    QString dataFolder;
    QString currentUserId;
    QString languageScript;
    // Starts as the English list until a language script overwrites it through monthNames().
    QStringList monthNames = Globals::builtInMonthNames();
};

Values& values()
{
    static Values instance;
    return instance;
}

} // namespace

namespace Globals {

QString programFolder()
{
    return values().programFolder;
}
void setProgramFolder(const QString& folder)
{
    values().programFolder = folder;
}
QString dataFolder()
{
    return values().dataFolder;
}
void setDataFolder(const QString& folder)
{
    values().dataFolder = folder;
}
QString currentUserId()
{
    return values().currentUserId;
}
void setCurrentUserId(const QString& id)
{
    values().currentUserId = id;
}
QString languageScript()
{
    return values().languageScript;
}
void setLanguageScript(const QString& path)
{
    values().languageScript = path;
}
// Returns a reference, so a caller's writes change the list every later caller sees.
QStringList& monthNames()
{
    return values().monthNames;
}

QStringList builtInMonthNames()
{
    // "Febrary" is the name older language scripts translate from; keep it.
    return {QStringLiteral("January"), QStringLiteral("Febrary"),  QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

void reset()
{
    // Assigning a new Values also restores the built-in month names, not an empty list.
    values() = Values{};
}

} // namespace Globals
