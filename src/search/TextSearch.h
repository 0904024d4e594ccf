#pragma once

#include <QList>
#include <QString>

#include <functional>

class DiaryDatabase;

// Looks for a text in the titles and bodies of one user's entries over whole years. Letters are
// compared folded as Rtf::Letters::AsciiLowered folds them (rtf/LetterCase.h): A to Z match either
// case, every other character only itself. A title is looked at first; the body counts as the
// plain text the RTF reader gives of it.
namespace TextSearch {

struct Line
{
    qint64 entryId = 0;
    qint64 daySerial = 0;
    QString title;
    bool unreadable = false; // the day's body could not be read: listed, not searched
};

struct Outcome
{
    QList<Line> lines; // in date order, the days whose bodies could not be read among them
    // The days (serials, in date order) whose stored bodies could not be read: the search went
    // on past them, and the user is to be told of them once.
    QList<qint64> unreadableDays;
};

struct Request
{
    qint64 userId = 0;
    int yearFrom = 0;
    int yearTo = 0;
    QString text;
    // Threads that read the bodies while the calling thread reads the database; 0 reads
    // them on the calling thread.
    int workers = 0;
};

// Runs one query over the span and reports the share of the span's days searched so far, in
// percent, to `progress` on the calling thread whenever it grows. The span is empty when
// yearTo is before yearFrom. A query error raises AppError.
Outcome run(DiaryDatabase& database, const Request& request,
            const std::function<void(int percent)>& progress);

// The one message that names the days whose bodies could not be read (day serials), the first
// few by date and the number of the others.
QString unreadableDaysMessage(const QList<qint64>& daySerials);

} // namespace TextSearch
