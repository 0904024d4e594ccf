/*
 * Paints a diary chart into any QPainter area: a heading, a calendar grid with one row per month
 * of the reading's span and 31 day columns, a legend, month-by-month stacked bars and a list of
 * figures. All geometry comes from layoutFor(area). paint and the hit tests cellOf, dayAt and
 * longestEntryLink each recompute it, so for the same area they agree with what was drawn. m_shown
 * decides what a day shows: its own colour, or one rating as a colour, or as the icon set's
 * picture when m_pictures is set. Without a reading only the heading, legend and section titles
 * are drawn, and the hit tests return empty values.
 */
#include "insight/InsightChart.h"

#include "common/ColorValue.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "diary/IconSets.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// One column per possible day number; shorter months leave their trailing cells undrawn.
constexpr int DayColumns = 31;
constexpr qreal Margin = 10;
constexpr qreal HeadingHeight = 26;
constexpr qreal DayNumbersHeight = 14;
constexpr qreal LegendHeight = 22;
constexpr qreal Gap = 12;
// Scale of the month bars: a month with 31 written days fills the plot's full height.
constexpr int MostDaysOfAMonth = 31;

const QColor Ink(0, 0, 0);
const QColor Paper(255, 255, 255);
const QColor BlankLine(210, 210, 210);
// Grey for an entry without a picture or colour, in cells, bars and legend alike.
const QColor NoPicture(170, 170, 170);
const QColor LinkInk(0, 80, 160);

QFont fontOf(qreal pixels, bool bold = false)
{
    QFont font;
    // The size is rounded to whole pixels and never falls below 1, since a pixel size must be
    // positive: 0.4 would round to 0 and becomes 1.
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

QString filled(const QString& text, qint64 number)
{
    return FillPlaceholder(text, QString::number(number));
}

// "1 day", not "1 days": each language says its singular as a text of its own.
QString counted(const QString& plural, const QString& one, qint64 number)
{
    // With 1 the singular text is used as it is; with 5 the plural gets "5" in its placeholder.
    return number == 1 ? one : filled(plural, number);
}

} // namespace

QColor InsightChart::pictureColour(int picture)
{
    // Three colours that differ in lightness as well as hue, so that they stay apart with a
    // red-green colour blindness and in grey print.
    switch (picture) {
    case 1:
        return QColor(0x00, 0x72, 0xB2); // blue
    case 2:
        return QColor(0xF0, 0xE4, 0x42); // yellow
    case 3:
        return QColor(0xD5, 0x5E, 0x00); // vermilion
    // 0, a day without a picture, and any number outside 1 to 3 get the grey.
    default:
        return NoPicture;
    }
}

const Insight::Day* InsightChart::entryOn(const QDate& day) const
{
    if (!m_reading)
        return nullptr;
    const auto& days = m_reading->days;
    // Binary search, so m_reading->days must be sorted by ascending date. The returned pointer
    // points into that list and is valid only while the list is unchanged.
    const auto found =
        std::lower_bound(days.begin(), days.end(), day,
                         [](const Insight::Day& entry, const QDate& date) { return entry.date < date; });
    return found != days.end() && found->date == day ? &*found : nullptr;
}

InsightChart::Layout InsightChart::layoutFor(const QRectF& area) const
{
    Layout layout;
    const QRectF inner = area.adjusted(Margin, Margin, -Margin, -Margin);
    layout.heading = QRectF(inner.topLeft(), QSizeF(inner.width(), HeadingHeight));
    // The label width leaves room for the widest month name plus a four-digit year, which
    // paintGrid adds when the span crosses a year. The extra 6 is the gap before the grid.
    const QFontMetricsF labels(fontOf(12));
    for (const QString& name : m_texts.monthNames)
        layout.labelWidth =
            std::max(layout.labelWidth, labels.horizontalAdvance(name + QStringLiteral(" 0000")));
    layout.labelWidth += 6;
    // A reading gets at least one row; with no reading, twelve rows are planned so the lower
    // panels keep a steady place.
    const int rows = m_reading ? std::max(1, m_reading->span.monthCount()) : 12;
    const qreal gridTop = layout.heading.bottom() + DayNumbersHeight;
    const qreal byWidth = (inner.width() - layout.labelWidth) / DayColumns;
    const qreal byHeight = inner.height() * 0.5 / rows;
    // Cells are square and sized by the tighter limit, never below 4. The grid may take at most
    // half the inner height. Example: a 780 by 580 inner area with 100 for labels and 12 months
    // gives 680/31 ≈ 21.9 by width and 580·0.5/12 ≈ 24.2 by height, so cells are 21.9.
    layout.cell = std::max<qreal>(4, std::min(byWidth, byHeight));
    layout.gridOrigin = QPointF(inner.left() + layout.labelWidth, gridTop);
    const qreal gridBottom = gridTop + rows * layout.cell;
    layout.legend = QRectF(inner.left(), gridBottom + 4, inner.width(), LegendHeight);
    const qreal lowerTop = layout.legend.bottom() + Gap;
    // The bars and figures share what is left below the legend, at least 40 high even if that runs
    // past the area.
    const QRectF lower(inner.left(), lowerTop, inner.width(), std::max<qreal>(40, inner.bottom() - lowerTop));
    // The bars get 46% of the width; the figures get the rest after a gap of 24.
    layout.bars = QRectF(lower.left(), lower.top(), lower.width() * 0.46, lower.height());
    layout.figures = QRectF(layout.bars.right() + Gap * 2, lower.top(),
                            lower.right() - layout.bars.right() - Gap * 2, lower.height());
    return layout;
}

