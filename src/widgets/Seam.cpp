/*
 * Keeps one process-wide TestState and routes each dialog, link and print job through it: with
 * test mode off every call goes straight to Qt, and with it on the calls are logged and answered
 * from the queue. exec takes the next queued answer and schedules it to run on the dialog once its
 * event loop has started. print and printDrawing share printOnDefaultPrinter, and the two PDF
 * functions share printToPdfFile. Tests read the logs through the accessors and reset them with
 * clearLog, which leaves test mode as it is.
 */
#include "widgets/Seam.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTimer>

namespace {

// Holds the queue of answers and the logs; printerPresent starts as true, so print() succeeds in
// tests unless a test says otherwise.
struct TestState
{
    bool on = false;
    QList<Seam::Answer> answers;
    QList<Seam::SeenDialog> seen;
    QList<Seam::SeenDialog> unanswered;
    QList<QUrl> urls;
    QList<Seam::PrintJob> printJobs;
    bool printerPresent = true;
    QString printerFile;
};

TestState& state()
{
    // Created on first use; every function reaches the same instance through here.
    static TestState instance;
    return instance;
}

Seam::SeenDialog describe(const QDialog& dialog)
{
    // The title is always taken; the text comes from the label named "text" first, else from a
    // QMessageBox, else stays empty.
    Seam::SeenDialog seen{dialog.windowTitle(), QString()};
    if (const auto* label = dialog.findChild<QLabel*>(QStringLiteral("text")))
        seen.text = label->text();
    else if (const auto* box = qobject_cast<const QMessageBox*>(&dialog))
        seen.text = box->text();
    return seen;
}

// An answer that leaves its dialog open would hang the test in exec(); close it and log it.
void rejectIfStillOpen(QPointer<QDialog> dialog)
{
    // The dialog as context object drops the timer if the dialog is destroyed first, and the
    // QPointer check covers a dialog deleted before the lambda runs.
    QTimer::singleShot(0, dialog, [dialog] {
        if (dialog && dialog->isVisible()) {
            state().unanswered.append(describe(*dialog));
            dialog->reject();
        }
    });
}

} // namespace

int Seam::exec(QDialog& dialog)
{
    // Outside test mode the dialog runs normally and its result is passed through.
    if (!state().on)
        return dialog.exec();
    // Every dialog is logged as seen, whether or not an answer waits for it.
    state().seen.append(describe(dialog));
    // Without a queued answer the dialog is rejected before it is shown, so exec() is never
    // entered and the test cannot hang.
    if (state().answers.isEmpty()) {
        state().unanswered.append(describe(dialog));
        dialog.reject();
        return QDialog::Rejected;
    }
    // Answers are used in order: the first queued answer goes to the first dialog that runs.
    const Answer answer = state().answers.takeFirst();
    QPointer<QDialog> live(&dialog);
    // A zero timer fires only after exec() below has shown the dialog and started its loop, so the
    // answer acts on a live, visible dialog.
    QTimer::singleShot(0, &dialog, [live, answer] {
        if (!live)
            return;
        answer(*live);
        // Checked one turn later, so an answer that left the dialog open still ends exec().
        rejectIfStillOpen(live);
    });
    return dialog.exec();
}

// Nothing waits on a non-modal dialog, so in test mode it is only recorded and shown.
void Seam::show(QDialog& dialog)
{
    if (state().on)
        state().seen.append(describe(dialog));
    dialog.show();
}

bool Seam::openUrl(const QUrl& url)
{
    if (state().on) {
        state().urls.append(url);
        // In tests every URL counts as opened.
        return true;
    }
    return QDesktopServices::openUrl(url);
}

