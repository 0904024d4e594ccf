#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <vector>

// What the Insight page shows of a span of days: the ratings of each day, the days and words
// written, the runs of consecutive days. Pure computations on rows already read; no database.
namespace Insight {

// The three rating scales and the day colour, in the order of the page's selector.
enum Shown { Mood = 0, Weather = 1, Health = 2, DayColour = 3 };
inline constexpr int RatingCount = 3;
// Picture 0 is "nothing"; 1 to 3 are the pictures of a scale.
inline constexpr int PictureCount = 4;

// The days a page looks at: a calendar year, or the twelve months up to today's.
struct Span
{
    QDate first;
    QDate last;

    static Span year(int year);
    static Span lastTwelveMonths(const QDate& today);
    int monthCount() const;
    // The month row (0 to monthCount() - 1) of a day, -1 outside the span.
    int monthRow(const QDate& day) const;
    // The first day of a month row.
    QDate monthStart(int row) const;
    bool holds(const QDate& day) const { return day >= first && day <= last; }
};

// One day's entry, as far as the page needs it.
struct Day
{
    qint64 entryId = 0;
    QDate date;
    std::array<quint8, RatingCount> ratings{}; // 0 to 3; anything else stored reads 0
    qint32 colour = 0;                         // as stored; only values above 0 colour the day
    int words = 0;                             // of the body; 0 when it cannot be read
    QString title;
};

// A stored rating as the page shows it: the index taken as an 8-bit number, as the rating
// pictures take it; an index the scale does not hold is "nothing".
quint8 ratingOf(qint64 stored);

// The words of a plain text: runs of characters between blanks that hold a letter or a digit
// ("-" alone or a picture is none, "don't" and "2024" are one each).
int countWords(const QString& plainText);

struct Run
{
    int length = 0;
    QDate first;
    QDate last;
};

// The longest run of consecutive days in `days` (ascending, no repeats; the earliest of equal
// runs), and the run that ends today, or yesterday while today has no entry yet.
Run longestRun(const std::vector<QDate>& days);
Run currentRun(const std::vector<QDate>& days, const QDate& today);

struct MonthFigures
{
    int daysWritten = 0;
    // Per rating scale, the days of the month with each picture (index 0: no picture).
    std::array<std::array<int, PictureCount>, RatingCount> pictures{};
};

struct Figures
{
    std::vector<MonthFigures> months; // one per month row of the span
    int daysWritten = 0;
    qint64 wordsWritten = 0;
    Run longestRun;
    Run currentRun;
    int busiestWeekday = 0; // 1 (Monday) to 7, 0 without entries; the earlier of equal days
    std::array<int, 7> weekdays{};
    qint64 longestEntryId = 0;
    QDate longestEntryDate;
    int longestEntryWords = 0;
    int daysWithPicture = 0;
};

// The figures of the span from its days (in date order, one per day) and the days that have a
// picture of the day. `writtenUpToToday` (ascending) gives the current run, which may start
// before the span.
Figures figuresOf(const Span& span, const std::vector<Day>& days, int daysWithPicture,
                  const std::vector<QDate>& writtenUpToToday, const QDate& today);

} // namespace Insight
