#pragma once

#include "exchange/ExchangeDay.h"

#include <QSet>

class DiaryDatabase;

// Brings days read from other programs' files into the logged-in user's diary, all of them in
// one transaction: a cancelled, failed or killed import leaves the diary as it was.
namespace DiaryImport {

// What happens to a day on which the user already has an entry; chosen once per import.
enum class Conflict {
    Append,     // the imported text goes below ours after a separator line
    KeepOurs,   // the imported day is left out
    TakeTheirs, // the imported day replaces ours
};

struct Outcome
{
    qsizetype added = 0;
    qsizetype appended = 0;
    qsizetype replaced = 0;
    qsizetype kept = 0;
    bool cancelled = false;
};

// The days among `days` (day serials) on which the user has an entry already.
QSet<qint64> daysWithEntries(DiaryDatabase& database, qint64 userId, const std::vector<ExchangeDay>& days);

// Stores `days` for the user. Cancelled by `progress`, nothing is stored; a database failure
// raises AppError and stores nothing either.
Outcome apply(DiaryDatabase& database, qint64 userId, const std::vector<ExchangeDay>& days, Conflict conflict,
              const ExchangeProgress& progress);

// The RTF of `ours` with the text of `theirs` below a separator line.
QByteArray appendBelowSeparator(const QByteArray& ours, const QByteArray& theirs);

// Joins two days read for the same date (two files of one day): the second's text below the
// first's, their title, ratings and colour where the first has none.
void mergeInto(ExchangeDay& first, const ExchangeDay& second);

} // namespace DiaryImport
