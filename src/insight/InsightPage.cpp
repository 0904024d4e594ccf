/*
 * Provides the Insight page: a bar choosing the span, the shown scale and pictures, an InsightView
 * that draws the chart and lets keyboard and mouse pick days, and buttons that save the drawing as
 * PNG or PDF or print it. The page owns the Insight::Reading; the chart only points to it, and the
 * view reads the chart. Showing the page runs refresh: readSpan reads the chosen span,
 * fillChoosers rebuilds the choices, and applyChoices hands them and the texts to the chart. Every
 * export goes through drawPage, which lays the chart out at a fixed size and scales it onto the
 * target.
 */
#include "insight/InsightPage.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"
#include "diary/IconSets.h"
#include "storage/Session.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"
#include "widgets/WaitCursor.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The size the page is laid out in when it is saved or printed, and how much finer than that
// the PNG file draws: 3300 x 2340 pixels, an A4 page at about 280 dots per inch.
constexpr qreal ExportWidth = 1100;
constexpr qreal ExportHeight = 780;
constexpr qreal PngScale = 3;

// Turns a Latin-1 key into its message text.
QString message(const char* key)
{
    return Message(QString::fromLatin1(key));
}

} // namespace

InsightView::InsightView(const InsightChart& chart, QWidget* parent) : QWidget(parent), m_chart(chart)
{
    setObjectName(QStringLiteral("imgInsight"));
    // Mouse tracking delivers moves without a pressed button; strong focus lets Tab and clicks
    // give the view the keyboard, which the arrow keys need.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(500, 380);
    NameForReaders(*this, QStringLiteral("Insight chart"));
}

void InsightView::readingChanged()
{
    const Insight::Reading* reading = m_chart.reading();
    // Without a reading the current day is cleared, so no focus frame is drawn and the description
    // is empty. A day still inside the new span is kept; otherwise today is clamped into the span,
    // e.g. today 2025-02-10 with year 2023 gives 2023-12-31.
    if (!reading || !reading->span.first.isValid())
        m_current = QDate();
    else if (!m_current.isValid() || m_current < reading->span.first || m_current > reading->span.last)
        m_current = std::clamp(m_chart.today(), reading->span.first, reading->span.last);
    // Screen readers read the current day from this description.
    setAccessibleDescription(describe(m_current));
    update();
}

QString InsightView::describe(const QDate& day) const
{
    if (!day.isValid())
        return {};
    const Insight::Day* entry = m_chart.entryOn(day);
    // A day without an entry still names its date, followed by the no-entry text.
    if (!entry)
        return ShortDate(day) + QStringLiteral(", ") + Message(QStringLiteral("InsightNoEntry"));
    return entry->title.isEmpty() ? ShortDate(day) : ShortDate(day) + QStringLiteral(", ") + entry->title;
}

void InsightView::setCurrentDay(const QDate& day)
{
    const Insight::Reading* reading = m_chart.reading();
    if (!reading || !day.isValid())
        return;
    // Clamping stops the keys at the span's ends: Left on the first day stays there.
    m_current = std::clamp(day, reading->span.first, reading->span.last);
    setAccessibleDescription(describe(m_current));
    // The event makes screen readers announce the new day.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    update();
}

void InsightView::keyPressEvent(QKeyEvent* event)
{
    const Insight::Reading* reading = m_chart.reading();
    if (!reading || !m_current.isValid())
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        return setCurrentDay(m_current.addDays(-1));
    case Qt::Key_Right:
        return setCurrentDay(m_current.addDays(1));
    case Qt::Key_Up:
        // Up and Down move by a month, to the cell above or below in the grid of a row per month.
        return setCurrentDay(m_current.addMonths(-1));
    case Qt::Key_Down:
        return setCurrentDay(m_current.addMonths(1));
    case Qt::Key_Home:
        return setCurrentDay(reading->span.first);
    case Qt::Key_End:
        return setCurrentDay(reading->span.last);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Enter, Return and Space open the current day like a click.
    case Qt::Key_Space:
        emit dayClicked(m_current);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void InsightView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // paintEvent draws the focus frame only while the view has focus, so a focus change needs a
    // repaint.
    update();
}

void InsightView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool InsightView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QDate day = m_chart.dayAt(help->pos(), rect());
    // Off any day, the tip is hidden and the event counts as handled.
    if (!day.isValid()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QString tip = ShortDate(day);
    if (const Insight::Day* entry = m_chart.entryOn(day); entry && !entry->title.isEmpty())
        tip += QStringLiteral("\n") + entry->title;
    // Passing the cell's rectangle hides the tip once the mouse leaves that cell, so the next day
    // gets its own tip.
    QToolTip::showText(help->globalPos(), tip, this, m_chart.cellOf(day, rect()).toAlignedRect());
    return true;
}

