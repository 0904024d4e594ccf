/*
 * Sorts a file offered for a restore into one of the verdicts: cheap file-system checks come
 * first, then the file is opened read-only, its integrity check is run, and finally the diary's
 * tables and columns are probed. The two-argument examine also refuses a second name for the diary
 * by comparing device and inode, then falls back to the one-argument check. newestEntry runs that
 * check before its query, and reason turns a verdict into message text.
 */
#include "storage/BackupCheck.h"

#include "common/DaySerial.h"
#include "common/MessageText.h"

#include "storage/SqliteStatement.h"
#include "storage/Statements.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The day of the newest entry of every user, as the question before a restore names it.
constexpr const char* NewestEntryStatement = "SELECT MAX(date) FROM t_diary";

using Verdict = BackupCheck::Verdict;

// Call this right after the failing call, while the connection still holds its error code:
// SQLITE_NOTADB and SQLITE_CORRUPT keep their meaning, and anything else (busy, I/O) counts as
// Unreadable.
Verdict verdictOfFailure(sqlite3* connection)
{
    switch (sqlite3_errcode(connection)) {
    case SQLITE_NOTADB:
        return Verdict::NotADatabase;
    case SQLITE_CORRUPT:
        return Verdict::Damaged;
    default:
        return Verdict::Unreadable;
    }
}

// SQLite reads the file at the first statement: a file that is no database fails here.
Verdict integrityOf(sqlite3* connection)
{
    SqliteStatement check(connection, Statements::integrityCheck().toLatin1());
    if (check.prepareFailed() || check.step() != SQLITE_ROW)
        return verdictOfFailure(connection);
    // The integrity check returns the single row "ok" for a sound file and rows naming problems
    // otherwise, so any other first line, or none, means Damaged.
    const auto* firstLine = reinterpret_cast<const char*>(sqlite3_column_text(check.handle(), 0));
    return firstLine && QByteArray(firstLine) == "ok" ? Verdict::Diary : Verdict::Damaged;
}

// The columns the program reads from a diary's entries and users must all be there.
bool holdsDiaryTables(sqlite3* connection)
{
    // A probe is only prepared, never stepped: preparing already fails when a table or column it
    // names is missing, so one absent column is enough for NotADiary.
    for (const QString& probe : Statements::diaryTablesProbe()) {
        SqliteStatement statement(connection, probe.toLatin1());
        if (statement.prepareFailed())
            return false;
    }
    return true;
}

} // namespace

namespace BackupCheck {

Verdict examine(const QString& path)
{
    const QFileInfo info(path);
    // Checked before isFile, which follows links: a link to a real diary would otherwise pass.
    if (info.isSymLink())
        return Verdict::Link;
    if (!info.isFile())
        return Verdict::NotAFile;
    if (info.size() == 0)
        return Verdict::Empty;
    if (!info.isReadable())
        return Verdict::Unreadable;
    sqlite3* connection = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    // Set up before the result is checked, since a failed open may still return a connection that
    // must be closed.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(connection, sqlite3_close_v2);
    if (opened != SQLITE_OK)
        return Verdict::Unreadable;
    const Verdict integrity = integrityOf(connection);
    if (integrity != Verdict::Diary)
        return integrity;
    return holdsDiaryTables(connection) ? Verdict::Diary : Verdict::NotADiary;
}

Verdict examine(const QString& path, const QString& diary)
{
    struct stat file
    {
    };
    struct stat diaryFile
    {
    };
    // lstat does not follow a link on `path`, which leaves that case to examine as Link; if either
    // stat fails, the plain check decides.
    if (::lstat(QFile::encodeName(path).constData(), &file) == 0 &&
        ::stat(QFile::encodeName(diary).constData(), &diaryFile) == 0 && file.st_dev == diaryFile.st_dev &&
        file.st_ino == diaryFile.st_ino)
        return Verdict::TheDiary;
    return examine(path);
}

QDate newestEntry(const QString& path)
{
    if (examine(path) != Verdict::Diary)
        return {};
    sqlite3* connection = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(connection, sqlite3_close_v2);
    if (opened != SQLITE_OK)
        return {};
    SqliteStatement newest(connection, NewestEntryStatement);
    // MAX over an empty table still returns one row, with NULL, which gives the null date.
    if (newest.prepareFailed() || newest.step() != SQLITE_ROW ||
        sqlite3_column_type(newest.handle(), 0) == SQLITE_NULL)
        return {};
    return DaySerial::toDate(sqlite3_column_int64(newest.handle(), 0));
}

QString reason(Verdict verdict)
{
    const auto text = [](const char* key) { return Message(QString::fromLatin1(key)); };
    switch (verdict) {
    case Verdict::NotAFile:
        return text("BackupNotAFile");
    case Verdict::Link:
        return text("BackupIsALink");
    case Verdict::TheDiary:
        return text("BackupIsTheDiary");
    case Verdict::Empty:
        return text("BackupEmpty");
    case Verdict::Unreadable:
        return text("BackupUnreadable");
    case Verdict::NotADatabase:
        return text("BackupNotADatabase");
    case Verdict::Damaged:
        return text("BackupDamaged");
    case Verdict::NotADiary:
        return text("BackupNotADiary");
    case Verdict::Diary:
        break;
    }
    return {};
}

} // namespace BackupCheck
