/*
 * Builds the formatting bar: a highlighted title strip that folds it, a row of style and edit
 * buttons, and a font group. The font group holds a custom colour swatch, the preset swatches, a
 * font box and a size box. addButton stores every button in m_buttons by its Command so that
 * others can reach and connect them; the bar itself connects only its folding. applyHeight sets
 * the frame's fixed height, swaps the arrows and hides or shows every direct child except the
 * title, then emits heightChanged. showFont updates the boxes with their signals blocked.
 */
#include "diary/FormattingBar.h"

#include "common/UsedFont.h"
#include "widgets/ColorSwatch.h"
#include "widgets/EditGlyphs.h"
#include "widgets/FormTranslation.h"
#include "widgets/WidgetTools.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace {

// The height of every button and of both box rows, and the full width of a square button.
constexpr int ButtonSize = 24;
// Narrow windows squeeze the buttons and swatches down to these widths before anything
// overlaps; wide ones show them at their full size.
constexpr int NarrowButtonWidth = 18; // the width of the pictures
// The "ABC" style buttons are 12 wider than a square button at full size: 36.
constexpr int StyleButtonWidth = ButtonSize + 12;
// Both the font box's maximum width and the reference width that fontBoxWidthFor measures its
// frame against.
constexpr int FontBoxWidth = 150;

// Fixed in height, and as wide as the row allows between the two widths.
void setSqueezableWidth(QWidget* widget, int narrowest, int widest, int height)
{
    // Fixed in height, while the width may shrink from widest down to narrowest as the row
    // requires.
    widget->setFixedHeight(height);
    widget->setMinimumWidth(narrowest);
    widget->setMaximumWidth(widest);
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

struct StyleButton
{
    FormattingBar::Command command;
    const char* name;
    const char* hint;
    // A pointer to a QFont setter; buildButtons calls it with true on the button's own font so
    // that its caption shows the style.
    void (QFont::*set)(bool);
};

struct GlyphButton
{
    FormattingBar::Command command;
    const char* name;
    const char* hint;
    EditGlyph glyph;
};

struct Preset
{
    const char* hint;
    qint32 color;
};

// Each preset's colour as a qint32 colour value; ColorSwatch::setColorValue shows it and
// presetColor returns it.
constexpr Preset Presets[FormattingBar::PresetCount] = {
    {"Red", 255},       {"Orange", 4227327}, {"Yellow", 59624}, {"Green", 32768},
    {"Blue", 16711680}, {"Purple", 8388736}, {"Black", 0},
};

QLabel* arrowPicture(const QString& name, bool down, QWidget* parent)
{
    auto* arrow = new QLabel(parent);
    arrow->setObjectName(name);
    // The labels have no click of their own; a press on them reaches the fold through the event
    // filter installed in buildTitle.
    arrow->setPixmap(foldArrow(down));
    arrow->setCursor(Qt::PointingHandCursor);
    return arrow;
}

} // namespace

FormattingBar::FormattingBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlRTFTop"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(buildTitle());
    auto* controls = new QHBoxLayout;
    controls->setSpacing(0);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(1);
    rows->addWidget(buildButtons(), 0, Qt::AlignHCenter);
    rows->addWidget(buildFontGroup(), 0, Qt::AlignHCenter);
    // The stretches on both sides centre the two rows; the stretch below keeps them at the top
    // when the bar is taller than its content.
    controls->addStretch();
    controls->addLayout(rows);
    controls->addStretch();
    layout->addLayout(controls);
    layout->addStretch();
    // Run last, because it shows and hides the arrows and child panels built above.
    applyHeight(OpenHeight);
}

qint32 FormattingBar::presetColor(int index)
{
    // The index is zero-based: swatch "shpColor1" holds the colour of index 0.
    return Presets[index].color;
}

