#pragma once

#include <QColor>
#include <QFrame>
#include <QList>

class QLabel;

// One entry of the side menu: a panel with a 32 x 32 picture and a caption below it. It takes
// the focus with Tab and opens with Space or Return, and screen readers meet it as a button.
class MenuEntry : public QFrame
{
    Q_OBJECT
public:
    enum class Hit { Anywhere, PictureAndCaption };

    MenuEntry(const QString& name, const QString& caption, const QPixmap& picture, Hit hit, QWidget* parent);

    QLabel* caption() const { return m_caption; }
    QLabel* picture() const { return m_picture; }
    void setLook(const QColor& background, const QColor& text);

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Hit m_hit;
    QLabel* m_picture;
    QLabel* m_caption;
};

// The side menu pnlMenuMain: a white title strip "Menu" and the nine entries on the
// menu colour; Exit sits at the bottom edge.
class SideMenu : public QFrame
{
    Q_OBJECT
public:
    enum Entry { Diary, List, Insight, Users, Options, Help, About, Logout, Exit };

    explicit SideMenu(QWidget* parent);

    MenuEntry* entry(Entry which) const { return m_entries.at(which); }
    const QColor& menuColor() const { return m_menuColor; }
    void setMenuColor(const QColor& color);
    // The page switch's look: every entry in the menu colour with black text, the chosen
    // one in the system highlight colour with white text.
    void highlight(Entry chosen);

signals:
    void entryActivated(SideMenu::Entry entry);

private:
    QFrame* m_menu;
    QList<MenuEntry*> m_entries;
    QColor m_menuColor;
};

inline constexpr int SideMenuWidth = 90;
