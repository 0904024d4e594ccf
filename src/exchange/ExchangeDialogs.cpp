/*
 * The export and import dialogs of the diary. Export takes a format from the combo box and asks
 * where to write with chooseTarget. mayWriteInto confirms before anything existing is overwritten,
 * and run does the work under a ProgressBar before a summary. Import picks a source kind and a
 * path, and readSource fills m_reading under a ProgressBar. showPreview then marks each day as new
 * or taken. Start passes m_reading's days and the chosen conflict rule to DiaryImport::apply,
 * emits imported, and reports the counts together with the reading's problems.
 */
#include "exchange/ExchangeDialogs.h"

#include "common/AppError.h"
#include "common/DaySerial.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"
#include "common/WholeFile.h"
#include "exchange/DiaryExport.h"
#include "exchange/DiaryImport.h"
#include "exchange/ProgramJournals.h"
#include "storage/DiaryDatabase.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"
#include "widgets/WidgetTools.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// How many problems a message lists before it only counts the rest.
constexpr qsizetype ListedProblems = 20;

// A progress bar over the window while the work runs on the user-interface thread: each
// step lets the window repaint and the Cancel button answer, a few dozen times a second.
class ProgressBar
{
public:
    // A range of 0 to 0 shows a busy bar until the first step sets a maximum. A minimum duration
    // of 0 shows it at once. Without auto close and auto reset, reaching the maximum neither hides
    // the dialog nor clears its cancelled state. processEvents paints it before the work starts.
    explicit ProgressBar(QWidget* parent) : m_dialog(parent)
    {
        m_dialog.setObjectName(QStringLiteral("dlgExchangeProgress"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setLabelText(Message(QStringLiteral("ExchangeWorking")));
        m_dialog.setCancelButtonText(MessageText(QStringLiteral("Captions"), QStringLiteral("Cancel")));
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setRange(0, 0);
        Seam::show(m_dialog);
        QCoreApplication::processEvents();
        m_sinceRepaint.start();
    }

    // The callback captures this, so it may only be used while the ProgressBar lives; every caller
    // passes it to work that ends inside the bar's scope.
    ExchangeProgress step()
    {
        return [this](qsizetype done, qsizetype total) {
            // Steps closer than 30 ms to the last repaint only check for Cancel; the last step,
            // done equal to total, is always shown. 1000 steps in 300 ms repaint about ten times
            // plus the final one.
            if (done < total && m_sinceRepaint.elapsed() < RepaintMilliseconds)
                return !m_dialog.wasCanceled();
            m_sinceRepaint.restart();
            m_dialog.setMaximum(int(total));
            m_dialog.setValue(int(done));
            QCoreApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

private:
    static constexpr int RepaintMilliseconds = 30;
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceRepaint;
};

// Lists at most ListedProblems lines and counts the rest: 25 problems give 20 lines and a "more"
// line carrying 5.
QString withProblems(const QString& summary, const ExchangeProblems& problems)
{
    if (problems.empty())
        return summary;
    QStringList lines;
    for (qsizetype i = 0; i < qsizetype(problems.size()) && i < ListedProblems; ++i)
        lines.append(problems[i].where + QStringLiteral(": ") + problems[i].what);
    if (qsizetype(problems.size()) > ListedProblems)
        lines.append(FillPlaceholder(Message(QStringLiteral("ExchangeMoreProblems")),
                                     QString::number(qsizetype(problems.size()) - ListedProblems)));
    return summary + QStringLiteral("\n\n") + Message(QStringLiteral("ExchangeNotConverted")) +
           QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QComboBox* namedCombo(const QString& name, const QStringList& items, const QString& hint, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    NameByHint(combo, hint);
    return combo;
}

void readyFileDialog(QFileDialog& dialog)
{
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Qt's own file dialog replaces the platform's when Seam::testMode() is true.
    dialog.setOption(QFileDialog::DontUseNativeDialog, Seam::testMode());
}

// Reads the whole work file, removes it, then writes the target through writeByRename, readable
// and writable by the owner only. The writer succeeds only when every byte is written. On failure,
// refusalToReplace's text is raised when it has one, otherwise the general write message.
void copyInto(const QString& from, const QString& to)
{
    QFile file(from);
    const bool read = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(from);
    const bool written =
        read && writeByRename(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                              [&](QFileDevice& target) { return target.write(bytes) == bytes.size(); });
    if (written)
        return;
    const QString refusal = refusalToReplace(to);
    throw AppError(refusal.isEmpty() ? FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), to)
                                     : refusal);
}

} // namespace

ExportDialog::ExportDialog(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end,
                           const IconSets& iconSets, PdfWriter pdfWriter, QWidget* parent)
    : QDialog(parent), m_database(database), m_userId(userId), m_startDay(start), m_endDay(end),
      m_iconSets(iconSets), m_pdfWriter(std::move(pdfWriter))
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("Export"));
    // The items must stay in the order of the Format enum, because the chosen index is cast
    // straight to Format.
    m_format = namedCombo(
        QStringLiteral("cmbExportFormat"),
        {QStringLiteral("Markdown: a folder with one file per day"), QStringLiteral("Plain text: one file"),
         QStringLiteral("HTML: one file with its pictures"), QStringLiteral("PDF: the printed report")},
        QStringLiteral("The form of the exported days"), this);
    m_start = namedButton(QStringLiteral("btnExportStart"), QStringLiteral("Export..."), this);
    m_start->setDefault(true);
    auto* cancel = namedButton(QStringLiteral("btnExportCancel"), QStringLiteral("Cancel"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFor(m_format, QStringLiteral("lblExportFormat"), QStringLiteral("Format")));
    layout->addWidget(m_format);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, guarded(this, &ExportDialog::btnExportStartClick));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(*this);
}

