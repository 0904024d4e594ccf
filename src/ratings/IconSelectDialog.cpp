#include "ratings/IconSelectDialog.h"

#include "common/MessageText.h"
#include "ratings/ImageList.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"

#include <QAccessibleWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 220;
constexpr int ClientHeight = 210;

const char* const ChoiceNames[ImageList::Count] = {"Nothing", "Good", "Medium", "Bad"};

// A clickable picture is a button to a screen reader; its press action runs after the reader's
// call returns, since the click may open a dialog that waits for the user.
class IconPictureAccessible : public QAccessibleWidget
{
public:
    explicit IconPictureAccessible(IconPicture* picture)
        : QAccessibleWidget(picture, picture->isClickable() ? QAccessible::Button : QAccessible::Graphic)
    {
    }

    IconPicture* picture() const { return static_cast<IconPicture*>(widget()); }

    QAccessible::Role role() const override
    {
        return picture()->isClickable() ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (picture()->isClickable())
            names << pressAction();
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && picture()->isClickable())
            QMetaObject::invokeMethod(picture(), &IconPicture::clicked, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* iconPictureAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("IconPicture") && object != nullptr && object->isWidgetType())
        return new IconPictureAccessible(static_cast<IconPicture*>(object));
    return nullptr;
}

} // namespace

QString IconChoiceTitle(int index)
{
    if (index < 0 || index >= ImageList::Count)
        return QString();
    const QString name = QString::fromLatin1(ChoiceNames[index]);
    return MessageText(QStringLiteral("FormIconSelect"),
                       QStringLiteral("rbt") + name + QStringLiteral(".Caption"), name);
}

IconPicture::IconPicture(const QString& name, const QString& hint, QWidget* parent) : QLabel(parent)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(iconPictureAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    setToolTip(hint);
    setAccessibleDescription(hint);
    setFixedSize(ImageList::Size, ImageList::Size);
    setImage(ImageList::emptyPicture());
}

void IconPicture::setClickable(bool clickable)
{
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void IconPicture::setImage(const QImage& image)
{
    m_image = image;
    setPixmap(QPixmap::fromImage(image));
}

void IconPicture::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void IconPicture::keyPressEvent(QKeyEvent* event)
{
    const bool activates =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_clickable && activates && event->modifiers() == Qt::NoModifier) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

// The picture fills the whole control, so the focus shows as a frame drawn over it.
void IconPicture::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void DrawAttributeImage(const ImageList& list, int index, IconPicture* picture)
{
    picture->setImage(AttributeImage(list, index));
}

TFormIconSelect::TFormIconSelect(const ImageList& list, int current, QWidget* parent)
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
        radio->setChecked(index == current);
        picture->setClickable(true);
        picture->setAccessibleName(radio->text());
        picture->setImage(list.picture(index));
        connect(picture, &IconPicture::clicked, this, [this, index] { choose(index); });
        connect(radio, &QRadioButton::clicked, this, [this, index] { choose(index); });
        rows->addWidget(picture, index, 0);
        rows->addWidget(radio, index, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
}

void TFormIconSelect::choose(int index)
{
    m_choice = index;
    accept();
}

void TFormIconSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnMainWindow();
    // The dialog is made anew for every pick, so it always shows the active language.
    TranslateForm(*this);
    for (int index = 0; index < 4; ++index) {
        auto* radio =
            findChild<QRadioButton*>(QStringLiteral("rbt") + QString::fromLatin1(ChoiceNames[index]));
        findChild<IconPicture*>(QStringLiteral("imgIcon%1").arg(index))->setAccessibleName(radio->text());
    }
}

void TFormIconSelect::centreOnMainWindow()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
}

int PickAttribute(const ImageList& list, int current, QWidget* parent)
{
    TFormIconSelect form(list, current, parent ? parent->window() : nullptr);
    Seam::exec(form);
    return form.choice();
}
