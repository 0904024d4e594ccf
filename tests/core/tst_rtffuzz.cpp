// Replays the fuzz target on inputs mutated from the fixtures with a fixed seed, so that every run
// of the suite reads the same few thousand broken documents.
#include "../../fuzz/RtfFuzzTarget.h"
#include "support/RtfMutations.h"
#include "support/TestData.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr int Runs = 2000;

} // namespace

class TestRtfFuzz : public QObject
{
    Q_OBJECT

private slots:
    void mutatedFixturesAreReadSafely();
};

void TestRtfFuzz::mutatedFixturesAreReadSafely()
{
    const QList<QByteArray> seeds = rtfFixtures();
    QVERIFY(!seeds.isEmpty());
    // Broken pictures make Qt's image readers warn thousands of times; only a crash matters here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QRandomGenerator random(20240601);
    for (int run = 0; run < Runs; ++run)
        fuzzRtfOnce(mutateRtf(seeds[random.bounded(int(seeds.size()))], random));
    qInstallMessageHandler(previous);
}

QTEST_GUILESS_MAIN(TestRtfFuzz)
#include "tst_rtffuzz.moc"
