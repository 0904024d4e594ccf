/*
 * Builds the diary page: a calendar column (calendar bar, a tab set with ratings and the month's
 * entries, favourites and later Find, and the day's picture group) beside an editor column that a
 * stack swaps with the editor options page. The constructor first builds all widgets, then hands
 * the built controls to a DayEditor, then creates spelling, entry lists, shortcuts and editor
 * commands, and only then wires signals, because each wiring step needs those objects to exist.
 * Several buttons are found again by object name, so the names given when building must match the
 * names looked up when wiring. followPreferences applies the stored settings at once and then
 * keeps page and preferences in step both ways.
 */
#include "diary/DiaryPage.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/DaySerial.h"
#include "common/Language.h"
#include "common/MessageText.h"
#include "common/Preferences.h"
#include "diary/AttributesPanel.h"
#include "diary/CommandGlyphs.h"
#include "diary/DayEditor.h"
#include "diary/DayPicturePanel.h"
#include "diary/DayTextEdit.h"
#include "diary/DiaryShortcuts.h"
#include "diary/EditGlyphs.h"
#include "diary/EditorCommands.h"
#include "diary/EditorOptionsPage.h"
#include "diary/EntryLists.h"
#include "diary/FormattingBar.h"
#include "diary/LinkOpening.h"
#include "diary/SearchTab.h"
#include "spelling/Spelling.h"
#include "storage/Session.h"
#include "widgets/ActionGuard.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/PrintGlyphs.h"
#include "widgets/StorableInput.h"
#include "widgets/WidgetTools.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Width of each narrow strip that holds a column of buttons.
constexpr int ButtonStripWidth = 44;
// Side of each square command button; with its 24-pixel icon this leaves (36 - 24) / 2 = 6 pixels
// around the icon.
constexpr int CommandButtonSize = 36;

// Every command button has the same fixed size and takes focus by Tab and click, so the page can
// be used from the keyboard alone.
QToolButton* pictureButton(const QString& name, const QString& hint, const QIcon& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    NameByHint(button, hint);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(CommandButtonSize, CommandButtonSize);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Same as above, with the icon drawn from the window's command glyphs.
QToolButton* pictureButton(const QString& name, const QString& hint, CommandGlyph glyph, QWidget* parent)
{
    return pictureButton(name, hint, commandIcon(glyph), parent);
}

// The tooltip is reused as the accessible description, so a screen reader gives the same "Click to
// view" hint the mouse shows.
QListWidget* entryListBox(const QString& name, const QString& readersName, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setToolTip(QStringLiteral("Click to view"));
    list->setAccessibleDescription(list->toolTip());
    NameForReaders(*list, readersName);
    return list;
}

// Tab types a tab in the day's text, as in word processors; Ctrl+Tab and Ctrl+Shift+Tab leave
// it for the next or previous control, so that the keyboard alone gets everywhere.
class CtrlTabLeaves : public QObject
{
public:
    using QObject::QObject;

    // Events other than key presses, and keys other than Tab with Ctrl, go on to the base filter,
    // which lets them through, so a plain Tab still types a tab in the text.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab || !key->modifiers().testFlag(Qt::ControlModifier))
            return QObject::eventFilter(watched, event);
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift held, so both count as
        // going backwards.
        const bool backwards = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
        auto* field = static_cast<QWidget*>(watched);
        // The focus chain is circular; this walks it to the next widget that is visible, enabled
        // and takes Tab focus.
        QWidget* next = backwards ? field->previousInFocusChain() : field->nextInFocusChain();
        // If no other widget qualifies, the walk comes round to the field itself and stops there,
        // so the loop always ends.
        while (next != field &&
               !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = backwards ? next->previousInFocusChain() : next->nextInFocusChain();
        next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // Handled: the key never reaches the text edit, so no tab character is typed.
        return true;
    }
};

// A narrow strip that keeps `content` centred in it, as the window's button strips do.
QWidget* centringStrip(const QString& name, QWidget* content, QWidget* parent)
{
    // The strip's width is fixed; `content` is moved into it and sized to its own hint first, so
    // KeepCentered has a size to centre.
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    strip->setFixedWidth(ButtonStripWidth);
    content->setParent(strip);
    content->adjustSize();
    KeepCentered(strip, content);
    return strip;
}

} // namespace

