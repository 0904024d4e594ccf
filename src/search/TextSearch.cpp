#include "search/TextSearch.h"

#include "common/AppError.h"
#include "common/Cp1252.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/SealedColumns.h"
#include "storage/Statements.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QStringMatcher>
#include <QThreadPool>

#include <algorithm>
#include <optional>
#include <vector>

namespace TextSearch {

namespace {

// Rows travel to the reading threads in batches, a few batches at a time: enough to keep
// them busy, few enough that a century's bodies are never all in memory.
constexpr int BatchRows = 64;
constexpr int BatchesInFlightPerWorker = 4;
// A scrambled body of 3 KB and its title.
constexpr qsizetype TypicalRowBytes = 4200;

// The searched text, the titles and the bodies are compared with their letters folded so.
constexpr Rtf::Letters ComparedLetters = Rtf::Letters::AsciiLowered;

QString folded(QString text)
{
    Rtf::lowerAsciiLetters(text);
    return text;
}

// The columns of the span query, in its order.
enum Column { IdColumn, DateColumn, TitleColumn, ContentColumn };

// Rows copied for another thread, their titles and bodies one after the other in one buffer.
class Batch
{
public:
    struct Row
    {
        qint64 entryId = 0;
        qint64 daySerial = 0;
        qsizetype titleSize = 0;
        qsizetype bodySize = 0;
    };

    Batch() { m_bytes.reserve(BatchRows * TypicalRowBytes); }

    int size() const { return int(m_rows.size()); }
    void add(qint64 entryId, qint64 daySerial, QByteArrayView title, QByteArrayView scrambledBody)
    {
        m_rows.push_back({entryId, daySerial, title.size(), scrambledBody.size()});
        m_bytes.append(title);
        m_bytes.append(scrambledBody);
    }

    template <typename Visit> void forEach(Visit visit) const
    {
        QByteArrayView rest(m_bytes);
        for (const Row& row : m_rows) {
            visit(row, rest.first(row.titleSize), rest.sliced(row.titleSize, row.bodySize));
            rest = rest.sliced(row.titleSize + row.bodySize);
        }
    }

private:
    std::vector<Row> m_rows;
    QByteArray m_bytes;
};

// A row that found the text or whose body could not be read.
struct Finding
{
    qint64 entryId = 0;
    qint64 daySerial = 0;
    QByteArray title;
    QString error;
};

// What examining rows reuses from one row to the next, so that a century of bodies is read
// through the same few buffers.
class RowReader
{
public:
    RowReader(const QString& foldedNeedle, const ColumnOpener& opener)
        : m_needle(foldedNeedle), m_opener(opener)
    {
    }

    // The body is unscrambled even when the title already holds the text: a body that cannot
    // be read is reported for its day either way. An encrypted title and body are opened here,
    // on the thread that reads them.
    std::optional<Finding> examine(qint64 entryId, qint64 daySerial, QByteArrayView storedTitle,
                                   QByteArrayView storedBody)
    {
        const std::optional<QByteArrayView> title =
            m_opener.open(storedTitle, daySerial, EntryCipher::Column::Title, m_openedTitle);
        const std::optional<QByteArrayView> body =
            m_opener.open(storedBody, daySerial, EntryCipher::Column::Content, m_openedBody);
        if (!title || !body)
            return Finding{entryId, daySerial, QByteArray(), Message(QStringLiteral("EntryDamaged"))};
        return examineOpened(entryId, daySerial, *title, *body);
    }

private:
    std::optional<Finding> examineOpened(qint64 entryId, qint64 daySerial, QByteArrayView title,
                                         QByteArrayView scrambledBody)
    {
        try {
            Scrambler::unscrambleInto(scrambledBody, m_body);
        } catch (const AppError& error) {
            return Finding{entryId, daySerial, title.toByteArray(), error.message()};
        }
        if (holds(Cp1252::decode(QByteArray::fromRawData(title.data(), title.size()))) || bodyHolds())
            return Finding{entryId, daySerial, title.toByteArray(), QString()};
        return std::nullopt;
    }

    bool bodyHolds()
    {
        if (m_body.isEmpty())
            return false;
        Rtf::plainTextInto(m_body, m_text, ComparedLetters);
        return m_needle.indexIn(m_text) >= 0;
    }

    bool holds(QString hay) const { return m_needle.indexIn(folded(std::move(hay))) >= 0; }

    const QStringMatcher m_needle;
    const ColumnOpener& m_opener;
    QByteArray m_openedTitle;
    QByteArray m_openedBody;
    QByteArray m_body;
    QString m_text;
};

void examineAll(const Batch& batch, const QString& foldedNeedle, const ColumnOpener& opener,
                std::vector<Finding>& into)
{
    RowReader reader(foldedNeedle, opener);
    batch.forEach([&](const Batch::Row& row, QByteArrayView title, QByteArrayView scrambledBody) {
        if (std::optional<Finding> finding = reader.examine(row.entryId, row.daySerial, title, scrambledBody))
            into.push_back(std::move(*finding));
    });
}

// Where the bodies are read: on the calling thread straight from the query, or on worker threads
// from copies in batches, with the findings gathered under a lock.
class Examiner
{
public:
    Examiner(QString foldedNeedle, int workers, const ColumnOpener& opener)
        : m_needle(std::move(foldedNeedle)), m_workers(workers), m_opener(opener), m_reader(m_needle, opener),
          m_freeBatches(std::max(1, workers) * BatchesInFlightPerWorker)
    {
        m_pool.setMaxThreadCount(std::max(1, workers));
    }
    ~Examiner() { m_pool.waitForDone(); }

