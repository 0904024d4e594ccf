/*
 * Stores days read from other programs' files in one user's diary. Each day is matched by its day
 * serial against the newest stored row for that date. With no match the day is inserted. With a
 * match it is kept, replaced, or appended below the stored text, as the Conflict rule says. All
 * writes of one apply run in a single write transaction, which is rolled back when progress
 * cancels or anything throws. The same RTF join, appendBelowSeparator, also merges two files of
 * one date (mergeInto), and daysWithEntries answers the preview's question of which dates are
 * taken.
 */
#include "exchange/DiaryImport.h"

#include "common/AppError.h"
#include "common/DaySerial.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace DiaryImport {

namespace {

// A line of em dashes: a separator that every word processor and the plain text show alike.
const QString Separator = QString(12, QChar(0x2014));

// A diary row as read back from the database; key is the row id, and rtf is still in its stored,
// scrambled form, which appended unscrambles before joining.
struct StoredDay
{
    qint64 key = 0;
    QString title;
    QByteArray rtf;
    std::array<int, 3> ratings{0, 0, 0};
    qint32 dayColor = ColorValue::WindowBackground;
};

// The row the Diary page shows for the day (the newest one), if any.
std::optional<StoredDay> storedDay(DiaryDatabase& database, qint64 userId, qint64 serial)
{
    std::optional<StoredDay> found;
    // When several rows share the date, the one with the greatest id wins, whatever order they
    // arrive in: ids 9 then 4, or 4 then 9, both give 9.
    database.forEachRow(Statements::entryOfDay(serial, userId), [&](const RowSet& row) {
        const qint64 key = row.textOf(QStringLiteral("id")).toLongLong();
        if (found && found->key > key)
            return;
        StoredDay day;
        day.key = key;
        day.title = row.textOf(QStringLiteral("title"));
        day.rtf = row.bytesOf(QStringLiteral("content"));
        day.ratings = {row.textOf(QStringLiteral("mood")).toInt(),
                       row.textOf(QStringLiteral("weather")).toInt(),
                       row.textOf(QStringLiteral("health")).toInt()};
        const QString color = row.textOf(QStringLiteral("daycolor"));
        // An empty daycolor column counts as the window background; otherwise the number is parsed
        // as 64 bits and cut to qint32.
        day.dayColor = color.isEmpty() ? ColorValue::WindowBackground : qint32(color.toLongLong());
        found = day;
    });
    return found;
}

// The values in the order they are bound: title, scrambled RTF, user, the three ratings, colour;
// insertDay puts the day serial in front of them for the insert statement.
std::vector<BoundValue> rowValues(const ExchangeDay& day, qint64 userId)
{
    return {BoundValue::text(day.title),         BoundValue::storedText(Scrambler::scramble(day.rtf)),
            BoundValue::integer(userId),         BoundValue::integer(day.ratings[0]),
            BoundValue::integer(day.ratings[1]), BoundValue::integer(day.ratings[2]),
            BoundValue::integer(day.dayColor)};
}

qint64 insertDay(DiaryDatabase& database, qint64 userId, const ExchangeDay& day)
{
    std::vector<BoundValue> values = rowValues(day, userId);
    const qint64 serial = DaySerial::fromDate(day.date);
    values.insert(values.begin(), BoundValue::integer(serial));
    database.runWithValues(Statements::insertDiaryEntry(), values);
    // The new row's key is read back through storedDay, which returns the greatest id stored for
    // that date.
    return storedDay(database, userId, serial)->key;
}

void markFavourite(DiaryDatabase& database, qint64 userId, qint64 key)
{
    // A key already bookmarked is left alone, so importing a favourite twice does not add a second
    // bookmark row.
    if (!database.fetchRows(Statements::bookmarkById(key)).atEnd())
        return;
    database.runWithValues(Statements::insertBookmark(),
                           {BoundValue::integer(key), BoundValue::integer(userId)});
}

// Ours wins field by field: a non-empty title, each non-zero rating, a non-negative colour.
// Ratings {2,0,0} ours and {1,3,1} theirs give {2,3,1}. The result's rtf is plain, and rowValues
// scrambles it again.
ExchangeDay appended(const StoredDay& ours, const ExchangeDay& theirs)
{
    ExchangeDay day = theirs;
    day.title = ours.title.isEmpty() ? theirs.title : ours.title;
    for (int set = 0; set < 3; ++set)
        day.ratings[set] = ours.ratings[set] != 0 ? ours.ratings[set] : theirs.ratings[set];
    day.dayColor = ours.dayColor >= 0 ? ours.dayColor : theirs.dayColor;
    day.rtf = appendBelowSeparator(Scrambler::unscramble(ours.rtf), theirs.rtf);
    return day;
}

} // namespace

