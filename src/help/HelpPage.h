#pragma once

#include "common/AppFolders.h"

#include <QWidget>

class HelpViewer;
class QListWidget;
class QToolButton;
class QTreeWidget;

// The Help page pnlHelp: the help documents of the program folder's Help folder, their
// topic trees, and the document shown, found in and printed.
class HelpPage : public QWidget
{
    Q_OBJECT
public:
    HelpPage(const AppFolders& folders, QWidget* parent);

    // Lists the documents (every *.rtf of the Help folder, by name without extension). The
    // page shows the manual of the active language when it is shown (see showManualOfLanguage).
    void FillHelpList();
    // Selects and loads the manual that the active language script names ("HelpDocument"), or
    // the first document when that one is missing. A document the user picked stays; a manual
    // chosen here follows a change of language.
    void showManualOfLanguage();
    // Loads the topic tree of name.ini, then name.rtf into the viewer. Raises the file's open
    // error when the outline is missing, and "Invalid level ..." with the topics read so far
    // left in the tree; in both cases the text is not loaded.
    void LoadHelpFile(const QString& name);
    void JumpToTopic(const QString& title);
    void FindInHelp(const QString& text);
    // The whole document as one print job named like the window; raises NotPrinted when no
    // printer takes it. Without any printer the document can become a PDF file instead.
    void PrintHelp();

    HelpViewer* viewer() const { return m_viewer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLeftPanel();
    void offerPdfInstead(const QString& jobName);
    QWidget* buildRightPanel();
    QToolButton* pictureButton(const QString& name, const QString& hint, const QIcon& icon);
    void loadOutline(const QString& path);
    void askAndFind();
    QString helpFolder() const;

    AppFolders m_folders;
    QListWidget* m_files = nullptr;
    QTreeWidget* m_topics = nullptr;
    HelpViewer* m_viewer = nullptr;
    QString m_loaded;            // the document shown; empty before the first
    bool m_pickedByUser = false; // the user chose m_loaded in the list
};
