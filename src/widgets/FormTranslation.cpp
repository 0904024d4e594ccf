/*
 * Moves a window's texts between its controls and the active language script. TranslateForm reads
 * the script section named after the window into a Script, then walks the named controls that
 * controlsOf finds. For each control it applies the suffixed keys through getter and setter pairs
 * for column headers, captions, hints, list entries and text lines. FormTexts walks the same
 * controls with the getters to list what a script could replace. Dynamic properties set by the
 * marking functions are read in both walks. A comma list shorter than its control throws
 * ScriptTooShort, which only TranslateForm catches.
 */
#include "widgets/FormTranslation.h"

#include "common/IniFile.h"
#include "common/Language.h"
#include "common/MessageText.h"
#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

// Names of dynamic properties stored on controls. The first three are set by the public marking
// functions; the fourth is set only by nameChildrenByGroup.
const char* const ShowsDataProperty = "kelvanaShowsData";
const char* const KeepsCaptionProperty = "kelvanaKeepsCaption";
const char* const OwnNameProperty = "kelvanaOwnName";
const char* const NamedByGroupProperty = "kelvanaNamedByGroup";
// Controls of our own that hold a list of entries (radio groups) offer them as this property.
const char* const ItemsProperty = "items";

// Thrown by translateEntries to abandon the whole window's walk; TranslateForm turns it into a
// warning and false.
struct ScriptTooShort
{
};

// A plain split with no trimming or escaping, so an entry cannot contain a comma, and "a,,b" gives
// three entries with an empty middle one.
QStringList entriesOf(const QString& value)
{
    return value.split(QLatin1Char(','));
}

// The inverse of entriesOf as long as no entry itself contains a comma.
QString joined(const QStringList& entries)
{
    return entries.join(QLatin1Char(','));
}

bool hasItemsProperty(const QWidget* widget)
{
    // indexOfProperty finds only properties declared in the class's meta-object, not dynamic ones
    // set with setProperty. A null parent gives false.
    return widget != nullptr && widget->metaObject()->indexOfProperty(ItemsProperty) >= 0;
}

// The radio buttons of a radio group are its entries, translated by the group's ".Items".
bool isEntryOfGroup(const QWidget* widget)
{
    return qobject_cast<const QRadioButton*>(widget) != nullptr && hasItemsProperty(widget->parentWidget());
}

// A QTabWidget keeps its pages in an internal QStackedWidget, so a page's parent is the stack and
// the stack's parent the tab widget. The indexOf check confirms the widget really is a tab page;
// any other widget gives null.
QTabWidget* tabWidgetOf(QWidget* page)
{
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs != nullptr && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// --- column headers ---

std::optional<QStringList> columnCaptions(QWidget* widget)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        QStringList captions;
        // One caption per column, so list positions match column numbers.
        for (int column = 0; column < tree->columnCount(); ++column)
            captions.append(tree->headerItem()->text(column));
        return captions;
    }
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        QStringList captions;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->horizontalHeaderItem(column);
            // A table column without a header item counts as an empty caption, which keeps the
            // positions aligned with the columns.
            captions.append(item != nullptr ? item->text() : QString());
        }
        return captions;
    }
    return std::nullopt;
}

void setColumnCaption(QWidget* widget, int column, const QString& caption)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(widget))
        tree->headerItem()->setText(column, caption);
    else if (auto* table = qobject_cast<QTableWidget*>(widget))
        table->setHorizontalHeaderItem(column, new QTableWidgetItem(caption));
}

// --- captions ---

std::optional<QString> caption(QWidget* widget)
{
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title().trimmed();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && !isEntryOfGroup(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (QTabWidget* tabs = tabWidgetOf(widget))
        return tabs->tabText(tabs->indexOf(widget));
    return std::nullopt;
}

// A control without a name of its own is announced with the title of its group, padding and
// all; it gets the trimmed title instead, and keeps following the title.
void nameChildrenByGroup(QGroupBox* group, const QString& text)
{
    // A child counts as named by the group if it was flagged before, or if it has no accessible
    // name and its accessibility interface reports exactly the current group title. For example, a
    // title of " Colours " reported by a child marks that child. The comparison uses the title
    // before setCaption changes it.
    for (QObject* child : group->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr || control->isWindow() || control->property(OwnNameProperty).toBool())
            continue;
        bool namedByGroup = control->property(NamedByGroupProperty).toBool();
        if (!namedByGroup && control->accessibleName().isEmpty() && !group->title().isEmpty()) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
            namedByGroup = reader != nullptr && reader->text(QAccessible::Name) == group->title();
        }
        if (!namedByGroup)
            continue;
        // Once set, the accessible name no longer equals the title, so the flag is what keeps the
        // child following later translations.
        control->setProperty(NamedByGroupProperty, true);
        control->setAccessibleName(text.trimmed());
    }
}

