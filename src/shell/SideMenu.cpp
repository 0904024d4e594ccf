/*
 * Builds the side menu as a white "Menu" title above a coloured panel holding nine MenuEntry
 * panels, one for each row of a fixed design table. An entry emits activated when it is clicked,
 * when Space, Return or Enter is pressed while it has focus, or when a screen reader presses it.
 * SideMenu turns that into entryActivated with the entry's position in the table. setMenuColor and
 * highlight recolour the entries through setLook, and m_menuColor holds the colour that highlight
 * falls back to for the entries that are not chosen.
 */
#include "shell/SideMenu.h"

#include "shell/MenuPictures.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace {

// A screen reader meets an entry as a button named by its caption, which follows the language;
// its picture and caption are parts of it, not controls of their own.
class MenuEntryAccessible : public QAccessibleWidget
{
public:
    // The reader sees each entry as a single button and not as a plain frame.
    explicit MenuEntryAccessible(MenuEntry* entry) : QAccessibleWidget(entry, QAccessible::Button) {}

    MenuEntry* entry() const { return static_cast<MenuEntry*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        // The name is read from the caption label at the moment it is asked for, so it changes
        // when the caption is translated; surrounding spaces are dropped.
        if (kind == QAccessible::Name)
            return entry()->caption()->text().trimmed();
        return QAccessibleWidget::text(kind);
    }

    // Reporting no children keeps the picture label and the caption label out of the reader's
    // tree.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // The press action is added to the inherited actions so that readers can offer to activate the
    // entry.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    // The page switch (or the exit question) runs after the reader's call has returned.
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            QMetaObject::invokeMethod(entry(), &MenuEntry::activated, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// The factory answers only for MenuEntry widgets; for every other class it returns null, so Qt
// goes on to its other factories.
QAccessibleInterface* menuEntryAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("MenuEntry") && object != nullptr && object->isWidgetType())
        return new MenuEntryAccessible(static_cast<MenuEntry*>(object));
    return nullptr;
}

} // namespace

MenuEntry::MenuEntry(const QString& name, const QString& caption, const QPixmap& picture, Hit hit,
                     QWidget* parent)
    : QFrame(parent), m_hit(hit), m_picture(new QLabel(this)), m_caption(new QLabel(caption, this))
{
    // A function-local static is initialised once per process, so the factory is installed when
    // the first entry is built and never installed twice; the comma expression only gives the
    // static a value.
    static const bool accessibleInstalled = (QAccessible::installFactory(menuEntryAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    const QString stem = name.mid(3); // "pnlMenuDiary" -> "MenuDiary"
    m_picture->setObjectName(QStringLiteral("img") + stem);
    m_caption->setObjectName(QStringLiteral("lbl") + stem);
    m_picture->setPixmap(picture);
    m_picture->setFixedSize(32, 32);
    m_caption->setAlignment(Qt::AlignHCenter);
    // The filters let a press on the picture or the caption activate the entry, and this also
    // works for entries that ignore presses on the bare panel.
    m_picture->installEventFilter(this);
    m_caption->installEventFilter(this);
    setAutoFillBackground(true);
    // Tab reaches the entry but a click does not give it focus, so the focus frame shows only for
    // keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 6, 2, 6);
    layout->setSpacing(2);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_caption, 0, Qt::AlignHCenter);
}

void MenuEntry::setLook(const QColor& background, const QColor& text)
{
    QPalette look = palette();
    look.setColor(QPalette::Window, background);
    setPalette(look);
    QPalette captionLook = m_caption->palette();
    captionLook.setColor(QPalette::WindowText, text);
    m_caption->setPalette(captionLook);
}

bool MenuEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The press is consumed here; otherwise it could also reach the panel and, on an Anywhere
    // entry, emit activated a second time.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_picture || watched == m_caption)) {
        emit activated();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void MenuEntry::mousePressEvent(QMouseEvent* event)
{
    // Logout and Exit react only on their picture and caption, not on the bare panel.
    if (m_hit == Hit::Anywhere)
        emit activated();
    QFrame::mousePressEvent(event);
}

// Keyboard users see which entry Return would open.
void MenuEntry::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The dotted frame is drawn only while the entry has focus; it takes the caption's text
    // colour, so it stays visible on a highlighted entry.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(m_caption->palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // The frame is inset from each edge; for a 100 x 60 entry the rectangle starts at 2,2 and is
    // 95 x 55.
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void MenuEntry::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // A repaint is needed so the focus frame appears here, and in focusOutEvent so it disappears.
    update();
}

