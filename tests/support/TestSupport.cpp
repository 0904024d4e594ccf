#include "support/TestSupport.h"

#include "common/Cp1252.h"
#include "common/DialogOptions.h"
#include "common/MessageText.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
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
    if (!then)
        then = clickButton(QStringLiteral("btnOK"));
    return [text, then](QDialog& dialog) {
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
    QWindow* window = target->window()->windowHandle();
    if (!window) {
        qWarning("dropFilesOn: the window is not shown");
        return;
    }
    const QPoint at = target->mapTo(target->window(), target->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

Environment::Environment()
{
    SetActiveLanguageScript(QString());
    DialogOptions() = OptionsType{DefaultStartColor, DefaultEndColor};
    QDir(m_dir.path()).mkpath(QStringLiteral("program/LScripts"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    Seam::setTestMode(true);
    Seam::clearLog();
}

Environment::~Environment()
{
    Seam::clearLog();
    SetActiveLanguageScript(QString());
    DialogOptions() = OptionsType{DefaultStartColor, DefaultEndColor};
}

QString Environment::programFolder() const
{
    return m_dir.path() + QStringLiteral("/program/");
}
QString Environment::dataFolder() const
{
    return m_dir.path() + QStringLiteral("/data/");
}

QString Environment::writeLanguageScript(const QString& fileName, const Script& script)
{
    QString text;
    for (auto section = script.cbegin(); section != script.cend(); ++section) {
        text += QLatin1Char('[') + section.key() + QStringLiteral("]\r\n");
        for (auto key = section->cbegin(); key != section->cend(); ++key)
            text += key.key() + QLatin1Char('=') + key.value() + QStringLiteral("\r\n");
    }
    const QString path = programFolder() + QStringLiteral("LScripts/") + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Cp1252::encode(text)) < 0)
        qWarning("Cannot write %s", qPrintable(path));
    return path;
}

QString Environment::useLanguageScript(const QString& fileName, const Script& script)
{
    const QString path = writeLanguageScript(fileName, script);
    SetActiveLanguageScript(path);
    return path;
}

} // namespace TestSupport
