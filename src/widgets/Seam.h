#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QDialog;
class QPainter;
class QRectF;
class QTextDocument;

// Everything that would wait for the user or leave the process passes through here:
// modal dialogs and choosers, the shell's "open". Tests switch on test mode and answer
// each dialog on the live widget, so whole user flows run in-process and headless.
class Seam
{
public:
    // Runs a modal dialog and returns QDialog::exec()'s result.
    static int exec(QDialog& dialog);
    // Shows a non-modal dialog.
    static void show(QDialog& dialog);
    // The shell's "open" of a file or web address.
    static bool openUrl(const QUrl& url);
    // Prints a document as one job named jobName on the default printer, without a dialog,
    // page by page over the printable area. False when the system has no printer or the
    // job failed.
    static bool print(QTextDocument& document, const QString& jobName);
    // Whether the system has a printer to print on without a dialog.
    static bool hasPrinter();
    // Writes a document as a PDF file the way print() lays it out; false when it cannot.
    static bool printToPdf(QTextDocument& document, const QString& jobName, const QString& file);
    // A page the program draws itself: `draw` paints into the page's printable rectangle, in the
    // device's own resolution. The same as print() and printToPdf() otherwise.
    using Drawing = std::function<void(QPainter& painter, const QRectF& page)>;
    static bool printDrawing(const Drawing& draw, const QString& jobName);
    static bool printDrawingToPdf(const Drawing& draw, const QString& jobName, const QString& file);

    // --- for tests ---
    struct SeenDialog
    {
        QString title;
        QString text; // the text of the dialog's QLabel named "text", if any
    };
    // Acts on the live, shown dialog: types, clicks, presses Escape, accepts or rejects.
    using Answer = std::function<void(QDialog& dialog)>;

    // In test mode a dialog without a queued answer is not shown: it is recorded and
    // rejected at once, so that a forgotten answer fails the test instead of hanging it.
    static void setTestMode(bool on);
    static bool testMode();
    static void answerNext(Answer answer);
    static int pendingAnswers();
    static const QList<SeenDialog>& seenDialogs();
    static const QList<SeenDialog>& unansweredDialogs();
    static const QList<QUrl>& openedUrls();
    // In test mode print() uses no printer: it records the job and, when a file is set,
    // writes it there as PDF. It reports a printer unless told there is none.
    struct PrintJob
    {
        QString name;
        QString text; // the document's plain text
    };
    static const QList<PrintJob>& printJobs();
    static void setTestPrinter(bool present, const QString& pdfFile = QString());
    // Forgets the logs and any answers still queued.
    static void clearLog();
};
