#include "BenchApplication.h"
#include "BenchChecks.h"
#include "DiaryGenerator.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/DaySerial.h"
#include "common/MessageText.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/EditorCommands.h"
#include "ratings/IconSets.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"
#include "widgets/Seam.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

// The day whose body is large: about 200 KB of RTF with bold, italic and colour.
const QDate kLargeDay(2024, 3, 15);
constexpr int kLargeBodyBytes = 200 * 1024;

// The 100-year diary with one day of a 200 KB body, made on first use.
const QString& largeBodyDiary()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("large-body.db"), [](DiaryDatabase& database) {
            const qint64 day = DaySerial::fromDate(kLargeDay);
            const QByteArray body = Scrambler::scramble(DiaryGenerator::rtfBody(day, kLargeBodyBytes));
            database.runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=") +
                                       QString::number(day),
                                   {BoundValue::storedText(body)});
        });
    return path;
}

// The day whose body is one word of 1 MB, as a pasted line of data may be.
const QDate kLongWordDay(2024, 3, 16);
constexpr int kLongWordBytes = 1024 * 1024;

const QString& largeBodyDiaryWithLongWord()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("long-word.db"), [](DiaryDatabase& database) {
            const qint64 day = DaySerial::fromDate(kLongWordDay);
            const QByteArray rtf = "{\\rtf1\\ansi " + QByteArray(kLongWordBytes, 'w') + "}";
            database.runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=") +
                                       QString::number(day),
                                   {BoundValue::storedText(Scrambler::scramble(rtf))});
        });
    return path;
}

// Bodies of 4.5 MB that are one large table: many short rows, or one row of many cells.
constexpr int kTableBodyBytes = 4500 * 1000;
const QDate kManyRowsDay(2024, 3, 17);
const QDate kManyCellsDay(2024, 3, 18);

bool quickRun()
{
    return qEnvironmentVariableIsSet("KELVANA_BENCH_QUICK");
}

// 100,000 rows of two cells (2,000 in the quick run), about 45 bytes a row.
QByteArray manyRowsTable()
{
    const int rows = quickRun() ? 2000 : 100000;
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    rtf.reserve(kTableBodyBytes + 1024);
    for (int row = 0; row < rows; ++row)
        rtf += "\\trowd\\cellx1500\\cellx3000\\intbl " + QByteArray::number(row) + "\\cell t " +
               QByteArray::number(row % 97) + "\\cell\\row\r\n";
    return rtf + "}";
}

// One row of 20,000 cells (400 in the quick run) holding 4.5 MB of text.
QByteArray manyCellsRow()
{
    const int cells = quickRun() ? 400 : 20000;
    const QByteArray text(kTableBodyBytes / 20000 - 12, 'w');
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\trowd";
    for (int cell = 0; cell < cells; ++cell)
        rtf += "\\cellx" + QByteArray::number(100 * (cell + 1));
    rtf += "\r\n\\intbl ";
    for (int cell = 0; cell < cells; ++cell)
        rtf += text + QByteArray::number(cell) + "\\cell ";
    return rtf + "\\row\r\n}";
}

const QString& tableDiary()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("large-tables.db"), [](DiaryDatabase& database) {
            for (const auto& [date, rtf] :
                 {std::pair{kManyRowsDay, manyRowsTable()}, std::pair{kManyCellsDay, manyCellsRow()}}) {
                database.runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=") +
                                           QString::number(DaySerial::fromDate(date)),
                                       {BoundValue::storedText(Scrambler::scramble(rtf))});
            }
        });
    return path;
}

// The Diary page on screen at its designed size, showing the large day.
struct LargeDay
{
    explicit LargeDay(const QString& diary = largeBodyDiary(), const QDate& day = kLargeDay)
    {
        BenchApplication::ensure();
        session.setUser(1);
        database = DiaryDatabase::open(diary);
        page = std::make_unique<DiaryPage>(*database, session, iconSets, QString(), nullptr);
        page->editor().setWeekDayNames([] {
            return QStringList{QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                               QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                               QStringLiteral("Thursday"), QStringLiteral("Friday"),
                               QStringLiteral("Saturday")};
        });
        page->resize(650, 560);
        page->show();
        page->calendarBar()->calendar()->SetDate(day);
        page->editor().LoadDay();
        QCoreApplication::processEvents();
    }

    // After each round: no question was asked and the day shown is not "not saved", or the
    // benchmark would measure a path that users never take.
    bool broken(benchmark::State& state) const
    {
        return BenchChecks::dialogAppeared(state) ||
               BenchChecks::broken(state, !page->editor().unsaved(), "the day shown is unsaved");
    }

    // The benchmarks of the large day share its diary: one that saved another text there would
    // make the next ones measure a small day.
    bool lacksLargeBody(benchmark::State& state) const
    {
        return BenchChecks::broken(state, page->dayText()->document()->characterCount() > 10000,
                                   "the large day's body is not shown");
    }

    IconSets iconSets;
    Session session;
    std::unique_ptr<DiaryDatabase> database;
    std::unique_ptr<DiaryPage> page;
};

void BM_LoadDayLargeBody(benchmark::State& state)
{
    LargeDay diary;
    for (auto _ : state) {
        diary.page->editor().LoadDay();
        QCoreApplication::processEvents();
        if (diary.broken(state))
            break;
    }
    state.counters["bodyChars"] = double(diary.page->dayText()->document()->characterCount());
}
BENCHMARK(BM_LoadDayLargeBody)->Unit(benchmark::kMillisecond);