QWidget* FormattingBar::buildTitle()
{
    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("pnlTextFormatTitle"));
    m_title->setFixedHeight(TitleHeight);
    m_title->setAutoFillBackground(true);
    QPalette titleColours = m_title->palette();
    // The title strip uses the selection colours of the current palette, and the caption below
    // copies its text colour.
    titleColours.setColor(QPalette::Window, titleColours.color(QPalette::Highlight));
    titleColours.setColor(QPalette::WindowText, titleColours.color(QPalette::HighlightedText));
    m_title->setPalette(titleColours);
    m_title->setCursor(Qt::PointingHandCursor);
    // The caption is the button that folds the bar, so that the keyboard and a screen reader
    // reach the fold as well (Tab, then Space; a press action on the bus).
    auto* caption = new QToolButton(m_title);
    caption->setObjectName(QStringLiteral("lblTextFormat"));
    caption->setText(QStringLiteral("Text formatting"));
    caption->setAutoRaise(true);
    // Tab focus only, so a mouse click on the caption does not take the focus.
    caption->setFocusPolicy(Qt::TabFocus);
    caption->setToolButtonStyle(Qt::ToolButtonTextOnly);
    caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette captionColours = titleColours;
    captionColours.setColor(QPalette::ButtonText, titleColours.color(QPalette::HighlightedText));
    caption->setPalette(captionColours);
    // The caption has no event filter; it folds through its clicked signal, while the strip and
    // the arrows fold through eventFilter.
    connect(caption, &QToolButton::clicked, this, &FormattingBar::imgTextFormatDown1Click);
    m_downArrows[0] = arrowPicture(QStringLiteral("imgTextFormatDown1"), true, m_title);
    m_upArrows[0] = arrowPicture(QStringLiteral("imgTextFormatUp1"), false, m_title);
    m_upArrows[1] = arrowPicture(QStringLiteral("imgTextFormatUp2"), false, m_title);
    m_downArrows[1] = arrowPicture(QStringLiteral("imgTextFormatDown2"), true, m_title);
    auto* layout = new QHBoxLayout(m_title);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_downArrows[0]);
    layout->addWidget(m_upArrows[0]);
    layout->addWidget(caption, 1);
    layout->addWidget(m_upArrows[1]);
    layout->addWidget(m_downArrows[1]);
    for (QWidget* part : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_downArrows[0]),
                          static_cast<QWidget*>(m_downArrows[1]), static_cast<QWidget*>(m_upArrows[0]),
                          static_cast<QWidget*>(m_upArrows[1])})
        part->installEventFilter(this);
    return m_title;
}

QToolButton* FormattingBar::addButton(Command command, const QString& name, const QString& hint,
                                      QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // The slot for the command is filled here, so m_buttons gives access by Command to every
    // button made.
    m_buttons[int(command)] = button;
    button->setObjectName(name);
    NameByHint(button, hint);
    setSqueezableWidth(button, NarrowButtonWidth, ButtonSize, ButtonSize);
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    // A click leaves the focus in the text; keyboard users reach the buttons with Tab.
    button->setFocusPolicy(Qt::TabFocus);
    // The parent must already have a layout; buildButtons creates its layout before any addButton
    // call.
    parent->layout()->addWidget(button);
    return button;
}

QWidget* FormattingBar::buildButtons()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlRTFButtons"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const StyleButton styles[] = {
        {Command::Bold, "btnBold", "Bold", &QFont::setBold},
        {Command::Italic, "btnItalic", "Italic", &QFont::setItalic},
        {Command::Underline, "btnUnderline", "Underline", &QFont::setUnderline},
        {Command::Strike, "btnStrike", "Strikeout", &QFont::setStrikeOut},
    };
    for (const StyleButton& style : styles) {
        QToolButton* button =
            addButton(style.command, QLatin1String(style.name), QLatin1String(style.hint), panel);
        button->setText(QStringLiteral("ABC"));
        QFont font = button->font();
        // A 7-point caption drawn in the button's own style, so each button shows what it does.
        font.setPointSize(7);
        (font.*style.set)(true);
        button->setFont(font);
        // The word stays whole however narrow the row.
        setSqueezableWidth(button, qMin(button->minimumSizeHint().width(), StyleButtonWidth),
                           StyleButtonWidth, ButtonSize);
    }
    const GlyphButton glyphs[] = {
        {Command::AlignLeft, "btnAlignLeft", "Align left", EditGlyph::AlignLeft},
        {Command::AlignCenter, "btnAlignCenter", "Align center", EditGlyph::AlignCenter},
        {Command::AlignRight, "btnAlignRight", "Align right", EditGlyph::AlignRight},
        {Command::List, "btnList", "Bullet list", EditGlyph::Bullets},
        {Command::Undo, "btnUndo", "Undo", EditGlyph::Undo},
        {Command::Redo, "btnRedo", "Redo", EditGlyph::Redo},
        {Command::Cut, "btnCut", "Cut", EditGlyph::Cut},
        {Command::Copy, "btnCopy", "Copy", EditGlyph::Copy},
        {Command::Paste, "btnPaste", "Paste", EditGlyph::Paste},
        {Command::Superscript, "btnSuperscript", "Superscript", EditGlyph::Superscript},
    };
    for (const GlyphButton& glyph : glyphs)
        addButton(glyph.command, QLatin1String(glyph.name), QLatin1String(glyph.hint), panel)
            ->setIcon(editIcon(glyph.glyph));
    return panel;
}

