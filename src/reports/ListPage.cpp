/*
 * Builds the List page and runs its commands. Two calendar groups set a span, the year box moves
 * both calendars, and the month captions are refreshed after every calendar move, year change and
 * language change. Generating a list fetches the user's entries in the span and fills one grid row
 * per entry; preview and print are enabled only after at least one row is filled. Double-clicking
 * a row writes that day's body to a work RTF file and opens it. Preview, print and PDF export all
 * rebuild the document of the hidden m_redPrint and then save, print or convert it.
 */
#include "reports/ListPage.h"

#include "calendar/TNewCal.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/Language.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"
#include "common/WholeFile.h"
#include "exchange/ExchangeDialogs.h"
#include "ratings/IconSets.h"
#include "reports/ListGrid.h"
#include "reports/ReportDocument.h"
#include "rtf/Rtf.h"
#include "rtf/RtfWriter.h"
#include "search/TextSearch.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"
#include "storage/Statements.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/PrintGlyphs.h"
#include "widgets/Seam.h"
#include "widgets/WaitCursor.h"
#include "widgets/WidgetTools.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

namespace {

// The range of the year spin box.
constexpr int FirstYear = 1600;
constexpr int LastYear = 3000;
// Fixed width of the strip that holds the preview and print buttons beside the grid.
constexpr int ButtonStripWidth = 44;

// A tool button with an object name and text, owned by `parent`.
QToolButton* textButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    return button;
}

// Every line of the body ends in CR LF, whatever break it had, as the desktop's RTF programs
// expect of a file.
QByteArray withCrLfLines(const QByteArray& body)
{
    // A body ending in '\n' yields an empty last piece, which is dropped so the file gains no
    // blank line: "a\r\nb\n" splits to "a\r", "b", "" and becomes "a\r\nb\r\n".
    QList<QByteArray> lines = body.split('\n');
    if (!body.isEmpty() && body.endsWith('\n'))
        lines.removeLast();
    QByteArray out;
    // Reserves room for two extra bytes per line, one CR LF each.
    out.reserve(body.size() + lines.size() * 2);
    for (QByteArray line : lines) {
        // The CR of a CR LF pair is removed first, so the split on '\r' below does not turn it
        // into an extra empty line; a lone CR inside a line still splits it, so "x\ry" becomes
        // "x\r\ny\r\n".
        if (line.endsWith('\r'))
            line.chop(1);
        for (const QByteArray& part : line.split('\r'))
            out += part + "\r\n";
    }
    return out;
}

// The month name is looked up by the 1-based month, so month 3 takes the third name; a list too
// short for it leaves only the space and the year.
QString monthCaption(const QStringList& monthNames, const TNewCal& calendar)
{
    QString caption = monthNames.value(calendar.Month() - 1);
    caption += QLatin1Char(' ');
    caption += QString::number(calendar.Year());
    return caption;
}

} // namespace

ListPage::ListPage(DiaryDatabase& database, const Session& session, const IconSets& iconSets,
                   const QString& dataFolder, QWidget* parent)
    : QWidget(parent), m_database(database), m_session(session), m_iconSets(iconSets),
      m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("pnlList"));
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(
        buildCalendarGroup(QStringLiteral("Start"), QStringLiteral("Start date"), m_calStart, m_startMonth));
    top->addWidget(
        buildCalendarGroup(QStringLiteral("End"), QStringLiteral("End date"), m_calEnd, m_endMonth));
    top->addWidget(buildYearColumn());
    top->addStretch(1);

    // Never shown: only its document is used, as the report document that preview, print and PDF
    // export build into.
    m_redPrint = new QTextEdit(this);
    m_redPrint->setObjectName(QStringLiteral("redPrint"));
    m_redPrint->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(buildResult(), 1);
    // The captions and headers can only be filled here, after buildCalendarGroup and buildResult
    // have made the labels, calendars and grid they write to.
    m_monthNames = Language::active().monthNames();
    setColumnHeaders();
    showMonthCaptions();
    // Month captions and column headers speak the language in use and show the rating titles.
    connect(&Language::active(), &Language::changed, this, [this] {
        setMonthNames(Language::active().monthNames());
        setColumnHeaders();
    });
    connect(&m_iconSets, &IconSets::titleChanged, this, [this] { setColumnHeaders(); });
}