void ExportDialog::btnExportStartClick()
{
    const auto format = Format(m_format->currentIndex());
    const QString target = chooseTarget(format);
    // An empty target means the file dialog was cancelled; a refused overwrite also ends here
    // without writing.
    if (target.isEmpty() || !mayWriteInto(target, format))
        return;
    run(format, target);
}

QString ExportDialog::chooseTarget(Format format)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgExportTarget"));
    readyFileDialog(dialog);
    if (format == Markdown) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        // Indexed by Format; entry 0 belongs to Markdown, which takes a folder and never reaches
        // these arrays. Html gives the filter "HTML files (*.html)" and the proposed name
        // Diary.html.
        static const char* const suffixes[] = {"", "txt", "html", "pdf"};
        static const char* const filters[] = {"", "Text files", "HTML files", "PDF files"};
        const QString suffix = QString::fromLatin1(suffixes[format]);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The question about an existing file is asked below, through the program's own dialog.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(suffix);
        dialog.setNameFilter(MessageText(QStringLiteral("Captions"), QString::fromLatin1(filters[format])) +
                             QStringLiteral(" (*.") + suffix + QLatin1Char(')'));
        dialog.selectFile(QStringLiteral("Diary.") + suffix);
    }
    // An empty string means cancelled or nothing chosen.
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// An export never replaces what is there without asking.
bool ExportDialog::mayWriteInto(const QString& target, Format format)
{
    if (format == Markdown) {
        // An empty folder is written into at once; otherwise the user must confirm.
        if (DiaryExport::folderEntries(target).isEmpty())
            return true;
        return MessageDialog(FillPlaceholder(Message(QStringLiteral("ExchangeFolderNotEmpty")), target),
                             QString(), QStringLiteral("c"));
    }
    // QFileInfo::exists follows links, so a link that points nowhere reports false; isSymLink
    // still counts it as something there.
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
        return true;
    // A target that refusalToReplace rejects is refused with a warning, without asking.
    if (const QString refusal = refusalToReplace(target); !refusal.isEmpty()) {
        MessageDialog(refusal, QString(), QStringLiteral("w"));
        return false;
    }
    return MessageDialog(FillPlaceholder(Message(QStringLiteral("ExchangeFileExists")), target), QString(),
                         QStringLiteral("c"));
}