// Uses the same arithmetic as paintGrid on the same layout, so the rectangle matches the painted
// cell. A day outside the span (monthRow below 0) gives an empty rectangle.
QRectF InsightChart::cellOf(const QDate& day, const QRectF& area) const
{
    if (!m_reading)
        return {};
    const int row = m_reading->span.monthRow(day);
    if (row < 0)
        return {};
    const Layout layout = layoutFor(area);
    return QRectF(layout.gridOrigin.x() + (day.day() - 1) * layout.cell,
                  layout.gridOrigin.y() + row * layout.cell, layout.cell, layout.cell);
}

QDate InsightChart::dayAt(const QPointF& point, const QRectF& area) const
{
    if (!m_reading)
        return {};
    const Layout layout = layoutFor(area);
    const QPointF offset = point - layout.gridOrigin;
    if (offset.x() < 0 || offset.y() < 0)
        return {};
    // Truncation picks the cell: an offset of 3.5 cells gives column 3, which is day 4.
    const int column = int(offset.x() / layout.cell);
    const int row = int(offset.y() / layout.cell);
    if (column >= DayColumns || row >= m_reading->span.monthCount())
        return {};
    const QDate month = m_reading->span.monthStart(row);
    // Columns past the month's end, such as 30 in February, hold no day.
    if (column >= month.daysInMonth())
        return {};
    return QDate(month.year(), month.month(), column + 1);
}

void InsightChart::paint(QPainter& painter, const QRectF& area) const
{
    painter.save();
    // save and restore keep the caller's painter state, and the whole chart is drawn without
    // antialiasing in between.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Paper);
    const Layout layout = layoutFor(area);
    painter.setPen(Ink);
    painter.setFont(fontOf(16, true));
    painter.drawText(layout.heading, Qt::AlignLeft | Qt::AlignVCenter, m_texts.heading);
    paintGrid(painter, layout);
    paintLegend(painter, layout);
    paintBars(painter, layout);
    paintFigures(painter, layout);
    painter.restore();
}

QColor InsightChart::dayColour(const Insight::Day& day) const
{
    // In day-colour mode the stored colour counts only when it is positive. Otherwise m_shown
    // picks the rating whose picture number gives the colour.
    if (m_shown == Insight::DayColour)
        return day.colour > 0 ? ColorValue::toColor(day.colour) : NoPicture;
    return pictureColour(day.ratings[m_shown]);
}