// Order matters: both columns must be built before DayEditor gets their controls, and
// addSearchAndPrint needs m_entryLists and m_shortcuts, which are created just before it.
DiaryPage::DiaryPage(DiaryDatabase& database, const Session& session, IconSets& iconSets,
                     const QString& dataFolder, QWidget* parent)
    : QWidget(parent), m_database(database), m_session(session)
{
    setObjectName(QStringLiteral("pnlDiary"));
    m_calendarColumn = buildCalendarColumn(iconSets, dataFolder);
    m_editorColumn = buildEditor();
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_layout->addWidget(m_calendarColumn);
    m_layout->addWidget(m_editorColumn, 1);

    // The controls are only set once the build calls above have run; before that these members are
    // not yet filled.
    DayEditor::Controls controls;
    controls.title = m_dayTitle;
    controls.body = m_dayText;
    controls.save = m_save;
    controls.ratings = m_attributes;
    controls.picture = m_dayPicture;
    controls.calendarBar = m_calendarBar;
    m_editor = new DayEditor(database, session, dataFolder, controls, this);
    // The spelling check is handed to the day text right away, which rebuilds the text's marker
    // with it.
    m_spelling = new Spelling(dataFolder, this);
    m_dayText->setSpelling(m_spelling);
    m_entryLists =
        new EntryLists(database, session, *m_editor, *m_calendarBar, m_entryList, m_bookmarks, this);
    m_shortcuts = new DiaryShortcuts(this, m_dayText, this);
    // The commands learn through the lambda whether the page is shown at the moment.
    m_commands = new EditorCommands(
        m_dayText, *m_editor, m_formattingBar, m_editorOptions, dataFolder, [this] { return isVisible(); },
        this);
    addSearchAndPrint();
    wireCommands();
    wireCalendar();
    wireTextCommands();
    wireFormattingBar();
    wireEditorOptions();
    // A day not yet stored is titled with the weekday of the language in use.
    connect(&Language::active(), &Language::changed, m_editor, &DayEditor::retitleUnstoredDay);
    // Shortcuts are wired last; by then m_editor and m_commands exist for their handlers.
    wireShortcuts();
}

DiaryPage::~DiaryPage() = default;

QWidget* DiaryPage::buildCalendarColumn(IconSets& iconSets, const QString& dataFolder)
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pnlCalendar"));
    m_calendarBar = new CalendarBar(m_database, m_session, column);
    m_tabs = new QTabWidget(column);
    m_tabs->setObjectName(QStringLiteral("pgcDiaryLists"));
    NameForReaders(*m_tabs, QStringLiteral("Ratings and lists"));
    m_tabs->addTab(buildAttributesTab(iconSets), QStringLiteral("Attributes"));
    m_tabs->addTab(buildFavouritesTab(), QStringLiteral("Favourites"));
    m_dayPicture = new DayPicturePanel(m_database, m_session, dataFolder, column);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The month keeps all its rows; the lists below give up room first.
    m_calendarBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_calendarBar);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_dayPicture);
    // The column is as wide as the calendar bar wants, but never below 220 pixels; the tabs and
    // picture group take that same width.
    column->setFixedWidth(qMax(m_calendarBar->sizeHint().width(), 220));
    return column;
}

QWidget* DiaryPage::buildAttributesTab(IconSets& iconSets)
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabAttributes"));
    m_attributes = new AttributesPanel(iconSets, tab);
    auto* group = new QGroupBox(QStringLiteral("Entries of month"), tab);
    group->setObjectName(QStringLiteral("gbxEntryList"));
    m_entryList =
        entryListBox(QStringLiteral("lbxEntryList"), QStringLiteral("Entries of this month"), group);
    MarkAsShowingData(*m_entryList);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addWidget(m_entryList);

    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_attributes);
    layout->addWidget(group, 1);
    return tab;
}

