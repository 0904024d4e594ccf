/*
 * Computes the span arithmetic, ratings, word counts, runs of consecutive days and per-month
 * figures that the Insight page shows, working only on days already read. figuresOf is the entry
 * point: it passes each day to countDay, which fills the month rows and the totals, and collects
 * the span's dates for longestRun. currentRun works on a separate list that may reach before the
 * span. Both run finders share forEachRun, which joins neighbouring dates into runs and therefore
 * needs them ascending and without repeats.
 */
#include "insight/InsightFigures.h"

#include <algorithm>

namespace Insight {

Span Span::year(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

// Example: today 2024-03-15 gives thisMonth 2024-03-01, so first is 2023-04-01 and last is
// 2024-04-01 minus a day, 2024-03-31: twelve whole months ending with today's month.
Span Span::lastTwelveMonths(const QDate& today)
{
    const QDate thisMonth(today.year(), today.month(), 1);
    return {thisMonth.addMonths(-11), thisMonth.addMonths(1).addDays(-1)};
}

int Span::monthCount() const
{
    // Year 2023: 0 * 12 + 12 - 1 + 1 = 12; April 2023 to March 2024: 1 * 12 + 3 - 4 + 1 = 12.
    return (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
}

int Span::monthRow(const QDate& day) const
{
    if (!holds(day))
        return -1;
    // Same arithmetic as monthCount without the + 1, so the last month gets row monthCount() - 1;
    // with a span from April 2023, 2024-01-10 gives 12 + 1 - 4 = 9.
    return (day.year() - first.year()) * 12 + day.month() - first.month();
}

QDate Span::monthStart(int row) const
{
    return QDate(first.year(), first.month(), 1).addMonths(row);
}

quint8 ratingOf(qint64 stored)
{
    // Only the low byte counts: 257 reads 1, 260 reads 4 and so 0, and -1 reads 255 and so 0.
    const auto index = quint8(stored & 0xFF);
    return index < PictureCount ? index : 0;
}

namespace {

enum class CharKind { Blank, Word, Other };

// ASCII, most of any diary, by table; everything else by its Unicode category.
CharKind kindOf(QChar character)
{
    const char16_t code = character.unicode();
    if (code < 128) {
        // Tab to carriage return covers tab, line feed, vertical tab, form feed and carriage
        // return.
        if (code == ' ' || (code >= '\t' && code <= '\r'))
            return CharKind::Blank;
        const bool letterOrDigit =
            (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
        return letterOrDigit ? CharKind::Word : CharKind::Other;
    }
    // The object replacement character marks an embedded object such as a picture, so it separates
    // words like a space.
    if (character.isSpace() || character == QChar::ObjectReplacementCharacter)
        return CharKind::Blank;
    return character.isLetterOrNumber() ? CharKind::Word : CharKind::Other;
}

} // namespace

int countWords(const QString& plainText)
{
    int words = 0;
    bool inToken = false;
    bool tokenCounted = false;
    // A token is a run of non-blank characters and counts once, at its first letter or digit:
    // "a-b" is 1 word, "-" is none.
    for (const QChar character : plainText) {
        const CharKind kind = kindOf(character);
        if (kind == CharKind::Blank) {
            inToken = false;
            continue;
        }
        if (!inToken) {
            inToken = true;
            tokenCounted = false;
        }
        if (!tokenCounted && kind == CharKind::Word) {
            tokenCounted = true;
            ++words;
        }
    }
    return words;
}

namespace {

// Every run of consecutive days, in order, handed to `visit`.
template <typename Visit> void forEachRun(const std::vector<QDate>& days, Visit visit)
{
    Run run;
    for (const QDate& day : days) {
        // A date extends the run only when it is exactly the day after run.last; anything else
        // closes the run. For 1, 2, 3, 5 the runs are 1 to 3 (length 3) and 5 (length 1).
        if (run.length > 0 && run.last.addDays(1) == day) {
            run.last = day;
            ++run.length;
            continue;
        }
        if (run.length > 0)
            visit(run);
        run = {1, day, day};
    }
    // The last run has nothing after it to close it, so it is handed over here.
    if (run.length > 0)
        visit(run);
}

} // namespace

Run longestRun(const std::vector<QDate>& days)
{
    Run longest;
    forEachRun(days, [&](const Run& run) {
        // Strict comparison keeps the earliest of equal runs.
        if (run.length > longest.length)
            longest = run;
    });
    return longest;
}

Run currentRun(const std::vector<QDate>& days, const QDate& today)
{
    Run current;
    forEachRun(days, [&](const Run& run) {
        // A run ending yesterday and one ending today would be a single run, so at most one run
        // matches; with none, a run of length 0 is returned.
        if (run.last == today || run.last == today.addDays(-1))
            current = run;
    });
    return current;
}

namespace {

void countDay(const Span& span, const Day& day, Figures& figures)
{
    const int row = span.monthRow(day.date);
    // Days outside the span add to no total.
    if (row < 0)
        return;
    MonthFigures& month = figures.months[row];
    ++month.daysWritten;
    // Each rating indexes the picture counts directly, so it must be below PictureCount, as
    // ratingOf ensures.
    for (int scale = 0; scale < RatingCount; ++scale)
        ++month.pictures[scale][day.ratings[scale]];
    ++figures.daysWritten;
    figures.wordsWritten += day.words;
    // dayOfWeek is 1 for Monday to 7 for Sunday, so index 0 is Monday.
    ++figures.weekdays[day.date.dayOfWeek() - 1];
    // Strict comparison keeps the first of equal entries; an entry of 0 words never becomes the
    // longest, so longestEntryId stays 0 then.
    if (day.words > figures.longestEntryWords) {
        figures.longestEntryWords = day.words;
        figures.longestEntryId = day.entryId;
        figures.longestEntryDate = day.date;
    }
}

} // namespace

Figures figuresOf(const Span& span, const std::vector<Day>& days, int daysWithPicture,
                  const std::vector<QDate>& writtenUpToToday, const QDate& today)
{
    Figures figures;
    // max keeps the size from going negative for a span whose last day is before its first.
    figures.months.resize(std::max(0, span.monthCount()));
    std::vector<QDate> written;
    written.reserve(days.size());
    for (const Day& day : days) {
        countDay(span, day, figures);
        // Only the span's own dates go into the longest run, while the current run comes from
        // writtenUpToToday.
        if (span.holds(day.date))
            written.push_back(day.date);
    }
    figures.longestRun = longestRun(written);
    figures.currentRun = currentRun(writtenUpToToday, today);
    figures.daysWithPicture = daysWithPicture;
    // max_element returns the first of equal counts, so ties go to the earlier weekday; with all
    // counts 0, busiestWeekday stays 0.
    const auto busiest = std::max_element(figures.weekdays.begin(), figures.weekdays.end());
    if (*busiest > 0)
        figures.busiestWeekday = int(busiest - figures.weekdays.begin()) + 1;
    return figures;
}

} // namespace Insight
