#pragma once

#include "insight/InsightFigures.h"

class DiaryDatabase;

namespace Insight {

// What the page shows of one span: its days with entries in date order, and their figures.
struct Reading
{
    Span span;
    std::vector<Day> days;
    Figures figures;
    QDate firstWritten; // the user's first day with an entry up to today, invalid without one
};

struct Request
{
    qint64 userId = 0;
    Span span;
    QDate today;
    // Threads that count the words of the bodies while the calling thread reads the rows; 0
    // counts them on the calling thread.
    int workers = 0;
};

// Reads a span with one query for its entries, one for its pictures of the day and one for the
// days written up to today (the current run may begin long before the span). A day with several
// rows counts its first one (the lowest id), as the Diary page shows it. A body that cannot be
// read counts as no words. A query error raises AppError.
Reading read(DiaryDatabase& database, const Request& request);

} // namespace Insight
