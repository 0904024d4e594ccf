#include "BenchApplication.h"
#include "calendar/TNewCal.h"
#include "common/ColorValue.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// A month in which every day holds an entry with a day colour of its own, looked up from
// memory as the diary page does.
void BM_PaintMarkedMonth(benchmark::State& state)
{
    BenchApplication::ensure();
    TNewCal calendar;
    calendar.resize(260, 180);
    calendar.SetShowWeekNumber(true);
    calendar.SetStartOfWeek(1);
    calendar.SetDate(QDate(2024, 3, 15));
    QList<qint32> dayColors;
    for (int day = 1; day <= 31; ++day)
        dayColors << ColorValue::fromColor(QColor::fromHsv(day * 11, 60, 255));
    calendar.SetOnShowDate([&dayColors](TNewCal&, int day, TDayAttribs& looks) {
        looks.FontStyle = fsBold;
        looks.BackColor = dayColors.at(day - 1);
    });
    QImage image(calendar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        calendar.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintMarkedMonth)->Unit(benchmark::kMicrosecond);

} // namespace
