// Replays the fuzz target on inputs mutated from the fixtures with a fixed seed, so that every run
// of the suite reads the same few thousand broken documents.
#include "../../fuzz/RtfFuzzTarget.h"
#include "support/TestData.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr int Runs = 2000;

const char* const tokens[] = {"{",
                              "}",
                              "\\",
                              "\\'",
                              "\\'8",
                              "\\bin",
                              "\\bin9999999 ",
                              "\\u-5",
                              "\\u70000 ",
                              "\\uc9 ",
                              "\\*",
                              "\\pict",
                              "\\object",
                              "\\field",
                              "\\fldrslt",
                              "\\fldinst",
                              "\\par",
                              "\\cell",
                              "\\row",
                              "\\trowd",
                              "\\cellx-5",
                              "\\intbl",
                              "\\pn",
                              "\\ls99",
                              "\\ilvl77",
                              "\\f999999",
                              "\\fs-4",
                              "\\cf77 ",
                              "\\plain",
                              "\\pard",
                              "\\wmetafile8 ",
                              "\\dibitmap0 ",
                              "\\pngblip ",
                              "\\picscalex99999999",
                              "\\shppict",
                              "\\nonshppict",
                              "\\fonttbl",
                              "\\colortbl",
                              "\\listtable",
                              "\\stylesheet"};

QByteArray mutate(QByteArray data, QRandomGenerator& random)
{
    const int steps = 1 + random.bounded(8);
    for (int step = 0; step < steps; ++step) {
        const int at = data.isEmpty() ? 0 : random.bounded(int(data.size()));
        switch (random.bounded(5)) {
        case 0:
            if (!data.isEmpty())
                data[at] = char(data[at] ^ (1 << random.bounded(8)));
            break;
        case 1:
            data.truncate(at);
            break;
        case 2:
            data.remove(at, random.bounded(64));
            break;
        case 3:
            data.insert(at, tokens[random.bounded(int(std::size(tokens)))]);
            break;
        default:
            data.insert(at, data.mid(random.bounded(int(data.size()) + 1), random.bounded(256)));
            break;
        }
    }
    return data;
}

} // namespace

class TestRtfFuzz : public QObject
{
    Q_OBJECT

private slots:
    void mutatedFixturesAreReadSafely();
};

void TestRtfFuzz::mutatedFixturesAreReadSafely()
{
    QList<QByteArray> seeds;
    const QDir dir(QStringLiteral(KELVANA_TEST_DATA "/rtf"));
    for (const QString& name : dir.entryList({QStringLiteral("*.rtf")}))
        seeds.append(testData(QStringLiteral("rtf/") + name));
    QVERIFY(!seeds.isEmpty());
    // Broken pictures make Qt's image readers warn thousands of times; only a crash matters here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QRandomGenerator random(20240601);
    for (int run = 0; run < Runs; ++run)
        fuzzRtfOnce(mutate(seeds[random.bounded(int(seeds.size()))], random));
    qInstallMessageHandler(previous);
}

QTEST_GUILESS_MAIN(TestRtfFuzz)
#include "tst_rtffuzz.moc"
