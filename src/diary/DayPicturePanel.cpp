/*
 * A group box that shows the day's picture with its title, and four buttons that add, retitle,
 * enlarge or remove it. LoadDayPicture records the day and the stored row's ID (m_pictureId).
 * Every button handler then works on that row. Adding and retitling write to the database and then
 * reload through LoadDayPicture, so what is shown follows the stored row. Removing clears the
 * panel directly. The buttons are built by addButton and found again by object name to be
 * connected through guarded.
 */
#include "diary/DayPicturePanel.h"

#include "widgets/WidgetTools.h"

#include "common/DaySerial.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"
#include "common/StorableText.h"
#include "common/WholeFile.h"
#include "diary/DayPicture.h"
#include "storage/DiaryDatabase.h"
#include "storage/Session.h"
#include "storage/Statements.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// This box size is also the size ShownPicture decodes for, since LoadDayPicture passes
// m_picture->size().
constexpr int PictureWidth = 145;
constexpr int PictureHeight = 80;
constexpr int ButtonSize = 22;

// The visible text names the two kinds; the pattern list behind it, which
// HideNameFilterDetails keeps out of sight, is what filters the folder.
QString pictureFilter()
{
    return MessageText(QStringLiteral("Captions"), QStringLiteral("Bitmap files,")) +
           QStringLiteral(" (*.bmp), ") +
           MessageText(QStringLiteral("Captions"), QStringLiteral("JPEG files")) +
           QStringLiteral(" (*.jpg) (*.bmp *.jpg)");
}

void showPictureError(const QString& file)
{
    const QString text = Message(QStringLiteral("PictureError"));
    MessageDialog(FillPlaceholder(text, QDir::toNativeSeparators(file)), QString(), QStringLiteral("w"));
}

void showTitleNotStorable()
{
    MessageDialog(Message(QStringLiteral("TitleNotStorable")), QString(), QStringLiteral("w"));
}

} // namespace

