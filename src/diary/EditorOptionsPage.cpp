/*
 * Builds one "Options" box from three groups: the external editor's path with open and clear
 * buttons, the font and colour of new text plus the text-field colour, and the spelling
 * dictionary. The setters only update the widgets. setExternalEditor and setTextfieldColor still
 * emit, through textChanged and an explicit emit. The handlers run a Qt dialog through Seam::exec
 * and store the answer. The font and spelling handlers first compare it with what is held and stay
 * silent when nothing changed. The colour handlers emit after any accepted colour. The held values
 * m_font, m_fontColor and m_spellingChoice are what the getters return.
 */
#include "diary/EditorOptionsPage.h"

#include "common/ColorValue.h"
#include "common/MessageText.h"
#include "common/UsedFont.h"
#include "spelling/Dictionaries.h"
#include "spelling/SpellingChoice.h"
#include "widgets/ActionGuard.h"
#include "widgets/ColorSwatch.h"
#include "widgets/EditGlyphs.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"
#include "widgets/WidgetTools.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// The widest the options group grows; on a wider page the spare width goes to the empty columns
// either side, which centres the group.
constexpr int DesignedWidth = 360;

// The colour chooser of the options; tests answer it on the live widget.
bool chooseColor(QColor& color, QWidget* parent)
{
    QColorDialog dialog(color, parent);
    dialog.setObjectName(QStringLiteral("dlgColor"));
    // In test mode the dialog is Qt's own widget, not the platform's, so tests can find it by its
    // object name "dlgColor" and answer it.
    dialog.setOption(QColorDialog::DontUseNativeDialog, Seam::testMode());
    // A cancel or an invalid selection returns false and leaves the caller's colour untouched, so
    // callers simply return.
    if (Seam::exec(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return false;
    color = dialog.selectedColor();
    return true;
}

// What diary.ini keeps of a font: a chooser may add details (a style name) that change nothing.
bool sameStoredFont(const QFont& left, const QFont& right)
{
    // Only family, point size and the four style flags count. A chooser answer that differs only
    // in, say, its style name compares equal, so btnDetaultFontClick emits nothing for it.
    return left.family() == right.family() && qFuzzyCompare(left.pointSizeF(), right.pointSizeF()) &&
           left.bold() == right.bold() && left.italic() == right.italic() &&
           left.underline() == right.underline() && left.strikeOut() == right.strikeOut();
}

} // namespace

EditorOptionsPage::EditorOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlEditorOptions"));
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("gbxEditorOptions"));
    auto* exit = new QPushButton(QStringLiteral("Exit"), options);
    exit->setObjectName(QStringLiteral("btnEditorOptionsExit"));
    exit->setToolTip(QStringLiteral("Back to editor"));
    exit->setAccessibleName(exit->text());
    exit->setAccessibleDescription(exit->toolTip());
    // The button only emits exitRequested; the page does not hide or replace itself.
    connect(exit, &QPushButton::clicked, this, &EditorOptionsPage::exitRequested);

    auto* layout = new QVBoxLayout(options);
    layout->addWidget(buildExternalEditor(options));
    layout->addWidget(buildDefaults(options));
    layout->addWidget(buildSpelling(options));
    layout->addWidget(exit, 0, Qt::AlignRight);
    // Centred at its designed width where the page is wider; a narrower page (a wider calendar
    // beside it) narrows the group down to what its texts need, never cutting its title.
    options->setMaximumWidth(DesignedWidth);
    // Fixed vertically, the group keeps its hinted height, and the stretching rows 0 and 2 above
    // and below centre it.
    options->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* centre = new QGridLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(options, 1, 1);
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 1);
    centre->setColumnStretch(0, 1);
    // With stretch 100 against 1, almost all spare width goes to the group until its maximum
    // width; past that, columns 0 and 2 share the rest equally.
    centre->setColumnStretch(1, 100);
    centre->setColumnStretch(2, 1);
    // This must come after the build calls, because setDefaultFont writes to m_fontPanel and
    // m_fontColorSwatch, which buildDefaults creates.
    setDefaultFont(QFont(QStringLiteral("Arial"), 10), Qt::black);
}

