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
    static TestState instance;
    return instance;
}

Seam::SeenDialog describe(const QDialog& dialog)
{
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
    if (!state().on)
        return dialog.exec();
    state().seen.append(describe(dialog));
    if (state().answers.isEmpty()) {
        state().unanswered.append(describe(dialog));
        dialog.reject();
        return QDialog::Rejected;
    }
    const Answer answer = state().answers.takeFirst();
    QPointer<QDialog> live(&dialog);
    QTimer::singleShot(0, &dialog, [live, answer] {
        if (!live)
            return;
        answer(*live);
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
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool Seam::print(QTextDocument& document, const QString& jobName)
{
    if (state().on) {
        state().printJobs.append({jobName, document.toPlainText()});
        if (!state().printerFile.isEmpty())
            printToPdf(document, jobName, state().printerFile);
        return state().printerPresent;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

bool Seam::hasPrinter()
{
    if (state().on)
        return state().printerPresent;
    return !QPrinterInfo::defaultPrinter().isNull();
}

bool Seam::printToPdf(QTextDocument& document, const QString& jobName, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(jobName);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error && QFileInfo(file).size() > 0;
}

namespace {

bool drawOn(QPrinter& printer, const Seam::Drawing& draw)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    draw(painter, QRectF(printer.pageRect(QPrinter::DevicePixel)
                             .translated(-printer.pageRect(QPrinter::DevicePixel).topLeft())));
    return painter.end();
}

} // namespace

bool Seam::printDrawing(const Drawing& draw, const QString& jobName)
{
    if (state().on) {
        state().printJobs.append({jobName, QString()});
        if (!state().printerFile.isEmpty())
            printDrawingToPdf(draw, jobName, state().printerFile);
        return state().printerPresent;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageOrientation(QPageLayout::Landscape);
    return drawOn(printer, draw) && printer.printerState() != QPrinter::Error &&
           printer.printerState() != QPrinter::Aborted;
}

bool Seam::printDrawingToPdf(const Drawing& draw, const QString& jobName, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(jobName);
    printer.setPageOrientation(QPageLayout::Landscape);
    return drawOn(printer, draw) && printer.printerState() != QPrinter::Error && QFileInfo(file).size() > 0;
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
