/*
 * Builds the dialog answers that tests queue through the Seam, sends synthetic input to widgets,
 * reads the Seam's log of dialogs, and sets up Environment. Each answer is a closure that captures
 * its arguments and runs later on the live dialog. typeText, chooseEntry and inspectThen combine
 * smaller answers, so one queued answer can type, select and then press a button. Environment
 * resets the active language script and the dialog look both when built and when destroyed, so a
 * test starts with those globals and leaves them in the same state.
 */
#include "support/TestSupport.h"

#include "common/Cp1252.h"
#include "common/DialogLook.h"
#include "common/IniFile.h"
#include "common/Language.h"
#include "common/MessageText.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace TestSupport {

Answer clickButton(const QString& objectName)
{
    return [objectName](QDialog& dialog) {
        auto* button = dialog.findChild<QPushButton*>(objectName);
        // A missing button only warns and leaves the dialog as it is.
        if (!button) {
            qWarning("No button %s in the dialog", qPrintable(objectName));
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

Answer pressEscape()
{
    return [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
}

Answer closeWindow()
{
    return [](QDialog& dialog) { dialog.close(); };
}

Answer typeText(const QString& text, Answer then)
{
    // An empty then becomes a click on btnOK, which typeAndAccept relies on.
    if (!then)
        then = clickButton(QStringLiteral("btnOK"));
    return [text, then](QDialog& dialog) {
        // Without a field named edit nothing is typed, but then still runs.
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edit")))
            QTest::keyClicks(edit, text);
        then(dialog);
    };
}

Answer typeAndAccept(const QString& text)
{
    return typeText(text);
}

Answer chooseEntry(const QString& text)
{
    return [text](QDialog& dialog) {
        if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("list"))) {
            const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
            // With no exact match, the list keeps its current item and OK is still clicked.
            if (!found.isEmpty())
                list->setCurrentItem(found.first());
        }
        clickButton(QStringLiteral("btnOK"))(dialog);
    };
}

Answer inspectThen(std::function<void(QDialog&)> inspect, Answer answer)
{
    return [inspect, answer](QDialog& dialog) {
        inspect(dialog);
        answer(dialog);
    };
}

void dropFilesOn(QWidget* target, const QList<QUrl>& urls)
{
    // File managers offer the addresses as text as well, which text fields would insert.
    QMimeData data;
    data.setUrls(urls);
    QStringList lines;
    for (const QUrl& url : urls)
        lines.append(url.toString());
    data.setText(lines.join(QLatin1Char('\n')));
    // The events go to the native window rather than to target, so Qt's own delivery finds the
    // widget under the point as it would for a real drag; that is why the point is in window
    // coordinates.
    QWindow* window = target->window()->windowHandle();
    if (!window) {
        qWarning("dropFilesOn: the window is not shown");
        return;
    }
    const QPoint at = target->mapTo(target->window(), target->rect().center());
    // Enter, move and drop follow in this order at the target's centre, all sharing the one
    // QMimeData that lives until the function returns.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

Answer chooseFile(const QString& file)
{
    return [file](QDialog& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY(chooser);
        chooser->selectFile(file);
        dialog.accept(); // QFileDialog's own accept() checks the chosen file
    };
}

Answer chooseColor(const QColor& color)
{
    return [color](QDialog& dialog) {
        auto* chooser = qobject_cast<QColorDialog*>(&dialog);
        QVERIFY(chooser);
        chooser->setCurrentColor(color);
        chooser->accept();
    };
}

void typeCharacters(QWidget* widget, const QString& text)
{
    for (qsizetype index = 0; index < text.size();) {
        // A character outside the Basic Multilingual Plane is a surrogate pair in QString and goes
        // out as one event of two code units, so 'a' followed by such a character gives two
        // events, not three.
        const qsizetype length = text.at(index).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(index, length), Qt::NoModifier);
        index += length;
    }
}

QStringList seenTexts()
{
    QStringList texts;
    for (const Seam::SeenDialog& dialog : Seam::seenDialogs())
        texts.append(dialog.text);
    return texts;
}

int seenCount(const QString& text)
{
    return int(seenTexts().count(text));
}

bool verifyAllAnswersUsed(const char* file, int line)
{
    QStringList left;
    // Both kinds of leftover are gathered so that a single failure message names all of them,
    // joined by "; ".
    for (const Seam::SeenDialog& dialog : Seam::unansweredDialogs())
        left.append(QStringLiteral("no answer for \"%1\" (%2)").arg(dialog.text, dialog.title));
    if (Seam::pendingAnswers() > 0)
        left.append(QStringLiteral("%1 queued answer(s) found no dialog").arg(Seam::pendingAnswers()));
    return QTest::qVerify(left.isEmpty(), "VERIFY_ALL_ANSWERS_USED()",
                          qPrintable(left.join(QStringLiteral("; "))), file, line);
}

Environment::Environment()
{
    // Clears any script and dialog look left by an earlier test before the folders are made.
    Language::active().setScript(QString());
    DialogLook::follow(nullptr);
    QDir(m_dir.path()).mkpath(QStringLiteral("program/LScripts"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    // Test mode is switched on and the log emptied, so seenTexts and the answer check cover this
    // test alone.
    Seam::setTestMode(true);
    Seam::clearLog();
}

Environment::~Environment()
{
    Seam::clearLog();
    Language::active().setScript(QString());
    DialogLook::follow(nullptr);
}

QString Environment::programFolder() const
{
    return m_dir.path() + QStringLiteral("/program/");
}
QString Environment::dataFolder() const
{
    return m_dir.path() + QStringLiteral("/data/");
}

void Environment::writeSetting(const QString& section, const QString& key, const QString& value)
{
    IniFile(dataFolder() + QStringLiteral("diary.ini")).writeString(section, key, value);
}

QString Environment::writeLanguageScript(const QString& fileName, const Script& script)
{
    QString text;
    // QMap iterates in key order, so sections and keys come out sorted: {"Main": {"Title": "X"}}
    // gives "[Main]\r\nTitle=X\r\n".
    for (auto section = script.cbegin(); section != script.cend(); ++section) {
        text += QLatin1Char('[') + section.key() + QStringLiteral("]\r\n");
        for (auto key = section->cbegin(); key != section->cend(); ++key)
            text += key.key() + QLatin1Char('=') + key.value() + QStringLiteral("\r\n");
    }
    return writeFile(programFolder() + QStringLiteral("LScripts/") + fileName, Cp1252::encode(text));
}

QString Environment::useLanguageScript(const QString& fileName, const Script& script)
{
    const QString path = writeLanguageScript(fileName, script);
    Language::active().setScript(path);
    return path;
}

} // namespace TestSupport