QToolButton* EditorOptionsPage::addButton(const QString& name, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    NameByHint(button, hint);
    // Every tool button of the page is a 26 by 26 square; buildDefaults widens the font button
    // beyond this when its text needs it.
    button->setFixedSize(26, 26);
    return button;
}

QGroupBox* EditorOptionsPage::buildExternalEditor(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("External text editor"), parent);
    group->setObjectName(QStringLiteral("gbxExternalEditor"));
    m_editorPath = new QLineEdit(group);
    m_editorPath->setObjectName(QStringLiteral("edtExternalEditor"));
    // Read-only, so the path changes only through the open and clear buttons or setExternalEditor.
    // Each of those reaches externalEditorChanged through the textChanged connection below.
    m_editorPath->setReadOnly(true);
    m_editorPath->setAccessibleName(group->title());
    QToolButton* open =
        addButton(QStringLiteral("btnExternalEditorOpen"), QStringLiteral("Open file"), group);
    open->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    QToolButton* clear =
        addButton(QStringLiteral("btnExternalEditorClear"), QStringLiteral("Delete path"), group);
    clear->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    connect(open, &QToolButton::clicked, this, guarded(this, &EditorOptionsPage::btnExternalEditorOpenClick));
    connect(clear, &QToolButton::clicked, this,
            guarded(this, &EditorOptionsPage::btnExternalEditorClearClick));
    // Forwarding textChanged means a call to setExternalEditor emits externalEditorChanged too,
    // not only the buttons do.
    connect(m_editorPath, &QLineEdit::textChanged, this, &EditorOptionsPage::externalEditorChanged);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_editorPath, 1);
    layout->addWidget(open);
    layout->addWidget(clear);
    return group;
}

QGroupBox* EditorOptionsPage::buildDefaults(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Default settings for new text"), parent);
    group->setObjectName(QStringLiteral("gbxDefaultSettings"));
    auto* fontGroup = new QGroupBox(QStringLiteral("Font"), group);
    fontGroup->setObjectName(QStringLiteral("gbxDefaultFont"));
    m_fontPanel = new QLabel(fontGroup);
    m_fontPanel->setObjectName(QStringLiteral("pnlDefaultFont"));
    MarkAsShowingData(*m_fontPanel); // the font's name
    m_fontPanel->setFrameShape(QFrame::StyledPanel);
    m_fontPanel->setAlignment(Qt::AlignCenter);
    m_fontPanel->setMinimumHeight(36);
    m_fontPanel->setAutoFillBackground(true);
    QToolButton* choose =
        addButton(QStringLiteral("btnDetaultFont"), QStringLiteral("Select font"), fontGroup);
    choose->setText(QStringLiteral("..."));
    // addButton already fixed the width at 26; this keeps 26 unless the "..." text needs more, so
    // the dots are never clipped.
    choose->setFixedWidth(qMax(choose->width(), choose->minimumSizeHint().width()));
    // Qt's font chooser has no colour: the colour of new text has its own swatch.
    m_fontColorSwatch =
        new ColorSwatch(QStringLiteral("shpDefaultFontColor"), QStringLiteral("Font color"), fontGroup);
    m_fontColorSwatch->setFixedSize(26, 26);
    connect(choose, &QToolButton::clicked, this, guarded(this, &EditorOptionsPage::btnDetaultFontClick));
    connect(m_fontColorSwatch, &ColorSwatch::pressed, this,
            guarded(this, &EditorOptionsPage::shpDefaultFontColorMouseDown));
    auto* fontLayout = new QHBoxLayout(fontGroup);
    fontLayout->addWidget(m_fontPanel, 1);
    fontLayout->addWidget(choose);
    fontLayout->addWidget(m_fontColorSwatch);

    auto* colorGroup = new QGroupBox(QStringLiteral("Text field color"), group);
    colorGroup->setObjectName(QStringLiteral("gbxTextfieldColor"));
    m_textfieldSwatch = new ColorSwatch(QStringLiteral("shpTextfieldDetaultColor"),
                                        QStringLiteral("Click to change"), colorGroup);
    // The swatch starts on the window background value; setTextfieldColor replaces it with the
    // stored colour.
    m_textfieldSwatch->setColorValue(ColorValue::WindowBackground);
    connect(m_textfieldSwatch, &ColorSwatch::pressed, this,
            guarded(this, &EditorOptionsPage::shpTextfieldDetaultColorMouseDown));
    auto* colorLayout = new QHBoxLayout(colorGroup);
    colorLayout->addWidget(m_textfieldSwatch);
    colorLayout->addStretch();

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(fontGroup);
    layout->addWidget(colorGroup);
    return group;
}

