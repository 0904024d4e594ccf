#include "BenchApplication.h"
#include "BenchChecks.h"
#include "DiaryGenerator.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/DaySerial.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/IconSets.h"
#include "spelling/Spelling.h"
#include "spelling/SpellingMarker.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

const QDate kSpelledDay(2024, 3, 17);
constexpr int kBodyBytes = 200 * 1024;

// About 200 KB of prose with thousands of different words, a fifth of them misspelt: every
// different word costs the checker one look-up, so a text of a few words would hide it.
QByteArray variedBody()
{
    static const char* const common[] = {"the",    "morning", "walked",  "garden", "letter", "quiet",
                                         "river",  "friends", "supper",  "rain",   "train",  "book",
                                         "before", "after",   "because", "little", "house",  "weather"};
    QRandomGenerator random(17);
    const auto madeUpWord = [&random] {
        QByteArray word;
        const int length = 4 + int(random.bounded(7));
        for (int letter = 0; letter < length; ++letter)
            word += char('a' + random.bounded(26));
        return word;
    };
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (rtf.size() < kBodyBytes) {
        for (int word = 0; word < 14; ++word)
            rtf += (random.bounded(5) == 0 ? madeUpWord()
                                           : QByteArray(common[random.bounded(int(std::size(common)))])) +
                   ' ';
        rtf += "\\par\r\n";
    }
    return rtf + "}";
}

const QString& spelledDiary()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("spelled-body.db"), [](DiaryDatabase& database) {
            const qint64 day = DaySerial::fromDate(kSpelledDay);
            database.runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=") +
                                       QString::number(day),
                                   {BoundValue::storedText(Scrambler::scramble(variedBody()))});
        });
    return path;
}

// The Diary page on screen with the spelling check in English, showing the large day.
struct SpelledDay
{
    SpelledDay()
    {
        BenchApplication::ensure();
        session.setUser(1);
        database = DiaryDatabase::open(spelledDiary());
        page = std::make_unique<DiaryPage>(*database, session, iconSets, QString(), nullptr);
        page->editor().setWeekDayNames([] { return QStringList(7, QStringLiteral("Day")); });
        page->resize(650, 560);
        page->show();
        page->calendarBar()->calendar()->SetDate(kSpelledDay);
        freshDictionary();
        page->editor().LoadDay();
        waitForMarks();
    }

    // The dictionary opened anew: no word answered yet, as after a login.
    void freshDictionary() { page->spelling()->setAccount(1); }

    SpellingMarker* marker() const { return page->dayText()->document()->findChild<SpellingMarker*>(); }

    void waitForMarks()
    {
        QCoreApplication::processEvents();
        while (marker() && marker()->isPending())
            QCoreApplication::processEvents();
    }

    bool broken(benchmark::State& state) const
    {
        return BenchChecks::dialogAppeared(state) ||
               BenchChecks::broken(state, page->spelling()->isActive(), "no English dictionary installed") ||
               BenchChecks::broken(state, !page->editor().unsaved(), "the day shown is unsaved");
    }

    IconSets iconSets;
    Session session;
    std::unique_ptr<DiaryDatabase> database;
    std::unique_ptr<DiaryPage> page;
};

// The load as the user sees it: the day shown, with the check still to come.
void BM_LoadDaySpellingCold(benchmark::State& state)
{
    SpelledDay diary;
    for (auto _ : state) {
        state.PauseTiming();
        diary.freshDictionary();
        state.ResumeTiming();
        diary.page->editor().LoadDay();
        QCoreApplication::processEvents();
        state.PauseTiming();
        diary.waitForMarks();
        state.ResumeTiming();
        if (diary.broken(state))
            break;
    }
    state.counters["bodyChars"] = double(diary.page->dayText()->document()->characterCount());
}
BENCHMARK(BM_LoadDaySpellingCold)->Unit(benchmark::kMillisecond);

// From the load until every word on screen (and a screen above and below) is checked and
// marked, with a dictionary that answered none of them yet; the longest turn of the event loop
// in between is what the user may feel. The rest of the day is marked as it scrolls into view.
void BM_MarkShownTextAfterLoadCold(benchmark::State& state)
{
    SpelledDay diary;
    qint64 longestTurn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        diary.freshDictionary();
        diary.page->editor().LoadDay();
        QCoreApplication::processEvents(); // the day is shown
        state.ResumeTiming();
        QElapsedTimer turn;
        while (diary.marker() && diary.marker()->isPending()) {
            turn.start();
            QCoreApplication::processEvents();
            longestTurn = std::max(longestTurn, turn.nsecsElapsed());
        }
        if (diary.broken(state))
            break;
    }
    state.counters["longestTurnMs"] = double(longestTurn) / 1e6;
}
BENCHMARK(BM_MarkShownTextAfterLoadCold)->Unit(benchmark::kMillisecond);

// One typed letter at the end of a long paragraph of the large day, with its repaint. Each
// letter makes a word the checker has not seen.
void BM_TypeKeySpelling(benchmark::State& state)
{
    SpelledDay diary;
    QTextEdit* body = diary.page->dayText();
    body->setFocus();
    QTextCursor cursor(body->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfBlock);
    body->setTextCursor(cursor);
    int typed = 0;
    for (auto _ : state) {
        const QChar letter(QLatin1Char(char('a' + typed++ % 26)));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, letter);
        QApplication::sendEvent(body, &press);
        QCoreApplication::processEvents();
        if (BenchChecks::dialogAppeared(state))
            break;
    }
}
BENCHMARK(BM_TypeKeySpelling)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
