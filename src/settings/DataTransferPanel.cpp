/*
 * Offers four data actions as buttons in two groups, backup and portable media. Each handler first
 * asks for a folder with ChooseFolder and does nothing when the choice is empty, then runs one
 * DataTransfer operation under a wait cursor and reports the result in a dialog. An AppError from
 * an operation propagates out of the handler. Restoring a backup and copying from media can
 * replace the open diary, so they ask through mayReplaceDiary first and emit databaseReplaced once
 * it is replaced; a restore also emits restartNeeded after its message.
 */
#include "settings/DataTransferPanel.h"

#include "common/AppError.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "storage/BackupCheck.h"
#include "storage/DiaryDatabase.h"
#include "storage/Startup.h"
#include "transfer/ChooseFolder.h"
#include "transfer/DataTransfer.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/WaitCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates the buttons in the given order, each with its object name, which is how the constructor
// later finds them to connect.
QGroupBox* groupWithButtons(const QString& name, const QString& caption,
                            const QList<std::pair<QString, QString>>& buttons, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(group);
    for (const auto& [buttonName, buttonCaption] : buttons) {
        auto* button = new QPushButton(buttonCaption, group);
        button->setObjectName(buttonName);
        layout->addWidget(button);
    }
    return group;
}

} // namespace

DataTransferPanel::DataTransferPanel(DiaryDatabase& database, const AppFolders& folders, QWidget* parent)
    : QWidget(parent), m_database(database), m_folders(folders)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(groupWithButtons(QStringLiteral("gbxBackup"), QStringLiteral("Backup"),
                                       {{QStringLiteral("btnSaveBackup"), QStringLiteral("Save backup")},
                                        {QStringLiteral("btnLoadBackup"), QStringLiteral("Restore backup")}},
                                       this));
    layout->addWidget(
        groupWithButtons(QStringLiteral("gbxPortable"), QStringLiteral("Portable media"),
                         {{QStringLiteral("btnCopyToMedia"), QStringLiteral("Copy to portable media")},
                          {QStringLiteral("btnCopyFromMedia"), QStringLiteral("Copy from portable media")}},
                         this));
    // Looks each button up by the object name given above, so a name here must match the one
    // passed to groupWithButtons exactly, or findChild returns null and the click is never
    // connected.
    const auto wire = [this](const char* name, void (DataTransferPanel::*handler)()) {
        connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this,
                guarded(this, handler));
    };
    wire("btnSaveBackup", &DataTransferPanel::btnSaveBackupClick);
    wire("btnLoadBackup", &DataTransferPanel::btnLoadBackupClick);
    wire("btnCopyToMedia", &DataTransferPanel::btnCopyToMediaClick);
    wire("btnCopyFromMedia", &DataTransferPanel::btnCopyFromMediaClick);
}

void DataTransferPanel::btnSaveBackupClick()
{
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    {
        // The wait cursor lives in its own block so it is gone before the success dialog appears.
        const WaitCursor waiting;
        DataTransfer::saveBackup(m_database, m_folders.data, folder);
    }
    MessageDialog(Message(QStringLiteral("DataFilesSaved")), QString(), QStringLiteral("i"));
}

// Asks before the open diary is replaced by `replacement`, naming the diary by its newest entry
// and the copy that keeps it.
bool DataTransferPanel::mayReplaceDiary(const QString& replacement)
{
    // An invalid date from newestEntry, as for a diary without entries, is shown as the
    // DiaryWithoutEntries text instead.
    const QDate newest = BackupCheck::newestEntry(m_database.path());
    const QString newestText =
        newest.isValid() ? ShortDate(newest) : Message(QStringLiteral("DiaryWithoutEntries"));
    // The placeholders are filled in order: the newest entry, the replacement path, and the path
    // where the current diary is kept; the dialog's answer is the result.
    return MessageDialog(
        FillPlaceholders(Message(QStringLiteral("ReplaceDiaryQuestion")),
                         {newestText, QDir::toNativeSeparators(replacement),
                          QDir::toNativeSeparators(Startup::keptDatabasePath(m_folders.data))}),
        QString(), QStringLiteral("c"));
}

void DataTransferPanel::btnLoadBackupClick()
{
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    // Only a restore that replaces the diary needs consent; when replacesDiary is false the
    // restore goes on without asking.
    const DataTransfer::Restore restore = DataTransfer::examineRestore(m_folders.data, folder);
    if (restore.replacesDiary() && !mayReplaceDiary(restore.replacement()))
        return;
    QString kept;
    {
        const WaitCursor waiting;
        // restoreBackup returns the path of a copy kept now, or an empty string when none was
        // kept, which leaves that paragraph out of the message.
        kept = DataTransfer::restoreBackup(m_database, m_folders.data, restore, folder);
    }
    emit databaseReplaced();
    QString message = Message(QStringLiteral("DataFilesRestored"));
    if (!kept.isEmpty())
        message += QStringLiteral("\n\n") +
                   FillPlaceholder(Message(QStringLiteral("DiaryKeptNow")), QDir::toNativeSeparators(kept));
    // A non-empty restore.backup adds a paragraph naming where the diary will be kept at the
    // restart.
    if (!restore.backup.isEmpty())
        message += QStringLiteral("\n\n") +
                   FillPlaceholder(Message(QStringLiteral("DiaryKeptAtRestart")),
                                   QDir::toNativeSeparators(Startup::keptDatabasePath(m_folders.data)));
    MessageDialog(message, QString(), QStringLiteral("i"));
    // Emitted only after the message dialog call returns.
    emit restartNeeded();
}

void DataTransferPanel::btnCopyToMediaClick()
{
    const QString chosen = ChooseFolder();
    if (chosen.isEmpty())
        return;
    // The portable folder path is worked out before copying, so that a failed copy can still name
    // it.
    const QString portable = QDir::toNativeSeparators(DataTransfer::portableFolder(chosen));
    try {
        const WaitCursor waiting;
        DataTransfer::copyToMedia(m_database, m_folders, QCoreApplication::applicationFilePath(), chosen);
    } catch (const AppError& failure) {
        throw AppError(FillPlaceholders(Message(QStringLiteral("PortableCopyIncomplete")),
                                        {portable, failure.message()}));
    }
    MessageDialog(FillPlaceholder(Message(QStringLiteral("PortableCopyMade")), portable), QString(),
                  QStringLiteral("i"));
}

void DataTransferPanel::btnCopyFromMediaClick()
{
    const QString chosen = ChooseFolder();
    if (chosen.isEmpty())
        return;
    const QString file = DataTransfer::mediaDiary(chosen);
    // An empty result from mediaDiary means no diary was found; the warning names the expected
    // path, the portable folder followed by "diary.db".
    if (file.isEmpty()) {
        const QString expected =
            QDir::toNativeSeparators(DataTransfer::portableFolder(chosen) + QStringLiteral("diary.db"));
        MessageDialog(FillPlaceholder(Message(QStringLiteral("FileNotFound")), expected), QString(),
                      QStringLiteral("w"));
        return;
    }
    if (!mayReplaceDiary(file))
        return;
    QString kept;
    {
        const WaitCursor waiting;
        kept = DataTransfer::copyFromMedia(m_database, m_folders.data, file);
    }
    emit databaseReplaced();
    // Names both the media file the diary was copied from and the path of the kept copy returned
    // by copyFromMedia.
    MessageDialog(FillPlaceholders(Message(QStringLiteral("DiaryReplaced")),
                                   {QDir::toNativeSeparators(file), QDir::toNativeSeparators(kept)}),
                  QString(), QStringLiteral("i"));
}