// Fills the caller's `calendar` and `monthCaption` pointers, so the members are set before this
// returns.
QWidget* ListPage::buildCalendarGroup(const QString& prefix, const QString& caption, TNewCal*& calendar,
                                      QLabel*& monthCaption)
{
    auto* box = NamedGroupBox(QStringLiteral("gbx%1Date").arg(prefix), caption, this);
    auto* previous = textButton(QStringLiteral("btn%1Prev").arg(prefix), QStringLiteral("<<"), box);
    previous->setToolTip(QStringLiteral("Previous month"));
    auto* next = textButton(QStringLiteral("btn%1Next").arg(prefix), QStringLiteral(">>"), box);
    next->setToolTip(QStringLiteral("Next month"));
    // Shaped like the buttons beside it, but only a caption: a screen reader meets a text, and
    // the keyboard does not stop on it.
    monthCaption = new QLabel(box);
    monthCaption->setObjectName(QStringLiteral("btn%1Month").arg(prefix));
    monthCaption->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    monthCaption->setAlignment(Qt::AlignCenter);
    MarkAsShowingData(*monthCaption);
    QFont bold = monthCaption->font();
    bold.setBold(true);
    monthCaption->setFont(bold);
    monthCaption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    calendar = new TNewCal(box);
    calendar->setObjectName(QStringLiteral("cal%1").arg(prefix));
    NameForReaders(*calendar, caption);
    // The arrows mean nothing when read aloud.
    NameForReaders(*previous, QStringLiteral("Previous month"));
    NameForReaders(*next, QStringLiteral("Next month"));
    // Each calendar starts on today.
    calendar->SetDate(Clock::today());

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(previous);
    buttons->addWidget(monthCaption, 1);
    buttons->addWidget(next);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(calendar);

    // Each arrow pair keeps its own copy of this group's calendar pointer, so it moves only that
    // calendar.
    TNewCal* shown = calendar;
    connect(previous, &QToolButton::clicked, this, guarded([this, shown] {
                shown->MonthBack();
                showMonthCaptions();
            }));
    connect(next, &QToolButton::clicked, this, guarded([this, shown] {
                shown->MonthForward();
                showMonthCaptions();
            }));
    // The caption also follows changes made on the calendar itself.
    connect(calendar, &TNewCal::OnChange, this, [this] { showMonthCaptions(); });
    return box;
}

QWidget* ListPage::buildYearColumn()
{
    auto* column = new QWidget(this);
    auto* yearBox = NamedGroupBox(QStringLiteral("gbxListYear"), QStringLiteral("Year"), column);
    m_listYear = new QSpinBox(yearBox);
    m_listYear->setObjectName(QStringLiteral("speListYear"));
    m_listYear->setRange(FirstYear, LastYear);
    m_listYear->setValue(Clock::today().year());
    auto* yearLayout = new QVBoxLayout(yearBox);
    yearLayout->setContentsMargins(4, 2, 4, 4);
    yearLayout->addWidget(m_listYear);
    m_generate = new QPushButton(QStringLiteral("Generate list"), column);
    m_generate->setObjectName(QStringLiteral("brnGenerateList"));
    m_export = new QPushButton(QStringLiteral("Export..."), column);
    m_export->setObjectName(QStringLiteral("btnExportList"));
    NameByHint(m_export, QStringLiteral("Export the days of the span to files"));

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(yearBox);
    layout->addWidget(m_generate);
    layout->addWidget(m_export);
    layout->addStretch(1);
    // A year change moves both calendars at once.
    connect(m_listYear, &QSpinBox::valueChanged, this, guarded(this, &ListPage::speListYearChange));
    connect(m_generate, &QPushButton::clicked, this, guarded(this, &ListPage::brnGenerateListClick));
    connect(m_export, &QPushButton::clicked, this, guarded(this, &ListPage::btnExportListClick));
    return column;
}

QWidget* ListPage::buildResult()
{
    auto* box = NamedGroupBox(QStringLiteral("gbxListResult"), QStringLiteral("Result"), this);
    m_grid = new ListGrid(m_iconSets, box);
    NameForReaders(*m_grid, QStringLiteral("Listed days"));
    auto* strip = new QWidget(box);
    strip->setObjectName(QStringLiteral("pnlPrintStrip"));
    strip->setFixedWidth(ButtonStripWidth);
    auto* buttons = new QWidget(strip);
    buttons->setObjectName(QStringLiteral("pnlPrintButtons"));
    m_preview = new QToolButton(buttons);
    m_print = new QToolButton(buttons);
    setUpPrintButton(m_preview, QStringLiteral("btnPreviewList"), QStringLiteral("Print preview"),
                     PrintGlyph::Preview);
    setUpPrintButton(m_print, QStringLiteral("btnPrintList"), QStringLiteral("Print"), PrintGlyph::Print);
    // Nothing can be printed until a list has been generated.
    m_preview->setEnabled(false);
    m_print->setEnabled(false);
    auto* buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(4);
    buttonLayout->addWidget(m_preview);
    buttonLayout->addWidget(m_print);
    buttons->adjustSize();
    KeepCentered(strip, buttons);

    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_grid, 1);
    layout->addWidget(strip);
    // The row and column of the double-click are not passed on; sgrListDblClick reads the grid's
    // current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, guarded([this] { sgrListDblClick(); }));
    connect(m_preview, &QToolButton::clicked, this, guarded([this] { btnPrintListClick(true); }));
    connect(m_print, &QToolButton::clicked, this, guarded([this] { btnPrintListClick(false); }));
    return box;
}

