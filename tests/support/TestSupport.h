#pragma once

#include "common/AppFolders.h"
#include "widgets/Seam.h"

#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>

// Helpers for tests that drive the program's dialogs through the Seam.
namespace TestSupport {

using Answer = Seam::Answer;

// Clicks the dialog's push button with this object name ("btnOK", "btnYes", ...).
Answer clickButton(const QString& objectName);
// Presses Escape in the dialog.
Answer pressEscape();
// Closes the window as its close box would.
Answer closeWindow();
// Types text into the field named "edit", then runs then (by default a click on OK).
Answer typeText(const QString& text, Answer then = {});
Answer typeAndAccept(const QString& text);
// Selects the entry of the list named "list" that reads text, then clicks OK.
Answer chooseEntry(const QString& text);
// Runs inspect on the live dialog first, then answer.
Answer inspectThen(std::function<void(QDialog&)> inspect, Answer answer);

// Drags the files from outside onto `target` (at its centre) and drops them there, through
// the routing of its window as a drag from the file manager takes it. The window must be shown.
void dropFilesOn(QWidget* target, const QList<QUrl>& urls);

// A fresh program and data folder in a temporary directory, with the Seam in test mode.
// Leaves the globals, the dialog options and the Seam log clean behind it.
class Environment
{
public:
    Environment();
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString programFolder() const;
    QString dataFolder() const;
    AppFolders folders() const { return {programFolder(), dataFolder()}; }

    // Writes ProgramFolder/LScripts/fileName in Windows-1252 from section -> (key -> value)
    // and returns its path.
    using Script = QMap<QString, QMap<QString, QString>>;
    QString writeLanguageScript(const QString& fileName, const Script& script);
    // The same, and makes it the active language script.
    QString useLanguageScript(const QString& fileName, const Script& script);

private:
    QTemporaryDir m_dir;
};

} // namespace TestSupport