void InsightChart::paintCell(QPainter& painter, const QRectF& cell, const Insight::Day* day) const
{
    // The box is inset half a unit on each side, so hairline outlines stay inside the cell and
    // neighbouring marks do not overlap.
    const QRectF box = cell.adjusted(0.5, 0.5, -0.5, -0.5);
    if (!day) {
        painter.setPen(QPen(BlankLine, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        return;
    }
    // With pictures on, a rating above 0 shows its icon. Day-colour mode and pictures-off both end
    // in a plain fill.
    if (m_pictures && m_shown != Insight::DayColour) {
        const int picture = day->ratings[m_shown];
        if (picture > 0) {
            painter.drawImage(box, m_iconSets.list(m_shown).picture(picture));
            return;
        }
        // An entry without a picture: a small grey dot, so that it differs from no entry.
        painter.setPen(Qt::NoPen);
        painter.setBrush(NoPicture);
        painter.drawEllipse(box.center(), box.width() / 5, box.height() / 5);
        return;
    }
    painter.fillRect(box, dayColour(*day));
}

void InsightChart::paintGrid(QPainter& painter, const Layout& layout) const
{
    if (!m_reading)
        return;
    const Insight::Span& span = m_reading->span;
    painter.setFont(fontOf(std::min<qreal>(10, layout.cell * 0.7)));
    painter.setPen(Ink);
    for (int column = 0; column < DayColumns; column += 1) {
        // Below 14 units the odd columns are skipped, so only 1, 3, 5 … 31 are numbered.
        if (column % 2 == 1 && layout.cell < 14)
            continue; // every other number where they would touch
        const QRectF numberBox(layout.gridOrigin.x() + column * layout.cell,
                               layout.gridOrigin.y() - DayNumbersHeight, layout.cell, DayNumbersHeight);
        painter.drawText(numberBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                         QString::number(column + 1));
    }
    const int rows = span.monthCount();
    // One iterator walks the sorted days alongside the calendar, since rows and days both move
    // forward. Each entry is passed once rather than searched for in every cell.
    auto dayIt = m_reading->days.begin();
    for (int row = 0; row < rows; ++row) {
        const QDate month = span.monthStart(row);
        const qreal top = layout.gridOrigin.y() + row * layout.cell;
        painter.setPen(Ink);
        painter.setFont(fontOf(std::min<qreal>(12, layout.cell * 0.8)));
        const QString label =
            m_texts.monthNames.value(month.month() - 1) +
            (span.first.year() != span.last.year() ? QStringLiteral(" %1").arg(month.year()) : QString());
        painter.drawText(
            QRectF(layout.gridOrigin.x() - layout.labelWidth, top, layout.labelWidth - 6, layout.cell),
            Qt::AlignRight | Qt::AlignVCenter, label);
        for (int dayNumber = 1; dayNumber <= month.daysInMonth(); ++dayNumber) {
            const QDate date(month.year(), month.month(), dayNumber);
            while (dayIt != m_reading->days.end() && dayIt->date < date)
                ++dayIt;
            const Insight::Day* day =
                dayIt != m_reading->days.end() && dayIt->date == date ? &*dayIt : nullptr;
            paintCell(
                painter,
                QRectF(layout.gridOrigin.x() + (dayNumber - 1) * layout.cell, top, layout.cell, layout.cell),
                day);
        }
    }
    // Today is outlined last, on top of its cell, with a pen at least 2 wide that grows with the
    // cell.
    if (span.holds(m_today)) {
        const int row = span.monthRow(m_today);
        const QRectF cell(layout.gridOrigin.x() + (m_today.day() - 1) * layout.cell,
                          layout.gridOrigin.y() + row * layout.cell, layout.cell, layout.cell);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Ink, std::max<qreal>(2, layout.cell / 8)));
        painter.drawRect(cell);
    }
}

