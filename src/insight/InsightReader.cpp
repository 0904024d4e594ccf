#include "insight/InsightReader.h"

#include "common/AppError.h"
#include "common/Cp1252.h"
#include "common/DaySerial.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <exception>

namespace Insight {

namespace {

// The columns of the span query, in its order.
enum Column {
    IdColumn,
    DateColumn,
    TitleColumn,
    ContentColumn,
    MoodColumn,
    WeatherColumn,
    HealthColumn,
    ColourColumn
};

// Bodies travel to the counting threads in batches, a few at a time, so that a century's
// bodies are never all in memory.
constexpr int BatchRows = 64;
constexpr int BatchesInFlightPerWorker = 4;

// Counts the words of stored bodies through buffers reused from one body to the next.
class WordCounter
{
public:
    int wordsOf(QByteArrayView scrambledBody)
    {
        if (scrambledBody.isEmpty())
            return 0;
        try {
            Scrambler::unscrambleInto(scrambledBody, m_body);
            if (m_body.isEmpty())
                return 0;
            Rtf::plainTextInto(m_body, m_text);
        } catch (const AppError&) {
            return 0; // an unreadable body is a day without words, not the end of the page
        } catch (const std::exception&) {
            return 0;
        }
        return countWords(m_text);
    }

private:
    QByteArray m_body;
    QString m_text;
};

// The bodies of a batch of rows, one after the other in one buffer, and where each row's
// word count goes.
struct Batch
{
    std::vector<std::pair<qsizetype, qsizetype>> bodies; // offset, size
    std::vector<int*> counts;
    QByteArray bytes;
};

// Counts words on the calling thread, or on worker threads in batches. The word counts go
// straight into the days, which stay where they are until finish() has returned.
class Counting
{
public:
    explicit Counting(int workers)
        : m_workers(workers), m_free(std::max(1, workers) * BatchesInFlightPerWorker)
    {
        m_pool.setMaxThreadCount(std::max(1, workers));
    }
    ~Counting() { m_pool.waitForDone(); }

    // The index of the body's word count, which words() gives after finish().
    size_t add(QByteArrayView scrambledBody)
    {
        int* words = &m_words.emplace_back(0);
        if (m_workers == 0) {
            *words = m_counter.wordsOf(scrambledBody);
            return m_words.size() - 1;
        }
        m_batch.bodies.emplace_back(m_batch.bytes.size(), scrambledBody.size());
        m_batch.counts.push_back(words);
        m_batch.bytes.append(scrambledBody);
        if (int(m_batch.counts.size()) >= BatchRows)
            flush();
        return m_words.size() - 1;
    }

    void finish()
    {
        flush();
        m_pool.waitForDone();
    }

    int words(size_t index) const { return m_words[index]; }

private:
    void flush()
    {
        if (m_batch.counts.empty())
            return;
        Batch batch = std::exchange(m_batch, Batch());
        if (!m_free.tryAcquire()) {
            countAll(batch, m_counter);
            return;
        }
        m_pool.start([this, batch = std::move(batch)] {
            WordCounter counter;
            countAll(batch, counter);
            m_free.release();
        });
    }

    static void countAll(const Batch& batch, WordCounter& counter)
    {
        const QByteArrayView bytes(batch.bytes);
        for (size_t i = 0; i < batch.counts.size(); ++i)
            *batch.counts[i] = counter.wordsOf(bytes.sliced(batch.bodies[i].first, batch.bodies[i].second));
    }

    const int m_workers;
    WordCounter m_counter;
    QThreadPool m_pool;
    QSemaphore m_free;
    Batch m_batch;
    std::deque<int> m_words; // one per row; a deque keeps them in place while it grows
};

// The span's days, one slot per day of the span, filled as rows come in any order.
class DaySlots
{
public:
    explicit DaySlots(const Span& span)
        : m_first(DaySerial::fromDate(span.first)),
          m_slots(size_t(std::max<qint64>(0, span.first.daysTo(span.last) + 1)))
    {
    }

    // The slot of a row, or nullptr when the day's slot holds a row of a lower id already.
    Day* take(qint64 daySerial, qint64 entryId)
    {
        const qint64 index = daySerial - m_first;
        if (index < 0 || index >= qint64(m_slots.size()))
            return nullptr;
        Day& slot = m_slots[size_t(index)];
        if (slot.entryId != 0 && slot.entryId < entryId)
            return nullptr;
        slot.entryId = entryId;
        return &slot;
    }

    std::vector<Day> days() &&
    {
        std::erase_if(m_slots, [](const Day& day) { return day.entryId == 0; });
        return std::move(m_slots);
    }

private:
    qint64 m_first;
    std::vector<Day> m_slots;
};

std::vector<Day> readDays(DiaryDatabase& database, const Request& request)
{
    DaySlots daySlots(request.span);
    Counting counting(request.workers);
    database.forEachStreamedRow(
        Statements::insightSpan(DaySerial::fromDate(request.span.first),
                                DaySerial::fromDate(request.span.last), request.userId),
        [&](const StreamedRow& row) {
            const qint64 daySerial = row.integerAt(DateColumn);
            Day* day = daySlots.take(daySerial, row.integerAt(IdColumn));
            if (!day)
                return;
            day->date = DaySerial::toDate(daySerial);
            day->ratings = {ratingOf(row.integerAt(MoodColumn)), ratingOf(row.integerAt(WeatherColumn)),
                            ratingOf(row.integerAt(HealthColumn))};
            day->colour = qint32(row.integerAt(ColourColumn));
            const QByteArrayView title = row.textAt(TitleColumn);
            day->title = Cp1252::decode(QByteArray::fromRawData(title.data(), title.size()));
            day->words = int(counting.add(row.textAt(ContentColumn))); // the count's index until finish()
        });
    counting.finish();
    std::vector<Day> days = std::move(daySlots).days();
    for (Day& day : days)
        day.words = counting.words(size_t(day.words));
    return days;
}

int countPictureDays(DiaryDatabase& database, const Request& request)
{
    std::vector<qint64> days;
    database.forEachStreamedRow(Statements::pictureDaysSpan(DaySerial::fromDate(request.span.first),
                                                            DaySerial::fromDate(request.span.last),
                                                            request.userId),
                                [&](const StreamedRow& row) { days.push_back(row.integerAt(0)); });
    std::sort(days.begin(), days.end());
    return int(std::unique(days.begin(), days.end()) - days.begin());
}

std::vector<QDate> writtenUpTo(DiaryDatabase& database, const Request& request)
{
    std::vector<qint64> serials;
    database.forEachStreamedRow(
        Statements::writtenDaysUpTo(DaySerial::fromDate(request.today), request.userId),
        [&](const StreamedRow& row) { serials.push_back(row.integerAt(0)); });
    std::sort(serials.begin(), serials.end());
    serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
    std::vector<QDate> days;
    days.reserve(serials.size());
    for (const qint64 serial : serials)
        days.push_back(DaySerial::toDate(serial));
    return days;
}

} // namespace

Reading read(DiaryDatabase& database, const Request& request)
{
    Reading reading;
    reading.span = request.span;
    reading.days = readDays(database, request);
    const std::vector<QDate> written = writtenUpTo(database, request);
    reading.figures =
        figuresOf(request.span, reading.days, countPictureDays(database, request), written, request.today);
    if (!written.empty())
        reading.firstWritten = written.front();
    return reading;
}

} // namespace Insight