    void add(const StreamedRow& row)
    {
        const qint64 entryId = row.integerAt(IdColumn);
        const qint64 daySerial = row.integerAt(DateColumn);
        if (m_workers == 0) {
            if (std::optional<Finding> finding = m_reader.examine(
                    entryId, daySerial, row.storedAt(TitleColumn), row.storedAt(ContentColumn)))
                m_findings.push_back(std::move(*finding));
            return;
        }
        m_batch.add(entryId, daySerial, row.storedAt(TitleColumn), row.storedAt(ContentColumn));
        if (m_batch.size() >= BatchRows)
            flush();
    }

    std::vector<Finding> finish()
    {
        flush();
        m_pool.waitForDone();
        return std::move(m_findings);
    }

private:
    void flush()
    {
        if (m_batch.size() == 0)
            return;
        Batch batch = std::exchange(m_batch, Batch());
        // When the workers are behind, this thread reads the batch itself rather than wait.
        if (!m_freeBatches.tryAcquire()) {
            examineAndKeep(batch);
            return;
        }
        m_pool.start([this, batch = std::move(batch)] {
            examineAndKeep(batch);
            m_freeBatches.release();
        });
    }

    void examineAndKeep(const Batch& batch)
    {
        std::vector<Finding> found;
        examineAll(batch, m_needle, m_opener, found);
        QMutexLocker lock(&m_findingsLock);
        std::move(found.begin(), found.end(), std::back_inserter(m_findings));
    }

    const QString m_needle;
    const int m_workers;
    const ColumnOpener& m_opener;
    RowReader m_reader;
    QThreadPool m_pool;
    QSemaphore m_freeBatches;
    QMutex m_findingsLock;
    Batch m_batch;
    std::vector<Finding> m_findings;
};

// What a day-by-day search would give: each day's first row only (its lowest id, as the
// lookup by day returns them), in date order; a day whose body is unreadable is listed as such.
Outcome merge(std::vector<Finding> findings, const QHash<qint64, qint64>& firstEntryOfDay)
{
    std::erase_if(findings, [&](const Finding& finding) {
        return firstEntryOfDay.value(finding.daySerial) != finding.entryId;
    });
    std::sort(findings.begin(), findings.end(),
              [](const Finding& a, const Finding& b) { return a.daySerial < b.daySerial; });
    Outcome outcome;
    for (Finding& finding : findings) {
        const bool unreadable = !finding.error.isEmpty();
        outcome.lines.append({finding.entryId, finding.daySerial, Cp1252::decode(finding.title), unreadable});
        if (unreadable)
            outcome.unreadableDays.append(finding.daySerial);
    }
    return outcome;
}

class ProgressReport
{
public:
    ProgressReport(qint64 first, qint64 last, const std::function<void(int)>& report)
        : m_first(first), m_days(last - first + 1), m_report(report)
    {
    }
    // The share of the days before `daySerial`.
    void reachDay(qint64 daySerial)
    {
        const int percent = int(std::clamp<qint64>((daySerial - m_first) * 100 / m_days, 0, 100));
        if (percent <= m_percent)
            return;
        m_percent = percent;
        if (m_report)
            m_report(percent);
    }

private:
    qint64 m_first;
    qint64 m_days;
    const std::function<void(int)>& m_report;
    int m_percent = 0;
};

} // namespace

QString unreadableDaysMessage(const QList<qint64>& daySerials)
{
    constexpr int NamedDays = 10;
    QStringList dates;
    for (const qint64 day : daySerials.first(std::min<qsizetype>(NamedDays, daySerials.size())))
        dates << ShortDate(DaySerial::toDate(day));
    if (daySerials.size() > NamedDays)
        dates << QStringLiteral("\u2026 (+%1)").arg(daySerials.size() - NamedDays);
    return FillPlaceholder(Message(QStringLiteral("DaysNotRead")), dates.join(QStringLiteral(", ")));
}

Outcome run(DiaryDatabase& database, const Request& request, const std::function<void(int percent)>& progress)
{
    const qint64 first = DaySerial::fromDate(QDate(request.yearFrom, 1, 1));
    const qint64 last = DaySerial::fromDate(QDate(request.yearTo, 12, 31));
    if (last < first)
        return {};
    ProgressReport report(first, last, progress);
    QHash<qint64, qint64> firstEntryOfDay;
    const ColumnOpener opener(database.keyring(), request.userId);
    Examiner examiner(folded(request.text), request.workers, opener);
    database.forEachStreamedRow(Statements::searchSpanStored(first, last, request.userId),
                                [&](const StreamedRow& row) {
                                    const qint64 entryId = row.integerAt(IdColumn);
                                    const qint64 daySerial = row.integerAt(DateColumn);
                                    auto known = firstEntryOfDay.find(daySerial);
                                    if (known == firstEntryOfDay.end())
                                        firstEntryOfDay.insert(daySerial, entryId);
                                    else
                                        *known = std::min(*known, entryId);
                                    report.reachDay(daySerial);
                                    examiner.add(row);
                                });
    Outcome outcome = merge(examiner.finish(), firstEntryOfDay);
    // A search that went through every day leaves the bar at the share before the last one.
    report.reachDay(last);
    return outcome;
}

} // namespace TextSearch