void setCaption(QWidget* widget, const QString& text)
{
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        // Must run before setTitle, because detection compares each child's reported name with the
        // old title.
        nameChildrenByGroup(group, text);
        group->setTitle(QLatin1Char(' ') + text + QLatin1Char(' '));
        // A screen reader reads the title without the padding that sets it off from the frame.
        if (!group->property(OwnNameProperty).toBool())
            group->setAccessibleName(text.trimmed());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
               button != nullptr && !isEntryOfGroup(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (QTabWidget* tabs = tabWidgetOf(widget))
        tabs->setTabText(tabs->indexOf(widget), text);
}

// --- hints ---

std::optional<QString> hint(QWidget* widget)
{
    // Always returns a value; empty tooltips are dropped later by FormTexts.
    return widget->toolTip();
}

// A control known only by its picture is announced by its hint; it follows the language.
void setHint(QWidget* widget, const QString& text)
{
    // A name equal to the current, non-empty tooltip is taken to come from the hint, so it is
    // replaced too. This check must come before setToolTip, which changes the tooltip it compares
    // against.
    if (!widget->property(OwnNameProperty).toBool() && widget->accessibleName() == widget->toolTip() &&
        !widget->toolTip().isEmpty())
        widget->setAccessibleName(text);
    widget->setToolTip(text);
    // The description always follows the hint, whether or not the name does.
    widget->setAccessibleDescription(text);
}

// --- entries of lists ---

std::optional<QStringList> items(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries.append(combo->itemText(i));
        return entries;
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->item(i)->text());
        return entries;
    }
    if (hasItemsProperty(widget))
        return widget->property(ItemsProperty).toStringList();
    return std::nullopt;
}

void setItem(QWidget* widget, int index, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The index is always below the control's own count, because translateEntries counts over
        // the entries the control already has.
        combo->setItemText(index, text);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->item(index)->setText(text);
    } else if (hasItemsProperty(widget)) {
        // The property is read as a whole list, one entry is changed, and the list is written
        // back, so the control's property setter sees every change.
        QStringList entries = widget->property(ItemsProperty).toStringList();
        entries[index] = text;
        widget->setProperty(ItemsProperty, entries);
    }
}

// --- text lines ---

std::optional<QString> lines(QWidget* widget)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText();
    if (auto* field = qobject_cast<QTextEdit*>(widget))
        return field->toPlainText();
    return std::nullopt;
}

void setLines(QWidget* widget, const QString& text)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        memo->setPlainText(text);
    else if (auto* field = qobject_cast<QTextEdit*>(widget))
        field->setPlainText(text);
}

// --- one control ---

// Entry i of the script's list replaces entry i of the control, for each entry the control has.
void translateEntries(const QStringList& current, const QString& value,
                      const std::function<void(int, const QString&)>& setEntry)
{
    // Entries beyond the control's count are ignored. Too few entries throw only after the earlier
    // ones are already set. For example, three combo entries and the value "a,b" change entries 0
    // and 1, then throw at 2.
    const QStringList entries = entriesOf(value);
    for (int i = 0; i < current.size(); ++i) {
        if (i >= entries.size())
            throw ScriptTooShort();
        setEntry(i, entries.at(i));
    }
}

// Reads one section of the script file once; each lookup lower-cases the key before searching the
// stored values.
class Script
{
public:
    Script(const QString& path, const QString& section)
        : m_values(IniFile(path, IniFile::Encoding::Cp1252OrUtf8).readSection(section))
    {
    }
    // Empty when the script lacks the key or leaves it empty: both change nothing.
    QString value(const QString& key) const { return m_values.value(key.toLower()); }

private:
    QHash<QString, QString> m_values;
};

