#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class ColorSwatch;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The editor options pnlEditorOptions, shown in place of the editor: the external text
// editor (never stored: it is chosen anew in every run), and the font and the text-field
// colour that new text starts with (stored in diary.ini), and the dictionary of the spelling
// check.
class EditorOptionsPage : public QWidget
{
    Q_OBJECT
public:
    explicit EditorOptionsPage(QWidget* parent);

    QString externalEditor() const;
    void setExternalEditor(const QString& path);

    // The font of the panel pnlDefaultFont, which shows its own name in itself.
    QFont defaultFont() const { return m_font; }
    QColor defaultFontColor() const { return m_fontColor; }
    void setDefaultFont(const QFont& font, const QColor& color);
    qint32 textfieldColor() const;
    void setTextfieldColor(qint32 color);

    // The dictionaries to choose from (none: the choice is disabled and says why) and the
    // stored choice (empty follows the interface language, "off" checks nothing).
    void setDictionaries(const QStringList& installed, const QString& choice);
    QString spellingChoice() const;

    void btnExternalEditorOpenClick();
    void cmbSpellingChange();
    void btnExternalEditorClearClick();
    void btnDetaultFontClick();
    void shpDefaultFontColorMouseDown();
    void shpTextfieldDetaultColorMouseDown();

signals:
    void externalEditorChanged(const QString& path);
    void defaultFontChanged(const QFont& font, const QColor& color);
    void textfieldColorChanged(qint32 color);
    void spellingChosen(const QString& choice);
    // "Exit": back to the editor.
    void exitRequested();

private:
    QGroupBox* buildExternalEditor(QWidget* parent);
    QGroupBox* buildDefaults(QWidget* parent);
    QGroupBox* buildSpelling(QWidget* parent);
    void fillSpellingChoices();
    QToolButton* addButton(const QString& name, const QString& hint, QWidget* parent);

    QLineEdit* m_editorPath = nullptr;
    QLabel* m_fontPanel = nullptr;
    ColorSwatch* m_fontColorSwatch = nullptr;
    ColorSwatch* m_textfieldSwatch = nullptr;
    QFont m_font;
    QColor m_fontColor = Qt::black;
    QComboBox* m_spelling = nullptr;
    QLabel* m_spellingNote = nullptr;
    QStringList m_dictionaries;
    QString m_spellingChoice;
};