QTextDocument& ListPage::reportDocument() const
{
    return *m_redPrint->document();
}

void ListPage::setMonthNames(const QStringList& names)
{
    m_monthNames = names;
    showMonthCaptions();
}

void ListPage::setWeekDayNames(std::function<QStringList()> source)
{
    m_weekDayNames = std::move(source);
}

// The header order follows ListGrid's columns: day, date, content, then the mood, weather and
// health set titles.
void ListPage::setColumnHeaders()
{
    m_grid->setHeaders({MessageText(QStringLiteral("Captions"), QStringLiteral("Day")),
                        MessageText(QStringLiteral("Captions"), QStringLiteral("Date")),
                        MessageText(QStringLiteral("Captions"), QStringLiteral("Content")),
                        m_iconSets.title(IconSets::Mood), m_iconSets.title(IconSets::Weather),
                        m_iconSets.title(IconSets::Health)});
}

// Needs both calendars and both caption labels, so it runs only after buildCalendarGroup has made
// them.
void ListPage::showMonthCaptions()
{
    m_startMonth->setText(monthCaption(m_monthNames, *m_calStart));
    m_endMonth->setText(monthCaption(m_monthNames, *m_calEnd));
}

// 29 February of a year without it becomes the 28th, as the month buttons do.
void ListPage::speListYearChange(int year)
{
    // The day is lowered before the year changes, so a calendar on 29 February never holds a day
    // its new year lacks.
    for (TNewCal* calendar : {m_calStart, m_calEnd}) {
        if (calendar->Month() == 2 && calendar->Day() == 29 && !QDate::isLeapYear(year))
            calendar->SetDay(28);
        calendar->SetYear(year);
    }
    showMonthCaptions();
}

QString ListPage::weekDayOf(const QDate& day) const
{
    // A source set through setWeekDayNames takes precedence over the active language's names.
    const QStringList names = m_weekDayNames ? m_weekDayNames() : Language::active().weekDayNames();
    // QDate numbers Monday 1 to Sunday 7; the remainder maps Sunday to 0 to match the Sunday-first
    // list.
    const int fromSunday = day.dayOfWeek() % 7;
    // When the list lacks the name, the C locale's English name is used, which counts Monday 1 to
    // Sunday 7, so 0 goes back to 7; a Sunday thus falls back to "Sunday".
    const QString name = names.value(fromSunday, QLocale::c().dayName(fromSunday == 0 ? 7 : fromSunday));
    // Only the first three characters are shown, so "Sunday" becomes "Sun".
    return name.left(3);
}

void ListPage::brnGenerateListClick()
{
    WaitCursor wait;
    // The old list is cleared and the print buttons disabled first, so an empty or failing fetch
    // leaves nothing from an earlier span printable.
    m_preview->setEnabled(false);
    m_print->setEnabled(false);
    m_grid->clearRows();
    const qint64 start = DaySerial::fromDate(m_calStart->Date());
    const qint64 end = DaySerial::fromDate(m_calEnd->Date());
    RowSet rows = m_database.fetchRows(Statements::periodEntriesWithRatings(start, end, m_session.userId()));
    // No entries in the span: the user is told, and the grid keeps its single empty row with
    // printing disabled.
    if (rows.atEnd()) {
        MessageDialog(Message(QStringLiteral("NoEntriesFound")), QString(), QStringLiteral("i"));
        return;
    }
    m_grid->setRowCount(rows.rowCount());
    QList<qint64> unreadableDays;
    for (int row = 0; !rows.atEnd(); rows.moveNext(), ++row) {
        ListGrid::Row values;
        // The date column holds the day serial as text.
        values.daySerial = rows.textOf(QStringLiteral("date")).toLongLong();
        const QDate day = DaySerial::toDate(values.daySerial);
        values.weekDay = weekDayOf(day);
        values.date = ShortDate(day);
        // " || " separates the title from the body's plain text in the content column.
        values.content = rows.textOf(QStringLiteral("title")) + QStringLiteral(" || ");
        // One damaged body costs its own day only: the row says so and the list goes on.
        try {
            values.content += Rtf::plainText(Scrambler::unscramble(rows.bytesOf(QStringLiteral("content"))));
        } catch (const AppError&) {
            values.content += Message(QStringLiteral("UnreadableDayMarker"));
            // Unreadable days are gathered and named together in one warning after the loop.
            unreadableDays.append(values.daySerial);
        }
        values.ratings[0] = rows.textOf(QStringLiteral("mood")).toInt();
        values.ratings[1] = rows.textOf(QStringLiteral("weather")).toInt();
        values.ratings[2] = rows.textOf(QStringLiteral("health")).toInt();
        m_grid->setRow(row, values);
    }
    // Reached only when at least one row was filled.
    m_preview->setEnabled(true);
    m_print->setEnabled(true);
    if (!unreadableDays.isEmpty())
        MessageDialog(TextSearch::unreadableDaysMessage(unreadableDays), QString(), QStringLiteral("w"));
}