void ExportDialog::run(Format format, const QString& target)
{
    DiaryExport::Result result;
    {
        // The progress bar lives in this scope only, so it is gone before the result messages
        // appear.
        ProgressBar progress(this);
        const DiaryExport::RatingLook look = DiaryExport::ratingLook(m_iconSets);
        switch (format) {
        case Markdown:
            result = DiaryExport::writeMarkdownFolder(m_database, m_userId, m_startDay, m_endDay, target,
                                                      progress.step());
            break;
        case PlainText:
            result = DiaryExport::writePlainText(m_database, m_userId, m_startDay, m_endDay, target, look,
                                                 progress.step());
            break;
        case Html:
            result = DiaryExport::writeHtml(m_database, m_userId, m_startDay, m_endDay, target, look,
                                            progress.step());
            break;
        case Pdf: {
            // The PDF is written to a private work file by the supplied writer and then copied
            // over the target; it has no progress steps, and result stays as constructed.
            const QString work = PrivateFiles::workFolder() + QStringLiteral("DiaryExport.pdf");
            if (!m_pdfWriter || !m_pdfWriter(work))
                throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), target));
            copyInto(work, target);
            break;
        }
        }
    }
    if (result.cancelled) {
        MessageDialog(Message(QStringLiteral("ExchangeExportCancelled")), QString(), QStringLiteral("i"));
        return;
    }
    // The PDF summary names only the target; the others also give the count of days written.
    const QString summary = format == Pdf
                                ? FillPlaceholder(Message(QStringLiteral("ExchangeExportedTo")), target)
                                : FillPlaceholders(Message(QStringLiteral("ExchangeExported")),
                                                   {QString::number(result.days), target});
    MessageDialog(withProblems(summary, result.problems), QString(), QStringLiteral("i"));
    accept();
}

ImportDialog::ImportDialog(DiaryDatabase& database, qint64 userId, QWidget* parent)
    : QDialog(parent), m_database(database), m_userId(userId)
{
    setObjectName(QStringLiteral("FormImport"));
    setWindowTitle(QStringLiteral("Import"));
    // Items follow the Source enum order; readSource and btnImportChooseClick compare the index
    // with those values.
    m_source = namedCombo(QStringLiteral("cmbImportSource"),
                          {QStringLiteral("A folder of Markdown or text day files"),
                           QStringLiteral("A journal text file ([date time] title)"),
                           QStringLiteral("A RedNotebook journal folder"),
                           QStringLiteral("An Almanah diary file (diary.db)")},
                          QStringLiteral("What the days are imported from"), this);
    m_choose = namedButton(QStringLiteral("btnImportChoose"), QStringLiteral("Choose..."), this);
    NameByHint(m_choose, QStringLiteral("Choose the folder or file to import"));
    m_preview = new QListWidget(this);
    m_preview->setObjectName(QStringLiteral("lvwImportPreview"));
    MarkAsShowingData(*m_preview);
    NameForReaders(*m_preview, QStringLiteral("Days to import"));
    m_problems = new QPlainTextEdit(this);
    m_problems->setObjectName(QStringLiteral("memImportProblems"));
    m_problems->setReadOnly(true);
    MarkAsShowingData(*m_problems);
    m_problems->setMaximumHeight(m_problems->fontMetrics().lineSpacing() * 5);
    m_start = namedButton(QStringLiteral("btnImportStart"), QStringLiteral("Import"), this);
    // Start stays off until a reading holds at least one day.
    m_start->setEnabled(false);
    auto* cancel = namedButton(QStringLiteral("btnImportCancel"), QStringLiteral("Cancel"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFor(m_source, QStringLiteral("lblImportSource"), QStringLiteral("Import from")));
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_source, 1);
    sourceRow->addWidget(m_choose);
    layout->addLayout(sourceRow);
    layout->addWidget(LabelFor(m_preview, QStringLiteral("lblImportPreview"), QStringLiteral("Days found")));
    layout->addWidget(m_preview, 1);
    layout->addWidget(
        LabelFor(m_problems, QStringLiteral("lblImportProblems"), QStringLiteral("Not converted")));
    layout->addWidget(m_problems);
    layout->addWidget(buildConflictGroup());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(m_choose, &QPushButton::clicked, this, guarded(this, &ImportDialog::btnImportChooseClick));
    connect(m_start, &QPushButton::clicked, this, guarded(this, &ImportDialog::btnImportStartClick));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(*this);
}