QWidget* DiaryPage::buildFavouritesTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabFavourites"));
    m_bookmarks = entryListBox(QStringLiteral("lbxBookmarks"), QStringLiteral("Favourite days"), tab);
    MarkAsShowingData(*m_bookmarks);
    m_delBookmark = pictureButton(QStringLiteral("btnDelBookmark"), QStringLiteral("Delete bookmark"),
                                  CommandGlyph::RemoveFavourite, tab);
    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_bookmarks, 1);
    layout->addWidget(centringStrip(QStringLiteral("pnlBookmarkButtons"), m_delBookmark, tab));
    return tab;
}

QWidget* DiaryPage::buildEditor()
{
    m_editorStack = new QStackedWidget(this);
    m_editorStack->setObjectName(QStringLiteral("pnlEditorPages"));
    auto* column = new QWidget(m_editorStack);
    column->setObjectName(QStringLiteral("pnlDayEditor"));
    m_dayEditorPanel = column;
    m_dayTitle = new StorableTextEdit(column);
    m_dayTitle->setObjectName(QStringLiteral("memDayTitle"));
    MarkAsShowingData(*m_dayTitle);
    NameByHint(m_dayTitle, QStringLiteral("Title of the day"));
    m_dayTitle->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_dayTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dayTitle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dayTitle->setTabChangesFocus(true);
    m_dayTitle->document()->setDocumentMargin(2);
    m_dayTitle->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    QFont titleFont = m_dayTitle->font();
    titleFont.setBold(true);
    m_dayTitle->setFont(titleFont);
    QPalette titlePalette = m_dayTitle->palette();
    // The title takes the tooltip colours of the current palette, so it stands out from the text
    // below in any theme.
    titlePalette.setColor(QPalette::Base, titlePalette.color(QPalette::ToolTipBase));
    titlePalette.setColor(QPalette::Text, titlePalette.color(QPalette::ToolTipText));
    m_dayTitle->setPalette(titlePalette);
    // One unwrapped line exactly: font height plus frame and margin on both sides plus 2. With a
    // 16-pixel font and a 1-pixel frame: 16 + 2 * (1 + 2) + 2 = 24.
    m_dayTitle->setFixedHeight(QFontMetrics(titleFont).height() + 2 * (m_dayTitle->frameWidth() + 2) + 2);

    m_dayText = new DayTextEdit(column);
    m_dayText->setObjectName(QStringLiteral("redDayText"));
    MarkAsShowingData(*m_dayText);
    NameByHint(m_dayText, QStringLiteral("Text of the day"));
    m_dayText->setAcceptRichText(true);
    // Tab stays in the text as a tab; leaving the field is done with Ctrl+Tab through the filter
    // below.
    m_dayText->setTabChangesFocus(false);
    // The filter is parented to the day text and goes with it.
    m_dayText->installEventFilter(new CtrlTabLeaves(m_dayText));
    // A word longer than the line (a web address) is broken rather than running off the page.
    m_dayText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_formattingBar = new FormattingBar(column);

    auto* textRow = new QHBoxLayout;
    textRow->setSpacing(2);
    textRow->addWidget(m_dayText, 1);
    textRow->addWidget(centringStrip(QStringLiteral("pnlEditStrip"), buildEditButtons(), column));

    m_editorLayout = new QVBoxLayout(column);
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    m_editorLayout->setSpacing(2);
    m_editorLayout->addWidget(m_dayTitle);
    m_editorLayout->addLayout(textRow, 1);
    // Index 1 puts the formatting bar between the title (index 0) and the text row.
    insertAboveText(m_formattingBar);

    // The day editor is added first, so the stack shows it at start; the options page is the
    // second page.
    m_editorOptions = new EditorOptionsPage(m_editorStack);
    m_editorStack->addWidget(column);
    m_editorStack->addWidget(m_editorOptions);
    return m_editorStack;
}

QWidget* DiaryPage::buildEditButtons()
{
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("pnlEditButtons"));
    m_save = pictureButton(QStringLiteral("btnSave"), QStringLiteral("Save text content"), CommandGlyph::Save,
                           buttons);
    // Starts disabled.
    m_save->setEnabled(false);
    m_delete = pictureButton(QStringLiteral("btnDelete"), QStringLiteral("Delete text content"),
                             CommandGlyph::Delete, buttons);
    m_color = pictureButton(QStringLiteral("btnColor"), QStringLiteral("Select text field color"),
                            CommandGlyph::FieldColor, buttons);
    m_addToFavourites =
        pictureButton(QStringLiteral("btnAddToFavourites"), QStringLiteral("Add to favourites"),
                      CommandGlyph::AddFavourite, buttons);
    auto* layout = new QVBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QToolButton* button : {m_save, m_delete, m_color, m_addToFavourites})
        layout->addWidget(button);
    // The text commands go below the four day buttons; the print buttons are appended to this same
    // layout later, in addSearchAndPrint, so they end the column.
    layout->addWidget(buildTextCommands(buttons));
    return buttons;
}

