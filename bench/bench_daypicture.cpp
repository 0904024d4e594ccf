#include "BenchApplication.h"
#include "common/Jpeg.h"
#include "diary/DayPicture.h"
#include "diary/DayPicturePanel.h"
#include "storage/DiaryDatabase.h"
#include "storage/Session.h"
#include "widgets/Seam.h"

#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDate kPictureDay(2024, 7, 14);

// A 6000 x 4000 "photograph": sky and ground gradients, shapes, and sensor-like noise,
// so the encoder meets the detail a camera file has. Made once, saved as a camera would.
const QString& photographFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        quint32 noise = 12345;
        for (int y = 0; y < photo.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
            const bool sky = y < 1800;
            for (int x = 0; x < photo.width(); ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = int(noise >> 28) - 8;
                const int r = sky ? 90 + y / 30 : 70 + (x / 7 + y / 5) % 60;
                const int g = sky ? 140 + y / 40 : 110 + (x * y / 4000) % 50;
                const int b = sky ? 230 - y / 60 : 40 + (x / 13) % 30;
                row[x] = qRgb(std::clamp(r + grain, 0, 255), std::clamp(g + grain, 0, 255),
                              std::clamp(b + grain, 0, 255));
            }
        }
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            painter.setBrush(QColor::fromHsv(i * 9, 160, 200));
            painter.drawEllipse(QPoint(150 * i, 1800 + 40 * (i % 7)), 200 + 10 * i, 120 + 5 * i);
        }
        painter.end();
        const QString file = folder.filePath(QStringLiteral("DSC_0001.jpg"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(Jpeg::encode(photo, 92));
        return file;
    }();
    return path;
}

// A panel on a fresh database in a temporary data folder, logged in as user 1.
struct PanelFixture
{
    PanelFixture()
    {
        BenchApplication::ensure();
        session.setUser(1);
        database = DiaryDatabase::open(folder.filePath(QStringLiteral("diary.db")));
        panel = std::make_unique<DayPicturePanel>(*database, session, folder.path() + QStringLiteral("/"),
                                                  nullptr);
        panel->LoadDayPicture(kPictureDay);
    }

    void addPhotograph()
    {
        Seam::answerNext([](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(photographFile());
            dialog.accept();
        });
        panel->btnAddPicOfDayClick();
    }

    QTemporaryDir folder;
    Session session;
    std::unique_ptr<DiaryDatabase> database;
    std::unique_ptr<DayPicturePanel> panel;
};

// Decoding the camera file and encoding it again at quality 90, without the database.
void BM_ReencodePhotograph(benchmark::State& state)
{
    BenchApplication::ensure();
    const QString file = photographFile();
    QByteArray stored;
    for (auto _ : state)
        stored = DayPicture::StoredJpegOf(file);
    state.counters["camera_MB"] = double(QFile(file).size()) / 1e6;
    state.counters["stored_MB"] = double(stored.size()) / 1e6;
}
BENCHMARK(BM_ReencodePhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole add command from the chosen file on: decode, encode, store the row (an update
// after the first round, as when a day's picture is replaced) and show it in its box.
void BM_AddPhotograph(benchmark::State& state)
{
    const QString file = photographFile();
    PanelFixture fixture;
    for (auto _ : state)
        fixture.addPhotograph();
    if (fixture.panel->pictureId() == 0)
        state.SkipWithError("the photograph was not added");
    Seam::clearLog();
}
BENCHMARK(BM_AddPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

// Showing the day's photograph: the query, then decoding at 1/8 scale into 145 x 80.
void BM_LoadPhotographOfDay(benchmark::State& state)
{
    const QString file = photographFile();
    PanelFixture fixture;
    fixture.addPhotograph();
    Seam::clearLog();
    for (auto _ : state)
        fixture.panel->LoadDayPicture(kPictureDay);
    if (fixture.panel->shownPicture().isNull())
        state.SkipWithError("the photograph was not shown");
}
BENCHMARK(BM_LoadPhotographOfDay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
