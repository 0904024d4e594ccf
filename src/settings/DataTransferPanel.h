#pragma once

#include "common/AppFolders.h"

#include <QWidget>

class DiaryDatabase;

// The groups "Backup" (gbxBackup) and "Portable media" (gbxPortable) of the Options page.
// What the rest of the window must do afterwards is reported as signals.
class DataTransferPanel : public QWidget
{
    Q_OBJECT
public:
    DataTransferPanel(DiaryDatabase& database, const AppFolders& folders, QWidget* parent);

public slots:
    void btnSaveBackupClick();
    void btnLoadBackupClick();
    void btnCopyToMediaClick();
    void btnCopyFromMediaClick();

signals:
    // The open diary holds other data now: the shown day and the lists are out of date.
    void databaseReplaced();
    // A backup waits in the data folder: the program must end so that the next start takes it.
    void restartNeeded();

private:
    bool mayReplaceDiary(const QString& replacement);

    DiaryDatabase& m_database;
    AppFolders m_folders;
};
