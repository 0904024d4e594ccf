#pragma once

#include "insight/InsightChart.h"

#include <QWidget>

#include <functional>
#include <memory>

class DiaryDatabase;
class IconSets;
class QCheckBox;
class QComboBox;
class QPushButton;
class Session;

// The drawing of the Insight page: hovering a day shows its date and title, a click on a day or
// on the longest entry asks for that day on the Diary page. From the keyboard the arrow keys
// move a framed day (a day left or right, a month up or down), Home and End go to the span's
// first and last day, and Return or Space asks for it; a screen reader reads the framed day
// in the description.
class InsightView : public QWidget
{
    Q_OBJECT
public:
    InsightView(const InsightChart& chart, QWidget* parent);

    QDate currentDay() const { return m_current; }
    // A new reading was drawn: the framed day stays if the span holds it.
    void readingChanged();

signals:
    void dayClicked(const QDate& day);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setCurrentDay(const QDate& day);
    QString describe(const QDate& day) const;

    const InsightChart& m_chart;
    QDate m_current;
};

// The Insight page pnlInsight: a year (or the last twelve months) of the logged-in user's diary
// at a glance: the days in pixels for a chosen rating or the day colour, the pictures per month,
// and the writing figures. It reads the span each time it is shown or another span is chosen,
// and saves the same drawing as PNG or PDF or prints it.
class InsightPage : public QWidget
{
    Q_OBJECT
public:
    InsightPage(DiaryDatabase& database, const Session& session, const IconSets& iconSets, QWidget* parent);
    ~InsightPage() override;

    // The seven weekday names, Sunday first, as the Options page gives them.
    void setWeekDayNames(std::function<QStringList()> source);
    // Reads the chosen span again and redraws (a login, the page shown, a change of language).
    void refresh();

    QComboBox* spanChooser() const { return m_span; }
    QComboBox* shownChooser() const { return m_shown; }
    QCheckBox* picturesBox() const { return m_pictures; }
    InsightView* view() const { return m_view; }
    const InsightChart& chart() const { return m_chart; }
    const Insight::Reading& reading() const { return *m_reading; }

    // The page drawn at print resolution, as the PNG export writes it.
    QImage picture() const;
    void btnInsightPngClick();
    void btnInsightPdfClick();
    void btnInsightPrintClick();

signals:
    void dayOpenRequested(const QDate& day);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void fillChoosers();
    void readSpan();
    void applyChoices();
    InsightTexts texts() const;
    void drawPage(QPainter& painter, const QRectF& page) const;
    QString chooseFile(const QString& suffix, const QString& filterCaption);
    QString jobName() const;

    DiaryDatabase& m_database;
    const Session& m_session;
    const IconSets& m_iconSets;
    std::function<QStringList()> m_weekDayNames;
    InsightChart m_chart;
    std::unique_ptr<Insight::Reading> m_reading;
    QComboBox* m_span = nullptr;
    QComboBox* m_shown = nullptr;
    QCheckBox* m_pictures = nullptr;
    InsightView* m_view = nullptr;
};