QWidget* DiaryPage::buildTextCommands(QWidget* parent)
{
    struct Command
    {
        const char* name;
        const char* hint;
        EditGlyph glyph;
    };
    // These object names are looked up again in wireTextCommands and wireEditorOptions; a renamed
    // entry there would find no button.
    const Command commands[] = {
        {"btnFindText", "Find text", EditGlyph::Find},
        {"btnAddImage", "Insert image", EditGlyph::AddImage},
        {"btnAddObject", "Insert file link", EditGlyph::AddLink},
        {"btnEdit", "Start external editor", EditGlyph::ExternalEdit},
        {"btnEditorOptions", "Editor options", EditGlyph::EditorOptions},
    };
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    for (const Command& command : commands)
        layout->addWidget(pictureButton(QLatin1String(command.name), QLatin1String(command.hint),
                                        editIcon(command.glyph), panel));
    // It starts without an external editor: the path is chosen anew in every run.
    panel->findChild<QToolButton*>(QStringLiteral("btnEdit"))->setEnabled(false);
    return panel;
}

// The Find tab and the two print buttons below the edit commands.
void DiaryPage::addSearchAndPrint()
{
    m_searchTab = new SearchTab(m_database, m_session, *m_entryLists, m_tabs);
    m_tabs->addTab(m_searchTab, QStringLiteral("Find"));
    // The print buttons join the panel built by buildEditButtons, found by its object name;
    // adjustSize lets the panel grow to hold them.
    auto* buttons = findChild<QWidget*>(QStringLiteral("pnlEditButtons"));
    m_print = new QToolButton(buttons);
    m_printPreview = new QToolButton(buttons);
    setUpPrintButton(m_print, QStringLiteral("btnPrint"), QStringLiteral("Print"), PrintGlyph::Print);
    setUpPrintButton(m_printPreview, QStringLiteral("btnPrintPreview"), QStringLiteral("Print preview"),
                     PrintGlyph::Preview);
    buttons->layout()->addWidget(m_print);
    buttons->layout()->addWidget(m_printPreview);
    buttons->adjustSize();
    // The buttons and the print shortcuts both end in btnPrintPreviewClick, with `preview` telling
    // print from preview.
    connect(m_print, &QToolButton::clicked, this, guarded([this] { btnPrintPreviewClick(false); }));
    connect(m_printPreview, &QToolButton::clicked, this, guarded([this] { btnPrintPreviewClick(true); }));
    m_shortcuts->setHandler(DiaryShortcuts::Command::Print, [this] { btnPrintPreviewClick(false); });
    m_shortcuts->setHandler(DiaryShortcuts::Command::Preview, [this] { btnPrintPreviewClick(true); });
}

// A change of the ratings or the colour alone does not ask: the report shows the stored day.
void DiaryPage::btnPrintPreviewClick(bool preview)
{
    // It asks only when the editor reports unsaved changes and the text itself is modified; when
    // the dialog returns true the day is saved before the report is requested, otherwise the
    // report shows the stored day as it is.
    if (m_editor->unsaved() && m_dayText->document()->isModified() &&
        MessageDialog(Message(QStringLiteral("TextNotSaved")), QString(), QStringLiteral("c")))
        m_editor->btnSaveClick();
    // The report is for the date selected in the calendar, as its day serial.
    emit reportRequested(DaySerial::fromDate(m_calendarBar->calendar()->Date()), preview);
}