namespace {

bool drawOn(QPrinter& printer, const Seam::Drawing& draw)
{
    // When the painter cannot start on the printer, nothing is drawn and the job fails.
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin already sits at the printable area's corner, so the rectangle is moved
    // to start at (0,0): a page rectangle at (100,120) sized 4000 by 3000 becomes (0,0,4000,3000).
    draw(painter, QRectF(printer.pageRect(QPrinter::DevicePixel)
                             .translated(-printer.pageRect(QPrinter::DevicePixel).topLeft())));
    // end() reports whether painting finished without error.
    return painter.end();
}

// A job for the default printer; under test it is logged as `loggedText` (and written as a
// PDF file when the test asked for one), and the test's printer answers.
bool printOnDefaultPrinter(const QString& jobName, const QString& loggedText,
                           const std::function<bool(QPrinter&)>& render,
                           const std::function<void(const QString&)>& renderTestPdf)
{
    if (state().on) {
        // The job is logged before any PDF is written, and the result comes from the test
        // printer's presence alone, not from the PDF.
        state().printJobs.append({jobName, loggedText});
        if (!state().printerFile.isEmpty())
            renderTestPdf(state().printerFile);
        return state().printerPresent;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A null info means the system has no default printer.
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    // Error and Aborted states count as failure even when rendering returned true.
    return render(printer) && printer.printerState() != QPrinter::Error &&
           printer.printerState() != QPrinter::Aborted;
}

bool printToPdfFile(const QString& jobName, const QString& file, const std::function<bool(QPrinter&)>& render)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(jobName);
    // Besides the printer state, the file must exist with at least one byte.
    return render(printer) && printer.printerState() != QPrinter::Error && QFileInfo(file).size() > 0;
}

bool printDocument(QTextDocument& document, QPrinter& printer)
{
    // QTextDocument::print reports nothing, so this returns true and failures show only in the
    // printer state checked by the callers.
    document.print(&printer);
    return true;
}

bool printDrawingLandscape(const Seam::Drawing& draw, QPrinter& printer)
{
    // Set before drawOn starts painting, so the page rectangle it reads is already the landscape
    // one.
    printer.setPageOrientation(QPageLayout::Landscape);
    return drawOn(printer, draw);
}

} // namespace

bool Seam::print(QTextDocument& document, const QString& jobName)
{
    // Tests log the document's plain text, and in test mode the second lambda writes the same
    // layout through printToPdf.
    return printOnDefaultPrinter(
        jobName, document.toPlainText(),
        [&document](QPrinter& printer) { return printDocument(document, printer); },
        [&document, &jobName](const QString& file) { printToPdf(document, jobName, file); });
}

bool Seam::hasPrinter()
{
    // In tests the answer is whatever setTestPrinter last set, true after clearLog.
    if (state().on)
        return state().printerPresent;
    return !QPrinterInfo::defaultPrinter().isNull();
}

bool Seam::printToPdf(QTextDocument& document, const QString& jobName, const QString& file)
{
    return printToPdfFile(jobName, file,
                          [&document](QPrinter& printer) { return printDocument(document, printer); });
}

bool Seam::printDrawing(const Drawing& draw, const QString& jobName)
{
    // A drawing has no text, so its job record carries an empty text.
    return printOnDefaultPrinter(
        jobName, QString(), [&draw](QPrinter& printer) { return printDrawingLandscape(draw, printer); },
        [&draw, &jobName](const QString& file) { printDrawingToPdf(draw, jobName, file); });
}

bool Seam::printDrawingToPdf(const Drawing& draw, const QString& jobName, const QString& file)
{
    return printToPdfFile(jobName, file,
                          [&draw](QPrinter& printer) { return printDrawingLandscape(draw, printer); });
}

const QList<Seam::PrintJob>& Seam::printJobs()
{
    return state().printJobs;
}

void Seam::setTestPrinter(bool present, const QString& pdfFile)
{
    state().printerPresent = present;
    state().printerFile = pdfFile;
}

void Seam::setTestMode(bool on)
{
    state().on = on;
}
bool Seam::testMode()
{
    return state().on;
}
void Seam::answerNext(Answer answer)
{
    // Appended at the back; exec() takes answers from the front.
    state().answers.append(std::move(answer));
}
int Seam::pendingAnswers()
{
    return int(state().answers.size());
}
const QList<Seam::SeenDialog>& Seam::seenDialogs()
{
    return state().seen;
}
const QList<Seam::SeenDialog>& Seam::unansweredDialogs()
{
    return state().unanswered;
}
const QList<QUrl>& Seam::openedUrls()
{
    return state().urls;
}

// Test mode itself is not changed; the test printer goes back to present with no PDF file.
void Seam::clearLog()
{
    state().answers.clear();
    state().seen.clear();
    state().unanswered.clear();
    state().urls.clear();
    state().printJobs.clear();
    state().printerPresent = true;
    state().printerFile.clear();
}