void InsightView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_chart.paint(painter, rect());
    if (!hasFocus() || !m_current.isValid())
        return;
    // The style's focus frame is too faint around a cell of a few pixels.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // Widened by 2, the frame lies around the cell rather than over it.
    painter.drawRect(m_chart.cellOf(m_current, rect()).adjusted(-2, -2, 2, 2));
}

void InsightView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const QDate day = m_chart.dayAt(event->position(), rect()); day.isValid()) {
        emit dayClicked(day);
        return;
    }
    // A click on no day may hit the longest entry's date, which opens that day.
    if (m_chart.longestEntryLink(rect()).contains(event->position()))
        emit dayClicked(m_chart.reading()->figures.longestEntryDate);
}

InsightPage::InsightPage(DiaryDatabase& database, const Session& session, const IconSets& iconSets,
                         QWidget* parent)
    : QWidget(parent), m_database(database), m_session(session), m_iconSets(iconSets), m_chart(iconSets),
      m_reading(std::make_unique<Insight::Reading>())
{
    setObjectName(QStringLiteral("pnlInsight"));
    buildControls();
    hide();
}

InsightPage::~InsightPage() = default;

void InsightPage::buildControls()
{
    auto* spanLabel = new QLabel(QStringLiteral("Year"), this);
    spanLabel->setObjectName(QStringLiteral("lblInsightSpan"));
    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("cmbInsightSpan"));
    MarkAsShowingData(*m_span);
    m_span->setToolTip(QStringLiteral("A year or the last 12 months"));
    NameForReaders(*m_span, QStringLiteral("Year"));
    spanLabel->setBuddy(m_span);
    auto* shownLabel = new QLabel(QStringLiteral("Show"), this);
    shownLabel->setObjectName(QStringLiteral("lblInsightShown"));
    m_shown = new QComboBox(this);
    m_shown->setObjectName(QStringLiteral("cmbInsightShown"));
    MarkAsShowingData(*m_shown);
    m_shown->setToolTip(QStringLiteral("The rating or the day colour that the days show"));
    NameForReaders(*m_shown, QStringLiteral("Shown rating"));
    shownLabel->setBuddy(m_shown);
    m_pictures = new QCheckBox(QStringLiteral("Pictures instead of colours"), this);
    m_pictures->setObjectName(QStringLiteral("chkInsightPictures"));
    m_pictures->setToolTip(QStringLiteral("Show each day's picture instead of its colour"));
    auto* png = new QPushButton(QStringLiteral("Save as PNG"), this);
    png->setObjectName(QStringLiteral("btnInsightPng"));
    png->setToolTip(QStringLiteral("Save the page as a PNG picture"));
    auto* pdf = new QPushButton(QStringLiteral("Save as PDF"), this);
    pdf->setObjectName(QStringLiteral("btnInsightPdf"));
    pdf->setToolTip(QStringLiteral("Save the page as a PDF file"));
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("btnInsightPrint"));
    print->setToolTip(QStringLiteral("Print the page"));
    m_view = new InsightView(m_chart, this);
    // Tab goes through the page as it reads: the choices, the drawing, then the exports.
    setTabOrder(m_pictures, m_view);
    setTabOrder(m_view, png);
    setTabOrder(png, pdf);
    setTabOrder(pdf, print);

    auto* bar = new QHBoxLayout;
    bar->addWidget(spanLabel);
    bar->addWidget(m_span);
    bar->addSpacing(8);
    bar->addWidget(shownLabel);
    bar->addWidget(m_shown);
    bar->addSpacing(8);
    bar->addWidget(m_pictures);
    bar->addStretch(1);
    auto* exports = new QHBoxLayout;
    exports->addStretch(1);
    exports->addWidget(png);
    exports->addWidget(pdf);
    exports->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    layout->addLayout(exports);

    // activated fires only on the user's choice, not on the changes fillChoosers makes, so
    // refilling the lists reads nothing again.
    connect(m_span, &QComboBox::activated, this, guarded([this] { readSpan(); }));
    connect(m_shown, &QComboBox::activated, this, guarded([this] { applyChoices(); }));
    connect(m_pictures, &QCheckBox::toggled, this, guarded([this] { applyChoices(); }));
    connect(png, &QPushButton::clicked, this, guarded(this, &InsightPage::btnInsightPngClick));
    connect(pdf, &QPushButton::clicked, this, guarded(this, &InsightPage::btnInsightPdfClick));
    connect(print, &QPushButton::clicked, this, guarded(this, &InsightPage::btnInsightPrintClick));
    // A day picked in the view leaves the page as its own signal.
    connect(m_view, &InsightView::dayClicked, this, &InsightPage::dayOpenRequested);
}