// A body of one word without breaks: laid out at the width of the page.
void BM_LoadDayOneLongWord(benchmark::State& state)
{
    LargeDay diary(largeBodyDiaryWithLongWord(), kLongWordDay);
    for (auto _ : state) {
        diary.page->editor().LoadDay();
        QCoreApplication::processEvents();
        if (diary.broken(state))
            break;
    }
    state.counters["bodyChars"] = double(diary.page->dayText()->document()->characterCount());
}
BENCHMARK(BM_LoadDayOneLongWord)->Unit(benchmark::kMillisecond)->Iterations(3);

// Showing a day whose body is one large table, laid out and painted.
// A table too large to edit is shown as text, and the day says so each time it is shown
// (the full run; the quick run's tables are small enough to stay tables). That notice is
// answered; any other dialog still fails the benchmark.
bool otherDialogAnswered = false;

void answerTableAsTextNotice()
{
    Seam::answerNext([](QDialog& dialog) {
        const auto* text = dialog.findChild<QLabel*>(QStringLiteral("text"));
        otherDialogAnswered = !text || text->text() != Message(QStringLiteral("BodyTableAsText"));
        dialog.accept();
    });
}

// An answer no dialog took is dropped, so that it cannot answer a later dialog.
void dropUnusedAnswer()
{
    if (Seam::pendingAnswers() > 0)
        Seam::clearLog();
}

void BM_LoadDayTable(benchmark::State& state)
{
    const QDate day = state.range(0) == 0 ? kManyRowsDay : kManyCellsDay;
    // Shown twice on the way: when the calendar moves to the day, and by the page's load.
    answerTableAsTextNotice();
    answerTableAsTextNotice();
    LargeDay diary(tableDiary(), day);
    dropUnusedAnswer();
    for (auto _ : state) {
        answerTableAsTextNotice();
        diary.page->editor().LoadDay();
        QCoreApplication::processEvents();
        diary.page->dayText()->viewport()->repaint();
        if (diary.broken(state) ||
            BenchChecks::broken(state, !otherDialogAnswered, "a dialog other than the notice"))
            break;
        dropUnusedAnswer();
    }
    state.counters["bodyChars"] = double(diary.page->dayText()->document()->characterCount());
    state.counters["storedBytes"] = double(Rtf::write(*diary.page->dayText()->document()).size());
}
BENCHMARK(BM_LoadDayTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A screenshot of 1024 x 1024 pixels: window frames, text lines and a photograph-like area.
QImage screenshot(int seed)
{
    QImage shot(1024, 1024, QImage::Format_RGB32);
    shot.fill(QColor(240, 240, 240));
    QPainter painter(&shot);
    painter.fillRect(0, 0, 1024, 32, QColor(40, 60, 120 + seed * 20));
    for (int line = 0; line < 40; ++line)
        painter.drawText(
            40, 60 + line * 18,
            QStringLiteral("Line %1 of the window of screenshot %2, some text").arg(line).arg(seed));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x)
            shot.setPixel(600 + x, 700 + y,
                          qRgb((x * 3 + seed * 40) % 256, (y * 2 + x) % 256, (x ^ y) % 256));
    return shot;
}

// A diary of its own: the day saved with screenshots must not become the large day that the
// benchmarks after this one load, format and save.
const QString& screenshotDiary()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("screenshots.db"), [](DiaryDatabase&) {});
    return path;
}

// The Save command on a day into which four screenshots were pasted; the stored size with them.
void BM_SaveDayWithFourScreenshots(benchmark::State& state)
{
    LargeDay diary(screenshotDiary());
    QTextEdit* body = diary.page->dayText();
    qsizetype stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        body->clear();
        for (int i = 0; i < 4; ++i) {
            auto* data = new QMimeData;
            data->setImageData(screenshot(i));
            QGuiApplication::clipboard()->setMimeData(data);
            body->paste();
        }
        state.ResumeTiming();
        diary.page->editor().btnSaveClick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        stored = Rtf::write(*body->document()).size();
        state.ResumeTiming();
        if (diary.broken(state))
            break;
    }
    state.counters["storedBytes"] = double(stored);
}
BENCHMARK(BM_SaveDayWithFourScreenshots)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Save command: save, reload, month list and calendar marks.
void BM_SaveCommandLargeBody(benchmark::State& state)
{
    LargeDay diary;
    if (diary.lacksLargeBody(state))
        return;
    for (auto _ : state) {
        diary.page->editor().btnSaveClick();
        QCoreApplication::processEvents();
        if (diary.broken(state))
            break;
    }
}
BENCHMARK(BM_SaveCommandLargeBody)->Unit(benchmark::kMillisecond);

// The Bold command on the whole large body, with the page repainted; then its undo.
// Each iteration measures one of the two and puts the other back untimed.
void BM_BoldWholeLargeBody(benchmark::State& state)
{
    LargeDay diary;
    if (diary.lacksLargeBody(state))
        return;
    QTextEdit* body = diary.page->dayText();
    for (auto _ : state) {
        state.PauseTiming();
        body->selectAll(); // the undo leaves no selection
        state.ResumeTiming();
        diary.page->commands()->btnBoldClick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        diary.page->commands()->btnUndoClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (BenchChecks::dialogAppeared(state))
            break;
    }
    state.counters["bodyChars"] = double(body->document()->characterCount());
}
BENCHMARK(BM_BoldWholeLargeBody)->Unit(benchmark::kMillisecond);

void BM_UndoBoldWholeLargeBody(benchmark::State& state)
{
    LargeDay diary;
    if (diary.lacksLargeBody(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        diary.page->dayText()->selectAll();
        diary.page->commands()->btnBoldClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        diary.page->commands()->btnUndoClick();
        QCoreApplication::processEvents();
        if (BenchChecks::dialogAppeared(state))
            break;
    }
}
BENCHMARK(BM_UndoBoldWholeLargeBody)->Unit(benchmark::kMillisecond);

} // namespace