void DiaryPage::wireCommands()
{
    // Each connection has its receiver as context, so it ends when that receiver is destroyed.
    connect(m_save, &QToolButton::clicked, m_editor, guarded(m_editor, &DayEditor::btnSaveClick));
    connect(m_delete, &QToolButton::clicked, m_editor, guarded(m_editor, &DayEditor::btnDeleteClick));
    connect(m_color, &QToolButton::clicked, m_editor, guarded(m_editor, &DayEditor::btnColorClick));
    connect(m_addToFavourites, &QToolButton::clicked, m_entryLists,
            guarded(m_entryLists, &EntryLists::btnAddToFavouritesClick));
    connect(m_delBookmark, &QToolButton::clicked, m_entryLists,
            guarded(m_entryLists, &EntryLists::btnDelBookmarkClick));
    // The month list is refilled on request from both the editor and the calendar bar.
    connect(m_editor, &DayEditor::monthListNeeded, m_entryLists,
            guarded(m_entryLists, &EntryLists::FillMonthList));
    connect(m_editor, &DayEditor::favouritesChanged, m_entryLists,
            guarded(m_entryLists, &EntryLists::FillFavourites));
}

void DiaryPage::wireCalendar()
{
    // A new day and a request to reload the same day both load the day through LoadDay.
    connect(m_calendarBar, &CalendarBar::dayChanged, m_editor, guarded(m_editor, &DayEditor::LoadDay));
    connect(m_calendarBar, &CalendarBar::reloadDay, m_editor, guarded(m_editor, &DayEditor::LoadDay));
    connect(m_calendarBar, &CalendarBar::monthListNeeded, m_entryLists,
            guarded(m_entryLists, &EntryLists::FillMonthList));
}

void DiaryPage::wireTextCommands()
{
    using Handler = void (EditorCommands::*)();
    // Each pair names a button built in this page, or in the formatting bar below it, with the
    // editor command it triggers.
    const std::pair<const char*, Handler> buttons[] = {
        {"btnBold", &EditorCommands::btnBoldClick},
        {"btnItalic", &EditorCommands::btnItalicClick},
        {"btnUnderline", &EditorCommands::btnUnderlineClick},
        {"btnStrike", &EditorCommands::btnStrikeClick},
        {"btnAlignLeft", &EditorCommands::btnAlignLeftClick},
        {"btnAlignCenter", &EditorCommands::btnAlignCenterClick},
        {"btnAlignRight", &EditorCommands::btnAlignRightClick},
        {"btnList", &EditorCommands::btnListClick},
        {"btnUndo", &EditorCommands::btnUndoClick},
        {"btnRedo", &EditorCommands::btnRedoClick},
        {"btnCut", &EditorCommands::btnCutClick},
        {"btnCopy", &EditorCommands::btnCopyClick},
        {"btnPaste", &EditorCommands::btnPasteClick},
        {"btnSuperscript", &EditorCommands::btnSuperscriptClick},
        {"btnFindText", &EditorCommands::btnFindTextClick},
        {"btnAddImage", &EditorCommands::btnAddImageClick},
        {"btnAddObject", &EditorCommands::btnAddObjectClick},
        {"btnEdit", &EditorCommands::btnEditClick},
    };
    for (const auto& [name, handler] : buttons) {
        // findChild searches all descendants, so buttons of the formatting bar are found as well
        // as those of the edit strip.
        auto* button = findChild<QToolButton*>(QLatin1String(name));
        connect(button, &QToolButton::clicked, m_commands, guarded(m_commands, handler));
    }
    // This button switches the stack to the options page instead of running a command.
    connect(findChild<QToolButton*>(QStringLiteral("btnEditorOptions")), &QToolButton::clicked, this,
            [this] { showEditorOptions(true); });
    // After the body has taken the press, so that the boxes show where the caret went.
    connect(m_editor, &DayEditor::bodyPressed, m_commands,
            guarded(m_commands, &EditorCommands::redDayTextMouseDown), Qt::QueuedConnection);
    connect(m_editor, &DayEditor::bodyReset, m_commands, guarded(m_commands, &EditorCommands::showFont));
    // Each day brings a new document, and the link and spelling marks must move to it.
    connect(m_editor, &DayEditor::bodyInstalled, m_dayText, &DayTextEdit::followDocument);
    connect(m_dayText, &DayTextEdit::linkClicked, this, guarded(&redDonationsURLClick));
}