void InsightPage::setWeekDayNames(std::function<QStringList()> source)
{
    m_weekDayNames = std::move(source);
}

void InsightPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing runs refresh, so the page shows current data whenever it appears.
    runAction([this] { refresh(); });
}

void InsightPage::refresh()
{
    // Reading first gives fillChoosers the first entry's year; on the first showing the span list
    // is still empty, so readSpan reads this year.
    readSpan();
    fillChoosers();
    applyChoices();
}

// The years from the user's first entry to this one, newest first, after "last 12 months"; the
// choices stay as they were.
void InsightPage::fillChoosers()
{
    const int today = Clock::today().year();
    const int first =
        m_reading->firstWritten.isValid() ? std::min(m_reading->firstWritten.year(), today) : today;
    const QVariant chosenSpan = m_span->currentData();
    m_span->clear();
    // Data 0 marks the last twelve months, which readSpan tests for.
    m_span->addItem(message("InsightLastTwelveMonths"), 0);
    for (int year = today; year >= first; --year)
        m_span->addItem(QString::number(year), year);
    const int spanIndex = m_span->findData(chosenSpan.isValid() ? chosenSpan : QVariant(today));
    // The earlier choice is kept; on the first fill, or when that year is gone, index 1, this
    // year, is chosen.
    m_span->setCurrentIndex(spanIndex >= 0 ? spanIndex : 1);

    // currentIndex is -1 while the list is empty, which selects the first scale.
    const int chosenShown = std::max(0, m_shown->currentIndex());
    m_shown->clear();
    for (int set = 0; set < IconSets::Count; ++set)
        m_shown->addItem(m_iconSets.title(set));
    m_shown->addItem(message("InsightDayColour"));
    m_shown->setCurrentIndex(chosenShown);
}

void InsightPage::readSpan()
{
    if (!m_session.hasUser())
        return;
    const QDate today = Clock::today();
    // Before the list is filled, this year is read.
    const int year = m_span->count() > 0 ? m_span->currentData().toInt() : today.year();
    const Insight::Span span = year == 0 ? Insight::Span::lastTwelveMonths(today) : Insight::Span::year(year);
    WaitCursor wait;
    auto reading =
        std::make_unique<Insight::Reading>(Insight::read(m_database, {m_session.userId(), span, today, 0}));
    // The chart gets the new pointer before the move frees the old Reading, so it never points to
    // a freed one.
    m_chart.setReading(reading.get());
    m_reading = std::move(reading);
    m_chart.setToday(today);
    applyChoices();
    // The view moves its current day into the new span after the chart has it.
    m_view->readingChanged();
}

void InsightPage::applyChoices()
{
    // Clamping turns -1 from an empty list into Mood and caps the index at DayColour.
    const auto shown = Insight::Shown(std::clamp(m_shown->currentIndex(), 0, int(Insight::DayColour)));
    m_chart.setShown(shown);
    m_chart.setPicturesShown(m_pictures->isChecked());
    m_chart.setTexts(texts());
    // Pictures exist only for a scale, so the check box is off for the day colour.
    m_pictures->setEnabled(shown != Insight::DayColour);
    m_view->update();
}