QWidget* FormattingBar::buildFontGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Font"), this);
    group->setObjectName(QStringLiteral("gbxFont"));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(2);
    m_custom = new ColorSwatch(QStringLiteral("shpFCustom"), QStringLiteral("Click to change"), group);
    NameForReaders(*m_custom, QStringLiteral("Custom text color"));
    setSqueezableWidth(m_custom, 20, 30, 20);
    layout->addWidget(m_custom);
    layout->addSpacing(4);
    // Object names run from shpColor1 upwards, one above the index, matching presetColor's
    // zero-based index.
    for (int index = 0; index < PresetCount; ++index) {
        m_presets[index] = new ColorSwatch(QStringLiteral("shpColor") + QString::number(index + 1),
                                           QLatin1String(Presets[index].hint), group);
        m_presets[index]->setColorValue(Presets[index].color);
        // The presets squeeze from 16 to 11 wide, the custom swatch from 30 to 20; both are 20
        // high.
        setSqueezableWidth(m_presets[index], 11, 16, 20);
        layout->addWidget(m_presets[index]);
    }
    layout->addSpacing(4);
    m_fontBox = new QFontComboBox(group);
    m_fontBox->setObjectName(QStringLiteral("cmbFont"));
    MarkAsShowingData(*m_fontBox); // the installed fonts
    NameByHint(m_fontBox, QStringLiteral("Font name"));
    // The box's line edit gets its own name and accessible name, because a screen reader meets it
    // separately.
    m_fontBox->lineEdit()->setObjectName(QStringLiteral("edtFontName"));
    NameForReaders(*m_fontBox->lineEdit(), QStringLiteral("Font name"));
    m_fontBox->setMaximumWidth(FontBoxWidth);
    layout->addWidget(m_fontBox);
    m_sizeBox = new QSpinBox(group);
    m_sizeBox->setObjectName(QStringLiteral("speFontSize"));
    NameByHint(m_sizeBox, QStringLiteral("Font size"));
    // As large as RTF can store; the value is taken when typing ends, not at every digit.
    m_sizeBox->setRange(1, 1638);
    // Without keyboard tracking, valueChanged fires on Enter, loss of focus or an arrow step, not
    // on each digit typed.
    m_sizeBox->setKeyboardTracking(false);
    layout->addWidget(m_sizeBox);
    return group;
}

// Wide enough for the family's whole name in the edit field, up to the box's full width: the
// rest of the row gives way first.
int FormattingBar::fontBoxWidthFor(const QString& family) const
{
    QStyleOptionComboBox option;
    option.initFrom(m_fontBox);
    option.editable = true;
    option.rect = QRect(0, 0, FontBoxWidth, m_fontBox->sizeHint().height());
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_fontBox);
    // The frame is everything in the box but its edit field, measured at the full width of 150.
    const int frame = FontBoxWidth - field.width();
    // Trace: a frame of 30 and a name 80 wide give 118; a name 140 wide would give 178, capped at
    // 150.
    return qMin(FontBoxWidth, m_fontBox->fontMetrics().horizontalAdvance(family) + frame + 8);
}

void FormattingBar::showFont(const QString& family, int pointSize)
{
    const QSignalBlocker fontBlocker(m_fontBox);
    // Blocking both boxes keeps the update from firing their change signals, which would count as
    // a choice by the user.
    const QSignalBlocker sizeBlocker(m_sizeBox);
    // The box lists installed families: a name the system substitutes ("Arial") is shown as the
    // family the text is drawn in.
    m_fontBox->setCurrentFont(UsedFont(QFont(family)));
    // Measured from the box's current text, the substituted family actually shown rather than the
    // name passed in.
    m_fontBox->setMinimumWidth(fontBoxWidthFor(m_fontBox->currentText()));
    m_sizeBox->setValue(pointSize);
}

bool FormattingBar::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button pressed on a watched part toggles the fold and is consumed; other events go
    // on to QFrame.
    if (event->type() == QEvent::MouseButtonPress) {
        imgTextFormatDown1Click();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void FormattingBar::imgTextFormatDown1Click()
{
    // Folded opens fully; any other height folds.
    applyHeight(m_height == FoldedHeight ? OpenHeight : FoldedHeight);
}

void FormattingBar::restoreHeight(int storedHeight)
{
    // It toggles rather than sets, so it relies on the bar being open, as the constructor leaves
    // it.
    if (storedHeight < OpenHeight)
        imgTextFormatDown1Click();
}

void FormattingBar::applyHeight(int height)
{
    m_height = height;
    setFixedHeight(height);
    for (QLabel* arrow : m_downArrows)
        arrow->setVisible(folded());
    for (QLabel* arrow : m_upArrows)
        arrow->setVisible(!folded());
    // Only direct children are hidden: the buttons panel and the font group take their contents
    // with them, while the title stays to unfold the bar.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != m_title)
            child->setVisible(!folded());
    // Emitted on every call, including the constructor's and a fold from the title.
    emit heightChanged(height);
}