// Returns serials read from the rows' date column over the whole span, so it may hold dates not in
// days; callers only test membership. Days of 3 January and 10 March make one query for the span
// between them.
QSet<qint64> daysWithEntries(DiaryDatabase& database, qint64 userId, const std::vector<ExchangeDay>& days)
{
    QSet<qint64> found;
    if (days.empty())
        return found;
    qint64 first = DaySerial::fromDate(days.front().date);
    qint64 last = first;
    for (const ExchangeDay& day : days) {
        first = qMin(first, DaySerial::fromDate(day.date));
        last = qMax(last, DaySerial::fromDate(day.date));
    }
    database.forEachRow(Statements::monthEntries(first, last, userId), [&](const RowSet& row) {
        found.insert(row.textOf(QStringLiteral("date")).toLongLong());
    });
    return found;
}

// Ours is read into a fresh document, then two paragraphs are added after its end: one holding the
// separator and one where theirs is inserted.
QByteArray appendBelowSeparator(const QByteArray& ours, const QByteArray& theirs)
{
    QTextDocument document;
    Rtf::read(ours, document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(Separator);
    cursor.insertBlock();
    Rtf::insertAtCursor(theirs, cursor);
    // The inserted text's closing paragraph mark leaves an empty paragraph behind it.
    cursor.movePosition(QTextCursor::End);
    // A length of 1 is a paragraph holding only its separator, that is, an empty one; deleting the
    // character before it joins it to the paragraph above. The block count check keeps a
    // one-paragraph document whole.
    if (cursor.block().length() == 1 && document.blockCount() > 1)
        cursor.deletePreviousChar();
    return Rtf::write(document);
}

// Both days come straight from files here, so their RTF is plain and joined without unscrambling;
// a favourite on either side makes the merged day a favourite.
void mergeInto(ExchangeDay& first, const ExchangeDay& second)
{
    if (first.title.isEmpty())
        first.title = second.title;
    for (int set = 0; set < 3; ++set) {
        if (first.ratings[set] == 0)
            first.ratings[set] = second.ratings[set];
    }
    if (first.dayColor < 0)
        first.dayColor = second.dayColor;
    first.favourite = first.favourite || second.favourite;
    first.rtf = appendBelowSeparator(first.rtf, second.rtf);
}

Outcome apply(DiaryDatabase& database, qint64 userId, const std::vector<ExchangeDay>& days, Conflict conflict,
              const ExchangeProgress& progress)
{
    Outcome outcome;
    database.runStatement(Statements::beginWrite());
    try {
        for (qsizetype index = 0; index < qsizetype(days.size()); ++index) {
            const ExchangeDay& day = days[index];
            const std::optional<StoredDay> ours = storedDay(database, userId, DaySerial::fromDate(day.date));
            // Stays 0 when KeepOurs leaves the day out, so no bookmark is added for a day that was
            // not stored.
            qint64 key = 0;
            if (!ours) {
                key = insertDay(database, userId, day);
                ++outcome.added;
            } else if (conflict == Conflict::KeepOurs) {
                ++outcome.kept;
            } else {
                // TakeTheirs writes the imported day unchanged over the stored row's key; Append
                // writes the field-by-field join.
                const ExchangeDay stored = conflict == Conflict::Append ? appended(*ours, day) : day;
                database.runWithValues(Statements::updateDiaryEntry(ours->key), rowValues(stored, userId));
                key = ours->key;
                ++(conflict == Conflict::Append ? outcome.appended : outcome.replaced);
            }
            if (key != 0 && day.favourite)
                markFavourite(database, userId, key);
            // Progress is asked after each day, with days done counting from 1. A false answer
            // rolls the transaction back and discards the counts, since none of the counted days
            // stays stored.
            if (progress && !progress(index + 1, qsizetype(days.size()))) {
                outcome = Outcome{};
                outcome.cancelled = true;
                database.runStatement(Statements::rollback());
                return outcome;
            }
        }
        // Commit happens only after every day is written, so a half-done import is never left
        // behind.
        database.runStatement(Statements::commit());
    } catch (...) {
        try {
            // A failing rollback is swallowed so that the original exception, not the rollback's,
            // is the one rethrown.
            database.runStatement(Statements::rollback());
        } catch (const AppError&) {
            // the failure that brought us here is the one the user needs to see
        }
        throw;
    }
    return outcome;
}

} // namespace DiaryImport