void InsightChart::paintLegend(QPainter& painter, const Layout& layout) const
{
    painter.setFont(fontOf(12));
    const QFontMetricsF metrics(painter.font());
    const qreal box = 14;
    // Legend marks start at the grid's left edge, under the day columns.
    qreal x = layout.legend.left() + layout.labelWidth;
    const qreal y = layout.legend.center().y() - box / 2;
    // Draws one mark and its text, then moves x past both plus a gap of 14, so items run left to
    // right in call order.
    auto item = [&](const QString& text, auto drawMark) {
        const QRectF mark(x, y, box, box);
        drawMark(mark);
        painter.setPen(Ink);
        const qreal width = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(mark.right() + 4, layout.legend.top(), width + 2, layout.legend.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x = mark.right() + 4 + width + 14;
    };
    // Day-colour mode has only the no-colour mark. Otherwise pictures 1 to PictureCount-1 come
    // first and picture 0 follows, each drawn as paintCell draws it.
    if (m_shown == Insight::DayColour) {
        item(m_texts.noColour, [&](const QRectF& mark) { painter.fillRect(mark, NoPicture); });
    } else {
        for (int picture = 1; picture < Insight::PictureCount; ++picture)
            item(m_texts.pictureNames.value(picture), [&](const QRectF& mark) {
                if (m_pictures)
                    painter.drawImage(mark, m_iconSets.list(m_shown).picture(picture));
                else
                    painter.fillRect(mark, pictureColour(picture));
            });
        item(m_texts.pictureNames.value(0), [&](const QRectF& mark) {
            if (m_pictures) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(NoPicture);
                painter.drawEllipse(mark.center(), mark.width() / 5, mark.height() / 5);
            } else {
                painter.fillRect(mark, NoPicture);
            }
        });
    }
    // Both modes end with the no-entry and today marks, matching paintCell's outline and
    // paintGrid's frame.
    item(m_texts.noEntry, [&](const QRectF& mark) {
        painter.setPen(QPen(BlankLine, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mark.adjusted(0.5, 0.5, -0.5, -0.5));
    });
    item(m_texts.today, [&](const QRectF& mark) {
        painter.setPen(QPen(Ink, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mark.adjusted(1, 1, -1, -1));
    });
}

void InsightChart::paintBars(QPainter& painter, const Layout& layout) const
{
    painter.setPen(Ink);
    painter.setFont(fontOf(13, true));
    const QRectF title(layout.bars.left(), layout.bars.top(), layout.bars.width(), 20);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, m_texts.monthByMonth);
    if (!m_reading)
        return;
    const auto& months = m_reading->figures.months;
    const int count = int(months.size());
    if (count == 0)
        return;
    const qreal labelHeight = 16;
    // The plot leaves one label height above for the counts and one below for the month names.
    const QRectF plot(layout.bars.left(), title.bottom() + labelHeight, layout.bars.width(),
                      layout.bars.bottom() - title.bottom() - 2 * labelHeight);
    const qreal slot = plot.width() / count;
    // Each bar takes two thirds of its month's slot, centred in it.
    const qreal barWidth = slot * 0.66;
    // Height per day: in a 155-high plot each day is 5 units, so 12 written days make a bar 60
    // high.
    const qreal perDay = plot.height() / MostDaysOfAMonth;
    painter.setPen(QPen(BlankLine, 0));
    painter.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    painter.setFont(fontOf(std::min<qreal>(11, slot * 0.45)));
    for (int row = 0; row < count; ++row) {
        // The row indexes both figures.months and span.monthStart, so the two are taken to line up
        // month by month.
        const Insight::MonthFigures& month = months[size_t(row)];
        const qreal left = plot.left() + row * slot + (slot - barWidth) / 2;
        qreal bottom = plot.bottom();
        // The pictures from the bottom, then the days without one; the day colour shows the days.
        const std::array<int, 4> order{1, 2, 3, 0};
        for (const int picture : order) {
            // In day-colour mode only step 0 draws, as one grey segment of all written days.
            // Otherwise each step draws that picture's day count for the shown rating.
            const int days = m_shown == Insight::DayColour ? (picture == 0 ? month.daysWritten : 0)
                                                           : month.pictures[m_shown][picture];
            if (days == 0)
                continue;
            const QRectF part(left, bottom - days * perDay, barWidth, days * perDay);
            painter.fillRect(part, pictureColour(m_shown == Insight::DayColour ? 0 : picture));
            // A paper-coloured line tops each segment, so stacked parts stay apart.
            painter.setPen(QPen(Paper, 0));
            painter.drawLine(part.topLeft(), part.topRight());
            bottom = part.top();
        }
        painter.setPen(Ink);
        // The written-days count sits just above the bar's top, which bottom now holds.
        painter.drawText(QRectF(plot.left() + row * slot, bottom - labelHeight, slot, labelHeight),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                         QString::number(month.daysWritten));
        const QDate start = m_reading->span.monthStart(row);
        painter.drawText(QRectF(plot.left() + row * slot, plot.bottom() + 2, slot, labelHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                         m_texts.monthNames.value(start.month() - 1).left(3));
    }
}

QList<std::pair<QString, QString>> InsightChart::figureLines() const
{
    QList<std::pair<QString, QString>> lines;
    if (!m_reading)
        return lines;
    const Insight::Figures& figures = m_reading->figures;
    // One day reads as the singular text; a longer run adds its first and last dates.
    auto runText = [&](const Insight::Run& run) {
        QString text = counted(m_texts.runDays, m_texts.runOneDay, run.length);
        if (run.length > 1)
            text += QStringLiteral(" (%1 – %2)").arg(ShortDate(run.first), ShortDate(run.last));
        return text;
    };
    // The order of these lines is fixed: LongestEntryLine points at the sixth, which paintFigures
    // underlines and longestEntryLink measures.
    lines.append({m_texts.daysWritten, QString::number(figures.daysWritten)});
    // QLocale formats the total with the locale's digit grouping.
    lines.append({m_texts.wordsWritten, QLocale().toString(figures.wordsWritten)});
    lines.append({m_texts.longestRun, runText(figures.longestRun)});
    lines.append({m_texts.currentRun, runText(figures.currentRun)});
    // busiestWeekday is 1-based into weekdayNames, and 0 shows a dash.
    lines.append({m_texts.busiestWeekday, figures.busiestWeekday > 0
                                              ? m_texts.weekdayNames.value(figures.busiestWeekday - 1)
                                              : QStringLiteral("–")});
    lines.append({m_texts.longestEntry,
                  figures.longestEntryDate.isValid()
                      ? ShortDate(figures.longestEntryDate) + QStringLiteral(" (") +
                            counted(m_texts.entryWords, m_texts.entryOneWord, figures.longestEntryWords) +
                            QStringLiteral(")")
                      : QStringLiteral("–")});
    lines.append({m_texts.daysWithPicture, QString::number(figures.daysWithPicture)});
    return lines;
}

// The values start after the widest label, so that no language's labels run into them.
qreal InsightChart::valueLeft(const Layout& layout, const QList<std::pair<QString, QString>>& lines)
{
    const QFontMetricsF metrics(fontOf(12));
    qreal widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line.first));
    // The start is capped at half the panel: a widest label of 150 in a 200-wide panel gives
    // min(162, 100), so values start 100 in.
    return layout.figures.left() + std::min(widest + 12, layout.figures.width() * 0.5);
}

