/*
 * Times the RTF code on entries built here and by the generator: plain text from a typical 3 KB
 * entry, the search path's one-pass reader against the parser, reading a 200 KB entry with a
 * picture and a 200 KB generated body into a QTextDocument, and writing such documents back out.
 * Inputs are built once through statics, or before the loop, so only the conversion is measured.
 * Read benchmarks report bytes processed, giving a throughput.
 */
#include "DiaryGenerator.h"
#include "rtf/Rtf.h"
#include "rtf/RtfPictures.h"
#include "rtf/RtfPlainText.h"
#include "rtf/RtfPlainTextSink.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// A day body as the rich-edit control writes it: a few paragraphs with formatting and umlauts.
QByteArray paragraphs(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i) {
        body += "\\pard\\f0\\fs20 Heute war ein \\b sch\\'f6ner\\b0  Tag am See, wir sind \\i lange\\i0  "
                "gewandert und haben \\cf1 gegessen\\cf0 . Das Wetter: \\'e4hnlich wie gestern, "
                "etwa 20\\'b0C \\u8211? sp\\'e4ter Regen.\\par\r\n";
    }
    return body;
}

QByteArray entry(int paragraphCount, const QByteArray& extra = {})
{
    // The header declares code page 1252, fonts f0 and f1, and a colour table whose first entry is
    // empty, so \cf1 selects the red entry. extra comes after the paragraphs, before the closing
    // brace.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
           "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1" +
           paragraphs(paragraphCount) + extra + "}\r\n";
}

const QByteArray& typicalEntry()
{
    // 13 paragraphs of about 230 bytes each plus the header.
    static const QByteArray rtf = entry(13); // about 3 KB
    return rtf;
}

const QByteArray& largeEntry()
{
    static const QByteArray rtf = [] {
        // A 120 by 100 gradient, so the picture data is not uniform. It is hex-encoded as a DIB,
        // at two hex digits per byte.
        QImage image(120, 100, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) % 256));
        // 1800 and 1500 twips are the 120 and 100 pixels at 15 twips each.
        QByteArray picture = "{\\pict\\dibitmap0\\picwgoal1800\\pichgoal1500 ";
        RtfPictures::appendHex(picture, RtfPictures::dibOf(image));
        picture += "}\\par\r\n";
        return entry(610, picture); // about 200 KB with the picture
    }();
    return rtf;
}

void BM_RtfPlainTextTypicalEntry(benchmark::State& state)
{
    const QByteArray& rtf = typicalEntry();
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::plainText(rtf));
    // Total bytes read over all rounds, giving bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_RtfPlainTextTypicalEntry);

// The text search reads each body of the span: through the one-pass reader into a reused buffer
// (0) or through the parser (1), on the generated 3 KB body.
void BM_RtfPlainTextSearchBody(benchmark::State& state)
{
    const QByteArray rtf = DiaryGenerator::rtfBody(45000, 3000);
    QString text;
    for (auto _ : state) {
        // Arg 0 takes the one-pass reader into text, which keeps its buffer between rounds. Arg 1
        // builds a new sink each round and copies its result.
        if (state.range(0) == 0) {
            Rtf::plainTextInto(rtf, text, Rtf::Letters::AsciiLowered);
        } else {
            RtfPlainTextSink sink;
            parseRtf(rtf, sink);
            text = sink.result();
        }
        benchmark::DoNotOptimize(text.size());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfPlainTextSearchBody)->Arg(0)->Arg(1);

void BM_RtfReadLargeEntry(benchmark::State& state)
{
    const QByteArray& rtf = largeEntry();
    for (auto _ : state) {
        // A new document each round, so every read starts empty.
        QTextDocument doc;
        Rtf::read(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_RtfReadLargeEntry)->Unit(benchmark::kMillisecond);

// The large day of the diary benchmarks: 200 KB of short bold and italic runs.
void BM_RtfReadDiaryBody(benchmark::State& state)
{
    const QByteArray rtf = DiaryGenerator::rtfBody(0, 200 * 1024);
    for (auto _ : state) {
        QTextDocument doc;
        Rtf::read(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
}
BENCHMARK(BM_RtfReadDiaryBody)->Unit(benchmark::kMillisecond);

void BM_RtfWriteLargeEntry(benchmark::State& state)
{
    // The document is read once before the loop, so only writing is timed.
    QTextDocument doc;
    Rtf::read(largeEntry(), doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::write(doc));
}
BENCHMARK(BM_RtfWriteLargeEntry)->Unit(benchmark::kMillisecond);

void BM_RtfWriteDiaryBody(benchmark::State& state)
{
    QTextDocument doc;
    // The same generated 200 KB body as the read benchmark, read once so that only writing is
    // timed.
    Rtf::read(DiaryGenerator::rtfBody(0, 200 * 1024), doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::write(doc));
}
BENCHMARK(BM_RtfWriteDiaryBody)->Unit(benchmark::kMillisecond);

} // namespace
