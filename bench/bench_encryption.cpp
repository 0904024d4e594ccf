/*
 * Runs the storage, list and page benchmarks on an encrypted copy of the 3 KB-entry century.
 * encryptedCentury makes that copy once: it writes a 200 KB body on LargeDay, sets user1's
 * password and only then encrypts, so the large body is in place before encryption runs. The
 * reading benchmarks open the copy through openUnlocked, which stops the program unless the
 * password unlocks the entries. BM_EncryptCentury instead converts a fresh plain copy in each
 * round.
 */
#include "BenchApplication.h"
#include "BenchChecks.h"
#include "DiaryGenerator.h"

#include "accounts/Accounts.h"
#include "accounts/PasswordHash.h"
#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/DaySerial.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "ratings/IconSets.h"
#include "reports/ListGrid.h"
#include "reports/ListPage.h"
#include "search/TextSearch.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

// The same work as the search, list, day and login benchmarks of the other files, on an account
// whose entries are encrypted: the difference is what the encryption costs.
namespace {

const QString Password = QStringLiteral("bench password");
// The generator's only default user is "user1"; this file treats its id as 1 in every account
// call.
constexpr qint64 Owner = 1;
const QDate LargeDay(2024, 3, 15);
constexpr int LargeBodyBytes = 200 * 1024;

// The first account of a plain diary gets the password, a 200 KB body on LargeDay, and then its
// encryption turned on.
void encryptFirstAccount(DiaryDatabase& database)
{
    const qint64 day = DaySerial::fromDate(LargeDay);
    // Replaces that day's 3 KB body, scrambled the same way the generator stores bodies.
    database.runWithValues(
        QStringLiteral("UPDATE t_diary SET content=? WHERE date=") + QString::number(day),
        {BoundValue::storedText(Scrambler::scramble(DiaryGenerator::rtfBody(day, LargeBodyBytes)))});
    Accounts accounts(database);
    // The password set here is the one encrypt and every later unlock are given.
    accounts.updateUser(Owner, QStringLiteral("user1"), Password, QString());
    accounts.encrypt(Owner, Password, {});
}

// A century of daily 3 KB entries, as the search benchmark reads them, with the account encrypted.
const QString& encryptedCentury()
{
    static const QString path = [] {
        const QString plain = DiaryGenerator::centuryOf3kEntries();
        // Named after the plain diary's path, so it sits in the same temporary folder and is
        // removed with it.
        const QString file = plain + QStringLiteral(".encrypted.db");
        // QFile::copy does not overwrite an existing file.
        QFile::remove(file);
        if (!QFile::copy(plain, file))
            qFatal("Cannot copy the benchmark diary to %s", qPrintable(file));
        // The opened database is a temporary and is closed at the end of this statement, before
        // the path is returned.
        encryptFirstAccount(*DiaryDatabase::open(file));
        return file;
    }();
    return path;
}

std::unique_ptr<DiaryDatabase> openUnlocked()
{
    auto database = DiaryDatabase::open(encryptedCentury());
    if (!Accounts(*database).unlockEntries(Owner, Password))
        qFatal("The benchmark account's key does not open");
    return database;
}

// The login's work: the password's hash checked, then the data key unwrapped with Argon2id.
void BM_LoginEncrypted(benchmark::State& state)
{
    auto database = DiaryDatabase::open(encryptedCentury());
    Accounts accounts(*database);
    for (auto _ : state) {
        const std::optional<Accounts::Login> user = accounts.findUser(QStringLiteral("user1"));
        // The && chain stops at the first failure, so a wrong hash skips the unlock; every round
        // repeats all three steps.
        const bool accepted = user && PasswordHash::matches(Password, user->storedPassword) &&
                              accounts.unlockEntries(user->id, Password);
        if (BenchChecks::broken(state, accepted, "the password does not open the account"))
            break;
    }
}
// Wall-clock time is reported rather than the main thread's CPU time.
BENCHMARK(BM_LoginEncrypted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncryptedSearch100Years(benchmark::State& state)
{
    auto database = openUnlocked();
    TextSearch::Request request;
    request.userId = Owner;
    request.yearTo = 2025;
    // Matches the generated span: 1926 for 100 years, 2023 for the quick run's 3.
    request.yearFrom = request.yearTo - DiaryGenerator::yearsOfDiary() + 1;
    // Neither word is in the generator's word list, so nothing matches and the cost is reading
    // every entry.
    request.text = QStringLiteral("zebra crossing");
    // The benchmark runs once with 0 and once with 2 as the worker count.
    request.workers = int(state.range(0));
    for (auto _ : state) {
        const TextSearch::Outcome outcome = TextSearch::run(*database, request, {});
        // A non-empty list means some day's content could not be read with the unlocked key.
        if (BenchChecks::broken(state, outcome.unreadableDays.isEmpty(), "a day could not be read"))
            break;
        // Using the result keeps the compiler from dropping the search.
        benchmark::DoNotOptimize(outcome.lines.size());
    }
}
BENCHMARK(BM_EncryptedSearch100Years)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncryptedPeriodListOneYear(benchmark::State& state)
{
    BenchApplication::ensure();
    Session session;
    session.setUser(Owner);
    IconSets iconSets;
    QTemporaryDir folder;
    auto database = openUnlocked();
    ListPage page(*database, session, iconSets, folder.path() + QLatin1Char('/'), nullptr);
    // The list spans all 366 days of the leap year 2024.
    page.calStart()->SetDate(QDate(2024, 1, 1));
    page.calEnd()->SetDate(QDate(2024, 12, 31));
    for (auto _ : state) {
        page.brnGenerateListClick();
        if (BenchChecks::dialogAppeared(state))
            break;
        benchmark::DoNotOptimize(page.grid()->rowCount());
    }
}
BENCHMARK(BM_EncryptedPeriodListOneYear)->Unit(benchmark::kMillisecond);

void BM_EncryptedLoadDayLargeBody(benchmark::State& state)
{
    BenchApplication::ensure();
    Session session;
    session.setUser(Owner);
    IconSets iconSets;
    auto database = openUnlocked();
    DiaryPage page(*database, session, iconSets, QString(), nullptr);
    page.resize(650, 560);
    page.show();
    // The day is chosen and loaded once before timing, so the first load and its pending events
    // are not measured.
    page.calendarBar()->calendar()->SetDate(LargeDay);
    page.editor().LoadDay();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.editor().LoadDay();
        QCoreApplication::processEvents();
        // An unreadable body would time a failure path instead of decrypting and showing 200 KB.
        if (BenchChecks::dialogAppeared(state) ||
            BenchChecks::broken(state, page.editor().state().unreadableContent.isEmpty(),
                                "the day is unreadable"))
            break;
    }
    state.counters["bodyChars"] = double(page.dayText()->document()->characterCount());
}
BENCHMARK(BM_EncryptedLoadDayLargeBody)->Unit(benchmark::kMillisecond);

// Turning encryption on for the century of daily 3 KB entries: every row sealed in one transaction.
void BM_EncryptCentury(benchmark::State& state)
{
    const QString plain = DiaryGenerator::centuryOf3kEntries();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("converted.db"));
    int steps = 0;
    for (auto _ : state) {
        // Copying and opening are untimed; each round starts again from the plain file, so every
        // timed encrypt converts the same data.
        state.PauseTiming();
        QFile::remove(file);
        QFile::copy(plain, file);
        auto database = DiaryDatabase::open(file);
        state.ResumeTiming();
        // Reset per round so the counter reports the callbacks of one conversion.
        steps = 0;
        Accounts(*database).encrypt(Owner, Password, [&steps](int) { ++steps; });
    }
    state.counters["progressSteps"] = steps;
}
// A single iteration: one conversion of the century per run.
BENCHMARK(BM_EncryptCentury)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