// A value in the figures' font, made smaller where it would not fit its width.
QFont InsightChart::fittedFont(const QString& text, qreal width)
{
    qreal pixels = 12;
    // Steps down half a pixel at a time and stops at 7, even if the text is still too wide.
    while (pixels > 7 && QFontMetricsF(fontOf(pixels)).horizontalAdvance(text) > width)
        pixels -= 0.5;
    return fontOf(pixels);
}

namespace {
// Index of the longest-entry line in figureLines.
constexpr int LongestEntryLine = 5;
constexpr qreal FigureLineHeight = 20;
constexpr qreal FiguresTitleHeight = 24;
} // namespace

QRectF InsightChart::longestEntryLink(const QRectF& area) const
{
    if (!m_reading || !m_reading->figures.longestEntryDate.isValid())
        return {};
    const Layout layout = layoutFor(area);
    const auto lines = figureLines();
    const qreal left = valueLeft(layout, lines);
    const QFontMetricsF metrics(fittedFont(lines.at(LongestEntryLine).second, layout.figures.right() - left));
    // Repeats paintFigures' placement: the sixth line starts 24 + 5·20 = 124 below the panel's
    // top.
    const qreal top = layout.figures.top() + FiguresTitleHeight + LongestEntryLine * FigureLineHeight;
    // The width is the value's advance in the fitted font paintFigures used, plus 2, so the
    // rectangle covers only the underlined value.
    return QRectF(left, top, metrics.horizontalAdvance(lines.at(LongestEntryLine).second) + 2,
                  FigureLineHeight);
}

void InsightChart::paintFigures(QPainter& painter, const Layout& layout) const
{
    painter.setPen(Ink);
    painter.setFont(fontOf(13, true));
    painter.drawText(QRectF(layout.figures.left(), layout.figures.top(), layout.figures.width(), 20),
                     Qt::AlignLeft | Qt::AlignVCenter, m_texts.writing);
    const auto lines = figureLines();
    const qreal valueLeft = InsightChart::valueLeft(layout, lines);
    for (int index = 0; index < lines.size(); ++index) {
        const qreal top = layout.figures.top() + FiguresTitleHeight + index * FigureLineHeight;
        // Labels are fitted into the space before the values, less 6.
        const qreal labelWidth = valueLeft - layout.figures.left() - 6;
        painter.setFont(fittedFont(lines[index].first, labelWidth));
        painter.setPen(Ink);
        painter.drawText(QRectF(layout.figures.left(), top, labelWidth, FigureLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[index].first);
        QFont value = fittedFont(lines[index].second, layout.figures.right() - valueLeft);
        // A value is underlined and in link ink only when a longest-entry date exists. m_reading
        // is read only inside this loop, which runs only when figureLines found a reading.
        const bool link = index == LongestEntryLine && m_reading->figures.longestEntryDate.isValid();
        value.setUnderline(link);
        painter.setFont(value);
        painter.setPen(link ? LinkInk : Ink);
        painter.drawText(QRectF(valueLeft, top, layout.figures.right() - valueLeft, FigureLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, lines[index].second);
    }
}
