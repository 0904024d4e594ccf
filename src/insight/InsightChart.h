#pragma once

#include "insight/InsightReader.h"

#include <QColor>
#include <QRectF>
#include <QStringList>

class IconSets;
class QFont;
class QPainter;

// The texts the chart draws, in the active language.
struct InsightTexts
{
    QString heading;
    QStringList monthNames;   // January first
    QStringList weekdayNames; // Monday first
    QStringList pictureNames; // "Nothing", then the three pictures of a scale
    QString noEntry;
    QString noColour;
    QString today;
    QString monthByMonth;
    QString writing;
    QString daysWritten;
    QString wordsWritten;
    QString longestRun;
    QString currentRun;
    QString busiestWeekday;
    QString longestEntry;
    QString daysWithPicture;
    QString runDays;      // "%s days"
    QString runOneDay;    // "1 day"
    QString entryWords;   // "%s words"
    QString entryOneWord; // "1 word"
};

// Draws a span's insight with QPainter: the days in pixels (a row per month, a column per day),
// the pictures per month as stacked bars with the days written, and the writing figures. The same
// code draws on the screen, into pictures and onto printer pages; all sizes are in the units of
// the area it is given, so a larger device only draws finer. Colours are told apart also with a
// red-green colour blindness (blue, yellow, vermilion), and the scale's own pictures may stand
// instead of them.
class InsightChart
{
public:
    explicit InsightChart(const IconSets& iconSets) : m_iconSets(iconSets) {}

    void setReading(const Insight::Reading* reading) { m_reading = reading; }
    const Insight::Reading* reading() const { return m_reading; }
    void setShown(Insight::Shown shown) { m_shown = shown; }
    void setPicturesShown(bool shown) { m_pictures = shown; }
    void setToday(const QDate& today) { m_today = today; }
    QDate today() const { return m_today; }
    void setTexts(const InsightTexts& texts) { m_texts = texts; }

    void paint(QPainter& painter, const QRectF& area) const;
    // The day of the span under a point, invalid where there is none.
    QDate dayAt(const QPointF& point, const QRectF& area) const;
    // The rectangle of a day's cell; empty outside the span.
    QRectF cellOf(const QDate& day, const QRectF& area) const;
    // Where the longest entry's date is drawn (a click opens it); empty without entries.
    QRectF longestEntryLink(const QRectF& area) const;
    // The entry of a day, nullptr without one.
    const Insight::Day* entryOn(const QDate& day) const;

    // The colour of a scale's picture (0: an entry without a picture).
    static QColor pictureColour(int picture);

private:
    struct Layout
    {
        QRectF heading;
        QPointF gridOrigin; // top left of the first day of the first month
        qreal labelWidth = 0;
        qreal cell = 0;
        QRectF legend;
        QRectF bars;
        QRectF figures;
    };
    Layout layoutFor(const QRectF& area) const;
    void paintGrid(QPainter& painter, const Layout& layout) const;
    void paintCell(QPainter& painter, const QRectF& cell, const Insight::Day* day) const;
    void paintLegend(QPainter& painter, const Layout& layout) const;
    void paintBars(QPainter& painter, const Layout& layout) const;
    void paintFigures(QPainter& painter, const Layout& layout) const;
    QList<std::pair<QString, QString>> figureLines() const;
    static qreal valueLeft(const Layout& layout, const QList<std::pair<QString, QString>>& lines);
    static QFont fittedFont(const QString& text, qreal width);
    QColor dayColour(const Insight::Day& day) const;

    const IconSets& m_iconSets;
    const Insight::Reading* m_reading = nullptr;
    Insight::Shown m_shown = Insight::Mood;
    bool m_pictures = false;
    QDate m_today;
    InsightTexts m_texts;
};