void DiaryPage::wireFormattingBar()
{
    connect(m_formattingBar->customSwatch(), &ColorSwatch::pressed, m_commands,
            guarded(m_commands, &EditorCommands::shpFCustomMouseDown));
    // One connection per preset swatch; the index is captured by value, so each swatch passes its
    // own number.
    for (int index = 0; index < FormattingBar::PresetCount; ++index)
        connect(m_formattingBar->presetSwatch(index), &ColorSwatch::pressed, m_commands,
                guarded([this, index] { m_commands->shpColorMouseDown(index); }));
    connect(m_formattingBar->fontBox(), &QFontComboBox::currentFontChanged, m_commands,
            guarded([this] { m_commands->cmbFontChange(); }));
    // The new size itself is dropped; speFontSizeChange is called without it.
    connect(m_formattingBar->sizeBox(), &QSpinBox::valueChanged, m_commands,
            guarded([this] { m_commands->speFontSizeChange(); }));
}

void DiaryPage::wireEditorOptions()
{
    auto* edit = findChild<QToolButton*>(QStringLiteral("btnEdit"));
    // The external editor button is enabled only while a path is set; an empty path disables it
    // again.
    connect(m_editorOptions, &EditorOptionsPage::externalEditorChanged, edit,
            [edit](const QString& path) { edit->setEnabled(!path.isEmpty()); });
    // These two go to the editor here; followPreferences connects the same signals to the
    // preferences too, so one change in the options reaches both.
    connect(m_editorOptions, &EditorOptionsPage::defaultFontChanged, m_editor, &DayEditor::setDefaultFont);
    connect(m_editorOptions, &EditorOptionsPage::textfieldColorChanged, m_editor, &DayEditor::setBaseColor);
    connect(m_editorOptions, &EditorOptionsPage::exitRequested, this, [this] { showEditorOptions(false); });
}

void DiaryPage::showEditorOptions(bool shown)
{
    // The dictionaries as installed now, named in the language of the window now.
    if (shown)
        m_editorOptions->setDictionaries(m_spelling->installed(), m_spelling->choice());
    // The cast gives both branches of the conditional the same type.
    m_editorStack->setCurrentWidget(shown ? static_cast<QWidget*>(m_editorOptions) : m_dayEditorPanel);
}

void DiaryPage::wireShortcuts()
{
    using Command = DiaryShortcuts::Command;
    m_shortcuts->setHandler(Command::Save, [this] { m_editor->btnSaveClick(); });
    m_shortcuts->setHandler(Command::Delete, [this] { m_editor->btnDeleteClick(); });
    m_shortcuts->setHandler(Command::FieldColor, [this] { m_editor->btnColorClick(); });
    // The lambdas capture this pointer by value rather than the page.
    EditorCommands* commands = m_commands;
    const std::pair<Command, void (EditorCommands::*)()> textCommands[] = {
        {Command::FindNext, &EditorCommands::findNext},
        {Command::Bold, &EditorCommands::btnBoldClick},
        {Command::Italic, &EditorCommands::btnItalicClick},
        {Command::Underline, &EditorCommands::btnUnderlineClick},
        {Command::StrikeOut, &EditorCommands::btnStrikeClick},
        {Command::Bullets, &EditorCommands::btnListClick},
        {Command::Superscript, &EditorCommands::btnSuperscriptClick},
        {Command::FontColor, &EditorCommands::shpFCustomMouseDown},
        {Command::Find, &EditorCommands::btnFindTextClick},
        {Command::ExternalEdit, &EditorCommands::btnEditClick},
        {Command::AlignLeft, &EditorCommands::btnAlignLeftClick},
        {Command::AlignCenter, &EditorCommands::btnAlignCenterClick},
        {Command::AlignRight, &EditorCommands::btnAlignRightClick},
    };
    // Each handler is called through its member pointer on the captured commands object.
    for (const auto& [command, handler] : textCommands)
        m_shortcuts->setHandler(command, [commands, handler] { (commands->*handler)(); });
    // Font size steps by one unit up or down.
    m_shortcuts->setHandler(Command::FontLarger, [commands] { commands->changeFontSize(+1); });
    m_shortcuts->setHandler(Command::FontSmaller, [commands] { commands->changeFontSize(-1); });
}