void translateControl(QWidget* widget, const Script& script)
{
    // The keys are applied in order: columns, caption, hint, name, items, lines. ".Name" comes
    // after ".Hint", so an explicit name overrides one that setHint copied from the hint.
    const QString name = widget->objectName();
    const auto valueOf = [&](const char* suffix) { return script.value(name + QLatin1String(suffix)); };
    if (const QString value = valueOf(".Columns.Captions"); !value.isEmpty()) {
        if (const auto current = columnCaptions(widget))
            translateEntries(*current, value,
                             [&](int i, const QString& text) { setColumnCaption(widget, i, text); });
    }
    if (const QString value = valueOf(".Caption");
        !value.isEmpty() && !widget->property(KeepsCaptionProperty).toBool())
        setCaption(widget, value);
    if (const QString value = valueOf(".Hint"); !value.isEmpty())
        setHint(widget, value);
    if (const QString value = valueOf(".Name"); !value.isEmpty())
        widget->setAccessibleName(value.trimmed());
    if (const QString value = valueOf(".Items"); !value.isEmpty()) {
        if (const auto current = items(widget))
            translateEntries(*current, value, [&](int i, const QString& text) { setItem(widget, i, text); });
    }
    if (const QString value = valueOf(".Lines"); !value.isEmpty())
        setLines(widget, entriesOf(value).join(QLatin1Char('\n')));
}

// Named controls shown in the window, in the order they were made; dialogs and menus that
// belong to the window are windows of their own and are left out with their children.
QList<QWidget*> controlsOf(QWidget& window)
{
    QList<QWidget*> controls;
    // Depth first, parents before children. An unnamed widget is not listed, but its children are
    // still searched.
    std::function<void(QObject*)> collect = [&](QObject* parent) {
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == nullptr || widget->isWindow() || qobject_cast<QMenu*>(widget) != nullptr)
                continue;
            if (!widget->objectName().isEmpty())
                controls.append(widget);
            collect(widget);
        }
    };
    collect(&window);
    return controls;
}

} // namespace

bool TranslateForm(QWidget& window)
{
    const QString path = Language::active().script();
    // Without an active script the window keeps its texts, and this counts as success.
    if (path.isEmpty())
        return true;
    const Script script(path, window.objectName());
    if (const QString title = script.value(QStringLiteral("Caption")); !title.isEmpty())
        window.setWindowTitle(title);
    // The first short list stops the loop at that control.
    try {
        for (QWidget* control : controlsOf(window))
            translateControl(control, script);
    } catch (const ScriptTooShort&) {
        // The "w" kind shows a warning with an OK button and waits for it.
        MessageDialog(Message(QStringLiteral("TranslationError")), QString(), QStringLiteral("w"));
        return false;
    }
    return true;
}

QList<FormText> FormTexts(QWidget& window)
{
    QList<FormText> texts;
    // Texts that are blank after trimming are skipped, so a caption of "   " is not listed.
    const auto add = [&](const QString& key, const std::optional<QString>& text) {
        if (text && !text->trimmed().isEmpty())
            texts.append({key, *text});
    };
    // The window title comes first, then each control in the same order TranslateForm uses.
    add(QStringLiteral("Caption"), window.windowTitle());
    for (QWidget* control : controlsOf(window)) {
        const QString name = control->objectName();
        // The hint of a control that shows data is still a designed text.
        add(name + QStringLiteral(".Hint"), hint(control));
        if (control->property(OwnNameProperty).toBool())
            add(name + QStringLiteral(".Name"), control->accessibleName());
        if (control->property(ShowsDataProperty).toBool())
            continue;
        // Joins entries with commas, the form the script uses for lists.
        const auto list = [](const std::optional<QStringList>& entries) -> std::optional<QString> {
            return entries ? std::optional<QString>(joined(*entries)) : std::nullopt;
        };
        add(name + QStringLiteral(".Columns.Captions"), list(columnCaptions(control)));
        add(name + QStringLiteral(".Caption"), caption(control));
        add(name + QStringLiteral(".Items"), list(items(control)));
        add(name + QStringLiteral(".Lines"), lines(control));
    }
    return texts;
}

void MarkAsShowingData(QWidget& control)
{
    control.setProperty(ShowsDataProperty, true);
}

void KeepCaptionOnTranslation(QWidget& control)
{
    control.setProperty(KeepsCaptionProperty, true);
}

void NameForReaders(QWidget& control, const QString& name)
{
    // The flag is set alongside the name, so setHint and nameChildrenByGroup leave this name alone
    // from then on.
    control.setProperty(OwnNameProperty, true);
    control.setAccessibleName(name.trimmed());
}

bool HasNameForReaders(const QWidget& control)
{
    return control.property(OwnNameProperty).toBool();
}