void MenuEntry::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

void MenuEntry::keyPressEvent(QKeyEvent* event)
{
    // These three keys activate the entry and are not handed on to the frame.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit activated();
        return;
    }
    QFrame::keyPressEvent(event);
}

SideMenu::SideMenu(QWidget* parent) : QFrame(parent), m_menu(new QFrame(this))
{
    setObjectName(QStringLiteral("pnlMenuMain"));
    // The width is fixed at SideMenuWidth, so the page area takes any change in the window's
    // width.
    setFixedWidth(SideMenuWidth);
    m_menu->setObjectName(QStringLiteral("pnlMenu"));
    m_menu->setAutoFillBackground(true);

    auto* title = new QLabel(QStringLiteral("Menu"), this);
    title->setObjectName(QStringLiteral("lblMenuTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    QPalette white = title->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(white);
    title->setFixedHeight(22);

    struct Design
    {
        const char* name;
        const char* caption;
        MenuPictures::Kind picture;
        MenuEntry::Hit hit;
    };
    const Design designs[] = {
        {"pnlMenuDiary", "Diary", MenuPictures::Diary, MenuEntry::Hit::Anywhere},
        {"pnlMenuList", "List", MenuPictures::List, MenuEntry::Hit::Anywhere},
        {"pnlMenuInsight", "Insight", MenuPictures::Insight, MenuEntry::Hit::Anywhere},
        {"pnlMenuUsers", "User", MenuPictures::User, MenuEntry::Hit::Anywhere},
        {"pnlMenuOptions", "Options", MenuPictures::Options, MenuEntry::Hit::Anywhere},
        {"pnlMenuHelp", "Help", MenuPictures::Help, MenuEntry::Hit::Anywhere},
        {"pnlMenuAbout", "About", MenuPictures::About, MenuEntry::Hit::Anywhere},
        {"pnlMenuLogout", "Logout", MenuPictures::Logout, MenuEntry::Hit::PictureAndCaption},
        {"pnlMenuExit", "Exit", MenuPictures::Exit, MenuEntry::Hit::PictureAndCaption},
    };

    auto* entries = new QVBoxLayout(m_menu);
    entries->setContentsMargins(0, 4, 0, 0);
    entries->setSpacing(0);
    for (const Design& design : designs) {
        auto* entry = new MenuEntry(QString::fromLatin1(design.name), QString::fromLatin1(design.caption),
                                    MenuPictures::picture(design.picture), design.hit, m_menu);
        // The entry's position in the table is cast to Entry, so the table's order has to match
        // the order of the Entry values.
        const auto which = Entry(m_entries.size());
        connect(entry, &MenuEntry::activated, this, [this, which] { emit entryActivated(which); });
        // The stretch before Exit pushes Exit to the bottom of the panel while the other entries
        // stay at the top.
        if (which == Exit)
            entries->addStretch(1);
        entries->addWidget(entry);
        m_entries.append(entry);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_menu, 1);
    // This starts the menu with a default light blue; loadSettings replaces it with the stored
    // colour.
    setMenuColor(QColor(166, 202, 240));
}

void SideMenu::setMenuColor(const QColor& color)
{
    m_menuColor = color;
    QPalette look = m_menu->palette();
    look.setColor(QPalette::Window, color);
    m_menu->setPalette(look);
    // Every entry goes back to the plain look, so any highlighted entry loses its highlight until
    // highlight runs again.
    for (MenuEntry* entry : std::as_const(m_entries))
        entry->setLook(color, Qt::black);
}

void SideMenu::highlight(Entry chosen)
{
    for (MenuEntry* entry : std::as_const(m_entries))
        entry->setLook(m_menuColor, Qt::black);
    m_entries.at(chosen)->setLook(palette().color(QPalette::Highlight), Qt::white);
}