DayPicturePanel::DayPicturePanel(DiaryDatabase& database, const Session& session, const QString& dataFolder,
                                 QWidget* parent)
    : QGroupBox(QStringLiteral("Picture of the day"), parent), m_database(database), m_session(session),
      m_dataFolder(dataFolder), m_title(new QLabel(this)), m_picture(new QLabel(this))
{
    setObjectName(QStringLiteral("gbxDayPicture"));
    m_title->setObjectName(QStringLiteral("lblDayPicTitle"));
    MarkAsShowingData(*m_title);
    // A title is shown as typed, never read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    // The Window colour is painted only with auto-fill on, so the title keeps a white background
    // and black text whatever the style's palette.
    m_title->setAutoFillBackground(true);
    QPalette white = m_title->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_title->setPalette(white);
    m_title->setFixedWidth(PictureWidth);
    m_picture->setObjectName(QStringLiteral("imgDayPic"));
    m_picture->setFixedSize(PictureWidth, PictureHeight);
    // Said for what they are; the title a user gave the picture is read as the description.
    NameForReaders(*m_title, QStringLiteral("Picture title"));
    NameForReaders(*m_picture, QStringLiteral("Picture of the day"));

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(addButton(QStringLiteral("btnAddPicOfDay"), QStringLiteral("insert-image"),
                                 QStyle::SP_DialogOpenButton, QStringLiteral("Add picture")));
    buttons->addWidget(addButton(QStringLiteral("btnEnterTitle"), QStringLiteral("document-edit"),
                                 QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit picture title")));
    buttons->addWidget(addButton(QStringLiteral("btnEnlargePic"), QStringLiteral("zoom-in"),
                                 QStyle::SP_TitleBarMaxButton, QStringLiteral("Enlarge picture")));
    buttons->addWidget(addButton(QStringLiteral("btnDelPicOfDay"), QStringLiteral("edit-delete"),
                                 QStyle::SP_TrashIcon, QStringLiteral("Remove picture")));
    buttons->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->setSpacing(2);
    layout->addWidget(m_title, 0, 0);
    layout->addWidget(m_picture, 1, 0, Qt::AlignTop);
    layout->addLayout(buttons, 0, 1, 2, 1);
    // The empty third column takes all the spare width, keeping the picture and buttons at the
    // left.
    layout->setColumnStretch(2, 1);

    // findChild depends on the object names given in addButton; a name changed in one place only
    // leaves the connect without a sender.
    connect(findChild<QToolButton*>(QStringLiteral("btnAddPicOfDay")), &QToolButton::clicked, this,
            guarded(this, &DayPicturePanel::btnAddPicOfDayClick));
    connect(findChild<QToolButton*>(QStringLiteral("btnEnterTitle")), &QToolButton::clicked, this,
            guarded(this, &DayPicturePanel::btnEnterTitleClick));
    connect(findChild<QToolButton*>(QStringLiteral("btnEnlargePic")), &QToolButton::clicked, this,
            guarded(this, &DayPicturePanel::btnEnlargePicClick));
    connect(findChild<QToolButton*>(QStringLiteral("btnDelPicOfDay")), &QToolButton::clicked, this,
            guarded(this, &DayPicturePanel::btnDelPicOfDayClick));
}

QToolButton* DayPicturePanel::addButton(const QString& name, const QString& themeIcon, int fallbackIcon,
                                        const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    // The theme icon is used when the theme has one, and the standard pixmap otherwise.
    button->setIcon(QIcon::fromTheme(themeIcon, style()->standardIcon(QStyle::StandardPixmap(fallbackIcon))));
    button->setFixedSize(ButtonSize, ButtonSize);
    NameByHint(button, hint);
    return button;
}

void DayPicturePanel::LoadDayPicture(const QDate& day)
{
    m_day = day;
    // Clearing first means an invalid day, no user or no stored row all end with an empty panel
    // and m_pictureId at 0.
    clearPicture();
    if (!m_session.hasUser() || !day.isValid())
        return;
    const RowSet rows =
        m_database.fetchRows(Statements::pictureOfDay(DaySerial::fromDate(day), m_session.userId()));
    if (rows.atEnd())
        return;
    // A stored picture that no longer decodes still shows its title, so it can be replaced or removed.
    showPicture(rows.textOf(QStringLiteral("TITLE")),
                DayPicture::ShownPicture(rows.blobOf(QStringLiteral("DATA")), m_picture->size()));
    // The ID comes from the text of the column; a value that is not a number gives 0, which the
    // panel treats as no row.
    m_pictureId = rows.textOf(QStringLiteral("ID")).toLongLong();
}

void DayPicturePanel::clearPicture()
{
    m_pictureId = 0;
    m_shown = QImage();
    m_title->clear();
    m_title->setAccessibleDescription(QString());
    m_picture->clear();
}

void DayPicturePanel::showPicture(const QString& title, const QImage& fitted)
{
    m_title->setText(title);
    m_title->setAccessibleDescription(title);
    m_shown = fitted;
    // A picture that did not decode leaves the box empty, while its title stays shown.
    if (fitted.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(fitted));
}

QString DayPicturePanel::chooseFile()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOpenPicture"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(pictureFilter());
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Tests get Qt's own dialog, which they can drive; otherwise the platform's dialog is used.
    dialog.setOption(QFileDialog::DontUseNativeDialog, Seam::testMode());
    // Cancelling, or accepting without a file, gives an empty path, which the caller treats as no
    // choice.
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void DayPicturePanel::btnAddPicOfDayClick()
{
    if (!m_day.isValid())
        return;
    const QString file = chooseFile();
    if (file.isEmpty())
        return;
    QByteArray jpeg;
    {
        // The wait cursor is scoped to the conversion, so it is gone before any error dialog
        // appears.
        WaitCursor wait;
        jpeg = DayPicture::StoredJpegOf(file);
    }
    // Nothing is written for a file that is no picture or is cut short; the shown one stays.
    if (jpeg.isEmpty()) {
        showPictureError(file);
        return;
    }
    storePicture(jpeg);
    // The reload picks up the new row's ID after an insert.
    LoadDayPicture(m_day);
}

// Replacing keeps the row, and so its title.
void DayPicturePanel::storePicture(const QByteArray& jpeg)
{
    // A shown row is updated in place by its ID; without one a row is inserted. Both statements
    // take day, data and user in this order.
    const QString statement =
        m_pictureId != 0 ? Statements::updatePicture(m_pictureId) : Statements::insertPicture();
    m_database.runWithValues(statement, {BoundValue::integer(DaySerial::fromDate(m_day)),
                                         BoundValue::blob(jpeg), BoundValue::integer(m_session.userId())});
}

// TITLE holds Windows-1252 text: a character it cannot hold would be stored changed. Such a
// title is asked again with those characters left out, so what is stored is what was seen.
QString DayPicturePanel::askStorableTitle()
{
    QString initialText;
    for (;;) {
        // The first prompt starts empty; after a refused answer it starts with the part of that
        // answer that can be stored.
        const QString answer = InputDialog(Message(QStringLiteral("EnterTitle")), initialText, false);
        if (StorableText::isStorable(answer))
            return answer;
        showTitleNotStorable();
        initialText = StorableText::storablePart(answer);
    }
}

void DayPicturePanel::btnEnterTitleClick()
{
    // Nothing is asked unless the row behind m_pictureId still exists.
    if (m_database.fetchRows(Statements::pictureTitle(m_pictureId)).atEnd())
        return;
    const QString title = askStorableTitle();
    // An empty answer leaves the stored title as it is.
    if (title.isEmpty())
        return;
    m_database.runWithValues(Statements::updatePictureTitle(m_pictureId), {BoundValue::text(title)});
    LoadDayPicture(m_day);
}

void DayPicturePanel::btnEnlargePicClick()
{
    const RowSet rows = m_database.fetchRows(Statements::pictureData(m_pictureId));
    if (rows.atEnd())
        return;
    // The same file name in the work folder is overwritten on every enlarge, then opened by the
    // desktop's handler for the file.
    const QString path = PrivateFiles::workFolder() + QStringLiteral("PicOfDay.jpg");
    writeWholeFileOrFail(path, rows.blobOf(QStringLiteral("DATA")));
    Seam::openUrl(QUrl::fromLocalFile(path));
}

void DayPicturePanel::btnDelPicOfDayClick()
{
    if (!MessageDialog(Message(QStringLiteral("RUSure")), QString(), QStringLiteral("c")))
        return;
    m_database.runStatement(Statements::deletePicture(m_pictureId));
    // No reload follows: the panel is cleared directly and m_pictureId returns to 0, so the next
    // add inserts a new row.
    clearPicture();
}