QGroupBox* EditorOptionsPage::buildSpelling(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Spelling"), parent);
    group->setObjectName(QStringLiteral("gbxSpelling"));
    m_spelling = new QComboBox(group);
    m_spelling->setObjectName(QStringLiteral("cmbSpelling"));
    // The entries are the installed dictionaries and two texts of the message catalogue.
    MarkAsShowingData(*m_spelling);
    m_spelling->setToolTip(QStringLiteral("Dictionary that the text of the day is checked with"));
    NameForReaders(*m_spelling, QStringLiteral("Spelling dictionary"));
    // The box sizes itself for 16 characters, not for its longest entry, so a long dictionary name
    // cannot push the group past DesignedWidth.
    m_spelling->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_spelling->setMinimumContentsLength(16);
    m_spellingNote = new QLabel(group);
    m_spellingNote->setObjectName(QStringLiteral("lblSpellingNote"));
    MarkAsShowingData(*m_spellingNote); // a text of the message catalogue
    m_spellingNote->setWordWrap(true);
    // Hidden until fillSpellingChoices finds no installed dictionary.
    m_spellingNote->hide();
    // activated fires only on a user's pick, not on the setCurrentIndex calls in
    // fillSpellingChoices, so rebuilding the list never emits spellingChosen.
    connect(m_spelling, &QComboBox::activated, this, guarded(this, &EditorOptionsPage::cmbSpellingChange));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_spelling);
    layout->addWidget(m_spellingNote);
    // At this point both lists are empty: the box gets the two fixed entries, is disabled, and the
    // note shows.
    fillSpellingChoices();
    return group;
}

void EditorOptionsPage::setDictionaries(const QStringList& installed, const QString& choice)
{
    // Replaces both the list and the choice and rebuilds the box; no signal is emitted.
    m_dictionaries = installed;
    m_spellingChoice = choice;
    fillSpellingChoices();
}

QString EditorOptionsPage::spellingChoice() const
{
    return m_spellingChoice;
}

// The first two entries follow the interface language and check nothing; the installed
// dictionaries follow. Without any the choice is disabled and the note says why.
void EditorOptionsPage::fillSpellingChoices()
{
    m_spelling->clear();
    m_spelling->addItem(Message(QStringLiteral("SpellFollowLanguage")), SpellingChoice::FollowLanguage);
    // Trace: with installed ["de_DE"] and a stored choice "fr_FR", the entries are the two fixed
    // ones, then de_DE under its display name. "fr_FR" is appended under its raw name and
    // selected, and the box stays enabled.
    m_spelling->addItem(Message(QStringLiteral("SpellOff")), SpellingChoice::Off);
    for (const QString& name : m_dictionaries)
        m_spelling->addItem(Dictionaries::displayName(name), name);
    if (!m_spellingChoice.isEmpty() && m_spellingChoice != SpellingChoice::Off &&
        !m_dictionaries.contains(m_spellingChoice))
        m_spelling->addItem(m_spellingChoice, m_spellingChoice); // chosen, but no longer installed
    // A choice that matches no entry's data gives findData -1, which qMax turns into the first
    // entry.
    m_spelling->setCurrentIndex(qMax(0, m_spelling->findData(m_spellingChoice)));
    const bool none = m_dictionaries.isEmpty();
    m_spelling->setEnabled(!none);
    // The note text is set even while hidden, so the accessible description below can read it when
    // there is no dictionary.
    m_spellingNote->setText(Message(QStringLiteral("SpellNoDictionary")));
    m_spellingNote->setVisible(none);
    m_spelling->setAccessibleDescription(none ? m_spellingNote->text() : m_spelling->toolTip());
}

