/*
 * Builds the Find tab and runs one search per click on the GUI thread. The click handler turns the
 * years and the text into a TextSearch::Request, lets TextSearch::run report its progress through
 * showProgress, and fills the result list with one line per found day. Each list item keeps its
 * entry id under Qt::UserRole for the code that opens the clicked day. The start button stays
 * disabled while the text is empty, and Return clicks it only when it is enabled.
 */
#include "search/SearchTab.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "search/TextSearch.h"
#include "storage/Session.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/WaitCursor.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

namespace {

// Bounds of both year fields; a year outside them cannot be entered.
constexpr int FirstYear = 1600;
constexpr int LastYear = 3000;

// Wraps one content widget in a named, captioned group box with a small inner margin.
QGroupBox* group(const QString& name, const QString& caption, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(content);
    return box;
}

// Both fields start at the current year from Clock::today, so an untouched search covers only this
// year.
QSpinBox* yearField(const QString& name, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(FirstYear, LastYear);
    field->setValue(Clock::today().year());
    return field;
}

// The bodies are read on both cores of a common machine while this thread reads the diary.
int searchWorkers()
{
    const int cores = QThread::idealThreadCount();
    // With one core this gives 0, so TextSearch reads the bodies on this thread; with two or more
    // cores it gives 2, for example 8 cores still give 2.
    return cores > 1 ? std::min(cores, 2) : 0;
}

} // namespace

SearchTab::SearchTab(DiaryDatabase& database, const Session& session, QWidget* parent)
    : QWidget(parent), m_database(database), m_session(session)
{
    setObjectName(QStringLiteral("tabSearch"));
    buildControls();
    // Keeps the button in step with the field, so an empty text can never be searched from the
    // button.
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_start->setEnabled(!text.isEmpty()); });
    connect(m_start, &QPushButton::clicked, this, guarded(this, &SearchTab::btnStartSearchClick));
    // Return in the field searches, as in every search field; never with nothing to find.
    connect(m_text, &QLineEdit::returnPressed, m_start, [this] {
        if (m_start->isEnabled())
            m_start->click();
    });
}

void SearchTab::buildControls()
{
    m_yearFrom = yearField(QStringLiteral("speYearFrom"), this);
    m_yearTo = yearField(QStringLiteral("speYearTo"), this);
    NameForReaders(*m_yearFrom, QStringLiteral("Search from year"));
    NameForReaders(*m_yearTo, QStringLiteral("Search to year"));
    auto* years = new QHBoxLayout;
    years->setSpacing(2);
    years->addWidget(group(QStringLiteral("gbxSearchFrom"), QStringLiteral("Search from"), m_yearFrom, this));
    years->addWidget(group(QStringLiteral("gbxSearchTo"), QStringLiteral("Search to"), m_yearTo, this));

    auto* textBox = new QWidget(this);
    m_text = new QLineEdit(textBox);
    m_text->setObjectName(QStringLiteral("edtSearchText"));
    NameForReaders(*m_text, QStringLiteral("Text to find"));
    m_start = new QPushButton(QStringLiteral("Find"), textBox);
    m_start->setObjectName(QStringLiteral("btnStartSearch"));
    m_start->setToolTip(QStringLiteral("Start search"));
    m_start->setEnabled(false);
    m_progress = new QProgressBar(textBox);
    m_progress->setObjectName(QStringLiteral("prbFind"));
    NameForReaders(*m_progress, QStringLiteral("Search progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(10);
    auto* textGrid = new QGridLayout(textBox);
    textGrid->setContentsMargins(0, 0, 0, 0);
    textGrid->setSpacing(2);
    textGrid->addWidget(m_text, 0, 0);
    textGrid->addWidget(m_start, 0, 1);
    textGrid->addWidget(m_progress, 1, 0, 1, 2);

    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("lbxSearchResult"));
    m_results->setToolTip(QStringLiteral("Click to view"));
    m_results->setAccessibleDescription(m_results->toolTip());
    NameForReaders(*m_results, QStringLiteral("Search results"));
    MarkAsShowingData(*m_results);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(years);
    layout->addWidget(
        group(QStringLiteral("gbxSearchText"), QStringLiteral("Enter text to find"), textBox, this));
    layout->addWidget(group(QStringLiteral("gbxSearchResult"), QStringLiteral("Result"), m_results, this), 1);
}

void SearchTab::btnStartSearchClick()
{
    WaitCursor wait;
    // Resets the bar and the list before the run, so a new search never shows the previous results
    // or share.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_results->clear();
    TextSearch::Request request;
    request.userId = m_session.userId();
    request.yearFrom = m_yearFrom->value();
    request.yearTo = m_yearTo->value();
    request.text = m_text->text();
    request.workers = searchWorkers();
    const TextSearch::Outcome outcome =
        TextSearch::run(m_database, request, [this](int percent) { showProgress(percent); });
    const QString marker = Message(QStringLiteral("UnreadableDayMarker"));
    for (const TextSearch::Line& line : outcome.lines) {
        // A line reads as the short date, " | " and the title; the unreadable marker is appended
        // for a day whose body could not be read, and the item stores the entry id in
        // Qt::UserRole.
        QString text = ShortDate(DaySerial::toDate(line.daySerial)) + QStringLiteral(" | ") + line.title;
        if (line.unreadable)
            text += QLatin1Char(' ') + marker;
        auto* item = new QListWidgetItem(text, m_results);
        item->setData(Qt::UserRole, line.entryId);
    }
    // All unreadable days are named in one warning after the list is filled, rather than once per
    // day.
    if (!outcome.unreadableDays.isEmpty())
        MessageDialog(TextSearch::unreadableDaysMessage(outcome.unreadableDays), QString(),
                      QStringLiteral("w"));
}

// The window keeps painting while decades are searched; what the user types or clicks waits
// until the search is over.
void SearchTab::showProgress(int percent)
{
    m_progress->setValue(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SearchTab::clearResults()
{
    // Only the list is emptied; the years, the text and the progress bar keep their values.
    m_results->clear();
}