InsightTexts InsightPage::texts() const
{
    InsightTexts texts;
    for (int month = 1; month <= 12; ++month)
        texts.monthNames.append(MessageText(QStringLiteral("MonthNames"),
                                            QStringLiteral("Month%1").arg(month),
                                            QLocale(QLocale::English).monthName(month)));
    QStringList sundayFirst = m_weekDayNames ? m_weekDayNames() : QStringList();
    // Anything but seven names falls back to the English names, Sunday first.
    if (sundayFirst.size() != 7) {
        sundayFirst.clear();
        for (const int day : {7, 1, 2, 3, 4, 5, 6})
            sundayFirst.append(QLocale(QLocale::English).dayName(day));
    }
    // Moving Sunday to the end gives the Monday-first order the chart expects: Sun, Mon, …, Sat
    // becomes Mon, …, Sat, Sun.
    texts.weekdayNames = sundayFirst.mid(1) << sundayFirst.first();
    // The names the icon chooser gives the pictures of a scale.
    const std::pair<const char*, const char*> pictureNames[] = {
        {"rbtNothing", "Nothing"}, {"rbtGood", "Good"}, {"rbtMedium", "Medium"}, {"rbtBad", "Bad"}};
    for (const auto& [control, english] : pictureNames)
        texts.pictureNames.append(MessageText(QStringLiteral("FormIconSelect"),
                                              QString::fromLatin1(control) + QStringLiteral(".Caption"),
                                              QString::fromLatin1(english)));
    const QString spanText = m_span->currentText();
    // E.g. "2024 – " followed by the shown scale's title.
    texts.heading = spanText + QStringLiteral(" – ") + m_shown->currentText();
    texts.noEntry = message("InsightNoEntry");
    texts.noColour = message("InsightNoColour");
    texts.today = message("InsightToday");
    texts.monthByMonth = message("InsightMonthByMonth");
    texts.writing = message("InsightWriting");
    texts.daysWritten = message("InsightDaysWritten");
    texts.wordsWritten = message("InsightWordsWritten");
    texts.longestRun = message("InsightLongestRun");
    texts.currentRun = message("InsightCurrentRun");
    texts.busiestWeekday = message("InsightBusiestWeekday");
    texts.longestEntry = message("InsightLongestEntry");
    texts.daysWithPicture = message("InsightDaysWithPicture");
    texts.runDays = message("InsightRunDays");
    texts.entryWords = message("InsightEntryWords");
    texts.runOneDay = message("InsightRunOneDay");
    texts.entryOneWord = message("InsightEntryOneWord");
    return texts;
}

// The page laid out at the export size and scaled into the page, whatever its resolution.
void InsightPage::drawPage(QPainter& painter, const QRectF& page) const
{
    // The scale keeps the proportions and fits the whole page; the translation centres it. PNG:
    // 3300 x 2340 gives scale 3 and no offset. A 2000 x 2000 page gives scale about 1.818 and a
    // drawing about 1418 high, about 291 from the top.
    const qreal scale = std::min(page.width() / ExportWidth, page.height() / ExportHeight);
    // save and restore leave the caller's painter as it was.
    painter.save();
    painter.translate(page.left() + (page.width() - ExportWidth * scale) / 2,
                      page.top() + (page.height() - ExportHeight * scale) / 2);
    painter.scale(scale, scale);
    m_chart.paint(painter, QRectF(0, 0, ExportWidth, ExportHeight));
    painter.restore();
}

QImage InsightPage::picture() const
{
    QImage image(QSize(qRound(ExportWidth * PngScale), qRound(ExportHeight * PngScale)),
                 QImage::Format_RGB32);
    // RGB32 has no transparency and a new QImage's pixels are undefined, so the white comes first.
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, QRectF(image.rect()));
    return image;
}

QString InsightPage::jobName() const
{
    return QStringLiteral("Kelvana – ") + m_span->currentText();
}

QString InsightPage::chooseFile(const QString& suffix, const QString& filterCaption)
{
    // The suggested name holds the span's data: "Insight-2024.png", or "Insight-0.png" for the
    // last twelve months.
    return SaveFileDialog(this, QStringLiteral("dlgSaveInsight"), suffix, filterCaption,
                          QStringLiteral("Insight-") + m_span->currentData().toString() +
                              QStringLiteral(".") + suffix);
}

void InsightPage::btnInsightPngClick()
{
    const QString file = chooseFile(QStringLiteral("png"), QStringLiteral("PNG files"));
    if (file.isEmpty())
        return;
    WaitCursor wait;
    // The picture is encoded in memory first, so the file is written only after encoding
    // succeeded.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture().save(&buffer, "PNG"))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), file));
    writeWholeFileOrFail(file, bytes);
}

void InsightPage::btnInsightPdfClick()
{
    const QString file = chooseFile(QStringLiteral("pdf"), QStringLiteral("PDF files"));
    if (file.isEmpty())
        return;
    WaitCursor wait;
    if (!Seam::printDrawingToPdf([this](QPainter& painter, const QRectF& page) { drawPage(painter, page); },
                                 jobName(), file))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), file));
}

// Without any printer a print job would go nowhere: the page can become a PDF file instead.
void InsightPage::btnInsightPrintClick()
{
    if (!Seam::hasPrinter()) {
        // When the dialog returns true, the page is saved as a PDF file instead.
        if (MessageDialog(Message(QStringLiteral("NoPrinterHelp")), QString(), QStringLiteral("c")))
            btnInsightPdfClick();
        return;
    }
    bool printed = false;
    {
        WaitCursor wait;
        printed = Seam::printDrawing(
            [this](QPainter& painter, const QRectF& page) { drawPage(painter, page); }, jobName());
    }
    if (!printed)
        throw AppError(Message(QStringLiteral("PrintFailed")));
}
