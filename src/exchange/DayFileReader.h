#pragma once

#include "exchange/ExchangeDay.h"

#include <QImage>

#include <optional>

// Reading days from files of other programs: a folder of Markdown or plain-text day files
// with the date in their names, and a journal file of "[YYYY-MM-DD HH:MM] Title" entries.
// Only the chosen files are read: no link is followed out of the chosen folder, no network
// address is fetched, and a file that is too large, not UTF-8, has endless lines or nests
// too deep is reported and left out.
namespace DayFileReader {

struct Reading
{
    std::vector<ExchangeDay> days; // in date order, one per date
    ExchangeProblems problems;
    bool cancelled = false;
};

// The date a day file's name begins with ("2024-02-29.md", "2024-02-29 Thursday.txt").
QDate dateInFileName(const QString& fileName);

// The text of a file's bytes, or nothing with the reason in `problems`.
std::optional<QString> checkedText(const QByteArray& bytes, const QString& where, ExchangeProblems& problems);

// One Markdown day file: its front matter (title, ratings, day colour, favourite) and its
// text. Pictures are read from `folder` only, below which they must lie.
ExchangeDay markdownDay(const QString& text, const QDate& date, const QString& folder, const QString& where,
                        ExchangeProblems& problems);
// One plain-text day file.
ExchangeDay plainTextDay(const QString& text, const QDate& date);

// The real place of `path` when it lies inside `folder` (links followed), else empty.
QString insideFolder(const QString& folder, const QString& path);
// The picture in the file at `path`; null when the file is too large or does not decode.
QImage pictureFile(const QString& path);

// Every day file in `folder` and the folders below it (links are not followed).
Reading readDayFolder(const QString& folder, const ExchangeProgress& progress);
// A journal file of "[YYYY-MM-DD HH:MM] Title. Text" entries; several entries of one day
// become one day.
Reading readJournal(const QString& file);
Reading readJournalText(const QString& text, const QString& where);

} // namespace DayFileReader
