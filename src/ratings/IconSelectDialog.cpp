/*
 * IconSelectDialog lays out four rows, each a picture beside a radio button, and either control of
 * a row calls choose. choose records the index and accepts, which ends the modal run. m_choice
 * starts at the current index, so a dialog closed any other way reports it unchanged.
 * PickAttribute builds the dialog on the caller's window, runs it through Seam::exec and reads
 * choice(). IconChoiceTitle looks up a translated choice name from the same ChoiceNames table.
 */
#include "ratings/IconSelectDialog.h"

#include "common/MessageText.h"
#include "ratings/IconPicture.h"
#include "ratings/ImageList.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 220;
constexpr int ClientHeight = 210;

// The order follows the list indexes 0 to 3. The names also form the radio object names and
// translation keys, such as rbtGood.
const char* const ChoiceNames[ImageList::Count] = {"Nothing", "Good", "Medium", "Bad"};

} // namespace

QString IconChoiceTitle(int index)
{
    // Any index outside 0..3 gives an empty title.
    if (index < 0 || index >= ImageList::Count)
        return QString();
    const QString name = QString::fromLatin1(ChoiceNames[index]);
    // The key mirrors the radio's object name: index 2 looks up "rbtMedium.Caption" and falls back
    // to "Medium".
    return MessageText(QStringLiteral("FormIconSelect"),
                       QStringLiteral("rbt") + name + QStringLiteral(".Caption"), name);
}

IconSelectDialog::IconSelectDialog(const ImageList& list, int current, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_choice(current)
{
    setObjectName(QStringLiteral("FormIconSelect"));
    setWindowTitle(QStringLiteral("Select icon"));
    setFixedSize(ClientWidth, ClientHeight);

    auto* box = new QGroupBox(QStringLiteral("Select icon"), this);
    box->setObjectName(QStringLiteral("gbxSelectIcon"));
    auto* rows = new QGridLayout(box);
    rows->setColumnStretch(1, 1);
    for (int index = 0; index < ImageList::Count; ++index) {
        auto* picture =
            new IconPicture(QStringLiteral("imgIcon%1").arg(index), QStringLiteral("Click to select"), box);
        auto* radio = new QRadioButton(QString::fromLatin1(ChoiceNames[index]), box);
        radio->setObjectName(QStringLiteral("rbt") + QString::fromLatin1(ChoiceNames[index]));
        // Only the row equal to current starts checked; a current outside 0..3 leaves every radio
        // unchecked.
        radio->setChecked(index == current);
        picture->setClickable(true);
        picture->setAccessibleName(radio->text());
        picture->setImage(list.picture(index));
        connect(picture, &IconPicture::clicked, this, [this, index] { choose(index); });
        // QRadioButton::clicked fires on a user click even when the button is already checked, so
        // choosing the current row again also closes the dialog.
        connect(radio, &QRadioButton::clicked, this, [this, index] { choose(index); });
        rows->addWidget(picture, index, 0);
        rows->addWidget(radio, index, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
}

void IconSelectDialog::choose(int index)
{
    m_choice = index;
    accept();
}

void IconSelectDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is recentred on each show, after the base handler has run.
    centreOnMainWindow();
    // The dialog is made anew for every pick, so it always shows the active language.
    TranslateForm(*this);
    // The pictures' names are copied again after TranslateForm, so screen readers hear the
    // translated radio captions.
    for (int index = 0; index < 4; ++index) {
        auto* radio =
            findChild<QRadioButton*>(QStringLiteral("rbt") + QString::fromLatin1(ChoiceNames[index]));
        findChild<IconPicture*>(QStringLiteral("imgIcon%1").arg(index))->setAccessibleName(radio->text());
    }
}

void IconSelectDialog::centreOnMainWindow()
{
    // window() climbs to the top-level widget. Without a parent, the dialog stays where the window
    // system placed it.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
}

int PickAttribute(const ImageList& list, int current, QWidget* parent)
{
    // The dialog lives on the stack and is owned by the caller's top-level window; it is destroyed
    // on return, after choice() is read.
    IconSelectDialog form(list, current, parent ? parent->window() : nullptr);
    Seam::exec(form);
    return form.choice();
}