void DiaryPage::fillForUser()
{
    // In this order; the day's load shows its picture and is checked with the account's words.
    m_spelling->setAccount(m_session.userId());
    m_calendarBar->MarkMonth();
    m_editor->LoadDay();
    m_entryLists->FillMonthList();
    m_entryLists->FillFavourites();
    // Results found for the previous user are cleared.
    m_searchTab->clearResults();
}

void DiaryPage::setWeekDayNames(std::function<QStringList()> source)
{
    m_editor->setWeekDayNames(std::move(source));
}

void DiaryPage::dropFiles(const QList<QUrl>& urls)
{
    m_editor->dropFiles(urls);
}

void DiaryPage::offerToSave()
{
    m_editor->offerToSave();
}

void DiaryPage::followPreferences(Preferences& preferences)
{
    // Each lambda reads the current preferences, so the same lambda serves at start and on every
    // later change signal.
    const auto showCalendar = [this, &preferences] {
        m_calendarBar->setFirstDayOfWeek(preferences.firstDayOfWeek());
        setCalendarSide(preferences.managementBarPosition());
    };
    const auto showWeekNumbers = [this, &preferences] {
        m_calendarBar->setShowWeekNumbers(preferences.generalOption(Preferences::FiscalWeeks));
    };
    const auto showEditorDefaults = [this, &preferences] {
        m_editor->setDefaultFont(preferences.defaultFont(), preferences.defaultFontColor());
        m_editorOptions->setDefaultFont(preferences.defaultFont(), preferences.defaultFontColor());
        m_editorOptions->setTextfieldColor(preferences.textfieldColor());
        m_editorOptions->setExternalEditor(preferences.externalEditor());
    };
    connect(&preferences, &Preferences::calendarChanged, this, showCalendar);
    connect(&preferences, &Preferences::generalOptionsChanged, this, showWeekNumbers);
    connect(&preferences, &Preferences::editorChanged, this, showEditorDefaults);
    // The formatting bar height is restored only when preferences are loaded, not at the call
    // below.
    connect(&preferences, &Preferences::loaded, this,
            [this, &preferences] { m_formattingBar->restoreHeight(preferences.formattingBarHeight()); });
    // Applied once now; the signals above only bring later changes.
    showCalendar();
    showWeekNumbers();
    showEditorDefaults();

    // Changes made in the options page are written back to the preferences.
    connect(m_editorOptions, &EditorOptionsPage::defaultFontChanged, &preferences,
            &Preferences::setDefaultFont);
    connect(m_editorOptions, &EditorOptionsPage::textfieldColorChanged, &preferences,
            &Preferences::setTextfieldColor);
    connect(m_editorOptions, &EditorOptionsPage::externalEditorChanged, &preferences,
            &Preferences::setExternalEditor);
    connect(m_formattingBar, &FormattingBar::heightChanged, &preferences,
            &Preferences::setFormattingBarHeight);
    followSpellingChoice(preferences);
}

void DiaryPage::followSpellingChoice(Preferences& preferences)
{
    // The dictionary is chosen now and again on each change of the spelling preference.
    const auto useChoice = [this, &preferences] { m_spelling->choose(preferences.spellingDictionary()); };
    connect(&preferences, &Preferences::spellingChanged, m_spelling, useChoice);
    useChoice();
    // A choice in the options page goes to the preferences, not straight to m_spelling.
    connect(m_editorOptions, &EditorOptionsPage::spellingChosen, &preferences,
            guarded(&preferences, &Preferences::setSpellingDictionary));
}

void DiaryPage::setCalendarSide(int side)
{
    // Only `Right` puts the calendar column on the right, by reversing the layout; any other value
    // keeps it on the left.
    m_layout->setDirection(side == Right ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
}

void DiaryPage::insertAboveText(QWidget* bar)
{
    // Index 1 places the bar directly under the title, above the text row.
    m_editorLayout->insertWidget(1, bar);
}

QTextEdit* DiaryPage::dayText() const
{
    return m_dayText;
}

bool DiaryPage::unsaved() const
{
    return m_editor->unsaved();
}

void DiaryPage::clearUnsaved()
{
    // Clears the editor's unsaved flag without saving anything.
    m_editor->setUnsaved(false);
}
