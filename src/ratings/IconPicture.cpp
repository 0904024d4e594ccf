/*
 * A fixed-size QLabel that shows an image. Once made clickable, it takes the focus, draws a focus
 * frame, and emits clicked on a left-button release inside it or on an unmodified Space, Return or
 * Enter. An accessibility factory, installed on the first construction, gives screen readers a
 * button whose press action queues the same clicked signal. DrawAttributeImage puts one entry of
 * an image list into a picture.
 */
#include "ratings/IconPicture.h"

#include "ratings/ImageList.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// A clickable picture is a button to a screen reader; its press action runs after the reader's
// call returns, since the click may open a dialog that waits for the user.
class IconPictureAccessible : public QAccessibleWidget
{
public:
    // The role is fixed at construction, but role() below asks again, so a later setClickable is
    // reflected.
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
        // The queued call makes the emit happen from the event loop after doAction has returned to
        // the reader.
        if (actionName == pressAction() && picture()->isClickable())
            QMetaObject::invokeMethod(picture(), &IconPicture::clicked, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* iconPictureAccessible(const QString& className, QObject* object)
{
    // Qt asks every installed factory about each object; returning nullptr for anything else
    // leaves Qt's default interface in place.
    if (className == QLatin1String("IconPicture") && object != nullptr && object->isWidgetType())
        return new IconPictureAccessible(static_cast<IconPicture*>(object));
    return nullptr;
}

} // namespace

IconPicture::IconPicture(const QString& name, const QString& hint, QWidget* parent) : QLabel(parent)
{
    // The function-local static runs installFactory once per process, on the first picture built,
    // however many follow.
    static const bool accessibleInstalled = (QAccessible::installFactory(iconPictureAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    setToolTip(hint);
    setAccessibleDescription(hint);
    setFixedSize(ImageList::Size, ImageList::Size);
    // Starting from the empty picture means m_image is never a null image, even before any
    // setImage.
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
    // The QImage is kept beside the label's pixmap, so image() returns it without converting back
    // from the pixmap.
    m_image = image;
    setPixmap(QPixmap::fromImage(image));
}

void IconPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first. The click fires only if the release is inside the control, so
    // pressing and dragging out cancels it.
    QLabel::mouseReleaseEvent(event);
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void IconPicture::keyPressEvent(QKeyEvent* event)
{
    const bool activates =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keys with modifiers, such as Ctrl+Space, go to QLabel. The early return keeps an activating
    // key from being passed on to the parent.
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
    // A picture that is not clickable has NoFocus, so it never shows the frame.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // initFrom copies this widget's rect, palette and state, so the frame covers the whole
    // control.
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void DrawAttributeImage(const ImageList& list, int index, IconPicture* picture)
{
    picture->setImage(AttributeImage(list, index));
}
