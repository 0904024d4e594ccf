#pragma once

#include <QFrame>

class ColorSwatch;
class QFontComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

// The formatting bar pnlRTFTop above the day's text: the title "Text formatting" with its
// fold arrows, the style, paragraph and editing buttons, and the group "Font" with the colour
// swatches and the font boxes. The bar only holds the controls; EditorCommands acts on them.
class FormattingBar : public QFrame
{
    Q_OBJECT
public:
    explicit FormattingBar(QWidget* parent);

    static constexpr int OpenHeight = 95;
    static constexpr int TitleHeight = 17;
    static constexpr int FoldedHeight = TitleHeight + 2;
    // The swatches shpColor1 ... shpColor7, left to right.
    static constexpr int PresetCount = 7;
    static qint32 presetColor(int index);

    // The buttons of the bar, left to right.
    enum class Command {
        Bold,
        Italic,
        Underline,
        Strike,
        AlignLeft,
        AlignCenter,
        AlignRight,
        List,
        Undo,
        Redo,
        Cut,
        Copy,
        Paste,
        Superscript,
    };
    static constexpr int CommandCount = int(Command::Superscript) + 1;

    QToolButton* button(Command command) const { return m_buttons[int(command)]; }
    ColorSwatch* customSwatch() const { return m_custom; }
    ColorSwatch* presetSwatch(int index) const { return m_presets[index]; }
    QFontComboBox* fontBox() const { return m_fontBox; }
    QSpinBox* sizeBox() const { return m_sizeBox; }

    // The height as stored at close; a stored height below the open one starts folded.
    int barHeight() const { return m_height; }
    void restoreHeight(int storedHeight);
    bool folded() const { return m_height == FoldedHeight; }

    // Shows a font in the boxes without acting on the text.
    void showFont(const QString& family, int pointSize);

public slots:
    // The title and each of its four arrows fold and unfold the bar.
    void imgTextFormatDown1Click();

signals:
    void heightChanged(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTitle();
    QWidget* buildButtons();
    QWidget* buildFontGroup();
    QToolButton* addButton(Command command, const QString& name, const QString& hint, QWidget* parent);
    void applyHeight(int height);
    int fontBoxWidthFor(const QString& family) const;

    int m_height = OpenHeight;
    QWidget* m_title = nullptr;
    QLabel* m_downArrows[2] = {};
    QLabel* m_upArrows[2] = {};
    QToolButton* m_buttons[CommandCount] = {};
    ColorSwatch* m_custom = nullptr;
    ColorSwatch* m_presets[PresetCount] = {};
    QFontComboBox* m_fontBox = nullptr;
    QSpinBox* m_sizeBox = nullptr;
};
