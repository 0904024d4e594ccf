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

    // Lists the documents (every *.rtf of the Help folder, by name without extension) and
    // selects the first; nothing is loaded until the user picks one.
    void FillHelpList();
    // Loads the topic tree of name.ini, then name.rtf into the viewer. Raises the file's open
    // error when the outline is missing, and "Invalid level ..." with the topics read so far
    // left in the tree; in both cases the text is not loaded.
    void LoadHelpFile(const QString& name);
    void JumpToTopic(const QString& title);
    void FindInHelp(const QString& text);
    // The whole document as one print job named like the window; raises NotPrinted when no
    // printer takes it.
    void PrintHelp();

    HelpViewer* viewer() const { return m_viewer; }

private:
    QWidget* buildLeftPanel();
    QWidget* buildRightPanel();
    QToolButton* pictureButton(const QString& name, const QString& hint, const QIcon& icon);
    void loadOutline(const QString& path);
    void askAndFind();
    QString helpFolder() const;

    AppFolders m_folders;
    QListWidget* m_files = nullptr;
    QTreeWidget* m_topics = nullptr;
    HelpViewer* m_viewer = nullptr;
};