QWidget* ImportDialog::buildConflictGroup()
{
    auto* group = NamedGroupBox(QStringLiteral("gbxImportConflict"),
                                QStringLiteral("When a day has an entry already"), this);
    // Button ids 0, 1 and 2 follow the order of DiaryImport::Conflict (Append, KeepOurs,
    // TakeTheirs), so checkedId converts straight to the rule. The first is checked at the start,
    // and radio buttons in an exclusive group cannot all be cleared by the user.
    m_conflict = new QButtonGroup(group);
    auto* layout = new QVBoxLayout(group);
    const std::pair<const char*, const char*> rules[] = {
        {"rbtImportAppend", "Add the imported text below ours"},
        {"rbtImportKeep", "Keep our entry"},
        {"rbtImportTake", "Take the imported entry instead"},
    };
    for (int rule = 0; rule < 3; ++rule) {
        auto* button = new QRadioButton(QString::fromLatin1(rules[rule].second), group);
        button->setObjectName(QString::fromLatin1(rules[rule].first));
        m_conflict->addButton(button, rule);
        layout->addWidget(button);
    }
    m_conflict->button(0)->setChecked(true);
    return group;
}

void ImportDialog::btnImportChooseClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgImportSource"));
    readyFileDialog(dialog);
    // Day files and RedNotebook journals are folders; a journal text file and an Almanah diary are
    // single existing files.
    if (m_source->currentIndex() == DayFiles || m_source->currentIndex() == RedNotebook) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    readSource(dialog.selectedFiles().constFirst());
}

void ImportDialog::readSource(const QString& path)
{
    {
        ProgressBar progress(this);
        switch (m_source->currentIndex()) {
        case DayFiles:
            // Each source has its own reader; the journal file is read without progress steps, and
            // the default branch reads Almanah.
            m_reading = DayFileReader::readDayFolder(path, progress.step());
            break;
        case Journal:
            m_reading = DayFileReader::readJournal(path);
            break;
        case RedNotebook:
            m_reading = ProgramJournals::readRedNotebook(path, progress.step());
            break;
        default:
            m_reading = ProgramJournals::readAlmanah(path, progress.step());
            break;
        }
    }
    // A cancelled reading is replaced by an empty one, so the preview clears and Start is
    // disabled.
    if (m_reading.cancelled)
        m_reading = DayFileReader::Reading{};
    showPreview();
}

void ImportDialog::showPreview()
{
    // One query covers all the read days; each list line is the ISO date, the title if any after
    // two spaces, and the new or taken state in brackets.
    const QSet<qint64> existing = DiaryImport::daysWithEntries(m_database, m_userId, m_reading.days);
    m_preview->clear();
    for (const ExchangeDay& day : m_reading.days) {
        const bool taken = existing.contains(DaySerial::fromDate(day.date));
        const QString state =
            Message(taken ? QStringLiteral("ExchangeDayTaken") : QStringLiteral("ExchangeDayNew"));
        const QString title = day.title.isEmpty() ? QString() : QStringLiteral("  ") + day.title;
        m_preview->addItem(Exchange::isoDate(day.date) + title + QStringLiteral("  (") + state +
                           QLatin1Char(')'));
    }
    m_problems->clear();
    for (const ExchangeProblem& problem : m_reading.problems)
        m_problems->appendPlainText(problem.where + QStringLiteral(": ") + problem.what);
    m_start->setEnabled(!m_reading.days.empty());
}

void ImportDialog::btnImportStartClick()
{
    // Guards a direct call too, since the method is public and does not depend on the button's
    // enabled state.
    if (m_reading.days.empty()) {
        MessageDialog(Message(QStringLiteral("ExchangeNothingToImport")), QString(), QStringLiteral("i"));
        return;
    }
    DiaryImport::Outcome outcome;
    {
        ProgressBar progress(this);
        outcome = DiaryImport::apply(m_database, m_userId, m_reading.days,
                                     DiaryImport::Conflict(m_conflict->checkedId()), progress.step());
    }
    // After a cancelled import the dialog stays open with the same reading, so the import can be
    // started again.
    if (outcome.cancelled) {
        MessageDialog(Message(QStringLiteral("ExchangeImportCancelled")), QString(), QStringLiteral("i"));
        return;
    }
    // Emitted only after a stored import, before the summary; the summary lists the reading's
    // problems, not the import's.
    emit imported();
    const QString summary =
        FillPlaceholders(Message(QStringLiteral("ExchangeImported")),
                         {QString::number(outcome.added), QString::number(outcome.appended),
                          QString::number(outcome.replaced), QString::number(outcome.kept)});
    MessageDialog(withProblems(summary, m_reading.problems), QString(), QStringLiteral("i"));
    accept();
}