void EditorOptionsPage::cmbSpellingChange()
{
    const QString choice = m_spelling->currentData().toString();
    // Picking the entry already held emits nothing.
    if (choice == m_spellingChoice)
        return;
    m_spellingChoice = choice;
    emit spellingChosen(choice);
}

QString EditorOptionsPage::externalEditor() const
{
    return m_editorPath->text();
}

void EditorOptionsPage::setExternalEditor(const QString& path)
{
    m_editorPath->setText(path);
}

void EditorOptionsPage::setDefaultFont(const QFont& font, const QColor& color)
{
    // m_font keeps the family exactly as given, such as "Arial". Only the panel's text shows the
    // family the system actually draws.
    m_font = font;
    m_fontColor = color;
    m_fontPanel->setFont(font);
    // The family the text is drawn in, as the font chooser and the formatting bar name it.
    m_fontPanel->setText(UsedFont(font).family());
    // The panel draws its text in the font's colour through its WindowText palette entry, so it
    // previews the colour of new text.
    QPalette colours = m_fontPanel->palette();
    colours.setColor(QPalette::WindowText, color);
    m_fontPanel->setPalette(colours);
    // Neither the font nor the colour emits here; the handlers below emit defaultFontChanged
    // themselves.
    m_fontColorSwatch->setColorValue(ColorValue::fromColor(color));
}

qint32 EditorOptionsPage::textfieldColor() const
{
    return m_textfieldSwatch->colorValue();
}

void EditorOptionsPage::setTextfieldColor(qint32 color)
{
    m_textfieldSwatch->setColorValue(color);
    // Emits on every call, including calls from outside the page and choices of the same colour.
    emit textfieldColorChanged(color);
}

void EditorOptionsPage::btnExternalEditorOpenClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOpenEditor"));
    // ExistingFile accepts only a file that exists; a cancel or an empty selection leaves the path
    // as it was.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, Seam::testMode());
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setExternalEditor(dialog.selectedFiles().constFirst());
}

void EditorOptionsPage::btnExternalEditorClearClick()
{
    // An empty path still emits externalEditorChanged through textChanged.
    setExternalEditor(QString());
}

// The chooser lists only installed families; a stored name such as "Arial" is shown through
// the family the system uses for it, and the stored name stays while that family is kept, so
// that an unchanged OK changes nothing and older installations still read the name.
void EditorOptionsPage::btnDetaultFontClick()
{
    const QFont shown = UsedFont(m_font);
    QFontDialog dialog(shown, this);
    dialog.setObjectName(QStringLiteral("dlgFont"));
    dialog.setOption(QFontDialog::DontUseNativeDialog, Seam::testMode());
    if (Seam::exec(dialog) != QDialog::Accepted)
        return;
    QFont chosen = dialog.selectedFont();
    if (chosen.family() == shown.family())
        chosen.setFamily(m_font.family());
    if (sameStoredFont(chosen, m_font))
        return;
    // The store comes before the emit, so a receiver reading defaultFont() already sees the new
    // font; the colour stays as it was.
    setDefaultFont(chosen, m_fontColor);
    emit defaultFontChanged(m_font, m_fontColor);
}

void EditorOptionsPage::shpDefaultFontColorMouseDown()
{
    QColor color = m_fontColor;
    if (!chooseColor(color, this))
        return;
    // The font stays as it is; defaultFontChanged follows any accepted colour, even the same one.
    setDefaultFont(m_font, color);
    emit defaultFontChanged(m_font, m_fontColor);
}

void EditorOptionsPage::shpTextfieldDetaultColorMouseDown()
{
    // The swatch holds a qint32 colour value; it is turned into a QColor for the dialog and back
    // again. A cancel changes nothing.
    QColor color = ColorValue::toColor(textfieldColor());
    if (chooseColor(color, this))
        setTextfieldColor(ColorValue::fromColor(color));
}