// A row without an entry (no list yet) or whose entry is gone meanwhile opens nothing.
void ListPage::sgrListDblClick()
{
    const qint64 day = m_grid->daySerialOf(m_grid->currentRow());
    // Day 0 with no item in the date column is the empty row that clearRows leaves.
    if (day == 0 && m_grid->item(m_grid->currentRow(), ListGrid::DateColumn) == nullptr)
        return;
    // The entry is fetched again because it may have been deleted since the list was made; then
    // nothing opens.
    const RowSet row = m_database.fetchRows(Statements::dayContent(day, m_session.userId()));
    if (row.atEnd())
        return;
    // The same file name is used every time, so each opening replaces the previous day's file.
    const QString file = PrivateFiles::workFolder() + QStringLiteral("DiaryDay.rtf");
    const QByteArray body = Scrambler::unscramble(row.bytesOf(QStringLiteral("content")));
    // Pictures are converted for other programs and every line ends in CR LF before the file is
    // written and handed to the desktop.
    writeWholeFileOrFail(file, withCrLfLines(Rtf::withPicturesForOtherPrograms(body)));
    Seam::openUrl(QUrl::fromLocalFile(file));
}

void ListPage::btnPrintListClick(bool preview)
{
    // Uses the calendars' dates at the time of the click, which may differ from the span of the
    // list shown.
    BuildReport(DaySerial::fromDate(m_calStart->Date()), DaySerial::fromDate(m_calEnd->Date()), preview);
}

void ListPage::BuildReport(qint64 start, qint64 end, bool preview)
{
    {
        WaitCursor wait;
        ReportDocument::build(reportDocument(), m_database, m_session.userId(), start, end, m_iconSets);
        // Preview saves the report as RTF and opens it without printing.
        if (preview) {
            const QString file = PrivateFiles::workFolder() + QStringLiteral("DiaryReport.rtf");
            writeWholeFileOrFail(file, Rtf::withPicturesForOtherPrograms(Rtf::write(reportDocument())));
            Seam::openUrl(QUrl::fromLocalFile(file));
            return;
        }
    }
    printReport();
}

void ListPage::printReport()
{
    // The print job is named after the window title.
    const QString jobName = window()->windowTitle();
    if (!Seam::hasPrinter()) {
        offerPdfInstead(jobName);
        return;
    }
    bool printed = false;
    {
        WaitCursor wait;
        printed = Seam::print(reportDocument(), jobName);
    }
    if (!printed)
        throw AppError(Message(QStringLiteral("PrintFailed")));
}

// Without any printer a print job would go nowhere: the report can become a PDF file instead.
void ListPage::offerPdfInstead(const QString& jobName)
{
    // When the user declines, nothing is written.
    if (!MessageDialog(Message(QStringLiteral("NoPrinter")), QString(), QStringLiteral("c")))
        return;
    const QString file = SaveFileDialog(this, QStringLiteral("dlgSaveReport"), QStringLiteral("pdf"),
                                        QStringLiteral("PDF files"), QStringLiteral("DiaryReport.pdf"));
    // An empty name means the save dialog was cancelled.
    if (file.isEmpty())
        return;
    WaitCursor wait;
    // A failed conversion raises AppError naming the file.
    if (!Seam::printToPdf(reportDocument(), jobName, file))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), file));
}

void ListPage::resetList()
{
    m_grid->clearRows();
    m_preview->setEnabled(false);
    m_print->setEnabled(false);
}

// The dialog's callback writes the PDF of the span captured here, so later calendar moves do not
// change what it exports.
void ListPage::btnExportListClick()
{
    const qint64 start = DaySerial::fromDate(m_calStart->Date());
    const qint64 end = DaySerial::fromDate(m_calEnd->Date());
    ExportDialog dialog(
        m_database, m_session.userId(), start, end, m_iconSets,
        [this, start, end](const QString& file) { return writeReportPdf(start, end, file); }, this);
    Seam::exec(dialog);
}

// Rebuilds the shared report document on each call, replacing whatever report it held before.
bool ListPage::writeReportPdf(qint64 start, qint64 end, const QString& file)
{
    WaitCursor wait;
    ReportDocument::build(reportDocument(), m_database, m_session.userId(), start, end, m_iconSets);
    return Seam::printToPdf(reportDocument(), window()->windowTitle(), file);
}
