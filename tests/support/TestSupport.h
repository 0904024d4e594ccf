#pragma once

#include "common/AppFolders.h"
#include "support/TestFiles.h"
#include "widgets/Seam.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <memory>

class QWidget;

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
// Chooses file in the file chooser and accepts it as a click on Open would.
Answer chooseFile(const QString& file);
// Sets color in the colour chooser and accepts it.
Answer chooseColor(const QColor& color);

// Types as a keyboard does, one key event per character, also characters that
// QTest::keyClicks cannot type (it takes Latin-1 only).
void typeCharacters(QWidget* widget, const QString& text);

// The texts of the dialogs shown so far, and how often one of them was shown.
QStringList seenTexts();
int seenCount(const QString& text);
inline bool seen(const QString& text)
{
    return seenCount(text) > 0;
}

// Fails the running test at file and line when a dialog came without a queued answer or a
// queued answer found no dialog, and names what is left. Use VERIFY_ALL_ANSWERS_USED().
bool verifyAllAnswersUsed(const char* file, int line);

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
    // Writes one value of diary.ini in the data folder.
    void writeSetting(const QString& section, const QString& key, const QString& value);

    // Writes ProgramFolder/LScripts/fileName in Windows-1252 from section -> (key -> value)
    // and returns its path.
    using Script = QMap<QString, QMap<QString, QString>>;
    QString writeLanguageScript(const QString& fileName, const Script& script);
    // The same, and makes it the active language script.
    QString useLanguageScript(const QString& fileName, const Script& script);

private:
    QTemporaryDir m_dir;
};

// The control of that type and object name below `parent`, or null after the running test has
// failed at file and line, naming the control it missed. Use it through FIND_CONTROL, which then
// ends the test function, instead of a raw findChild that a later step would crash on.
template <typename T> T* findControl(const QObject* parent, const QString& name, const char* file, int line)
{
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control \"%1\" of type %2")
                                    .arg(name, QLatin1String(T::staticMetaObject.className()))),
                     file, line);
    return found;
}
template <typename T, typename Parent>
T* findControl(const std::unique_ptr<Parent>& parent, const QString& name, const char* file, int line)
{
    return findControl<T>(parent.get(), name, file, line);
}

// The same for helpers that must return a control: a missing one ends the test run, since such a
// caller cannot end its test function.
template <typename T> T* control(QWidget* window, const QString& name)
{
    auto* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace TestSupport

#define VERIFY_ALL_ANSWERS_USED() TestSupport::verifyAllAnswersUsed(__FILE__, __LINE__)

// Declares `variable` as the control of that type and object name below `parent`; when there is
// none, the test fails naming it and the function (a test function or a dialog answer) returns.
#define FIND_CONTROL(Type, variable, parent, name)                                                           \
    Type* const variable = TestSupport::findControl<Type>((parent), (name), __FILE__, __LINE__);             \
    if (!variable)                                                                                           \
    return
