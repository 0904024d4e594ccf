/*
 * Builds the spelling part of a text control's context menu. wordAt selects the checked word under
 * the pointer, and addSpellingEntries puts the replacements, "add" and "ignore" above the menu's
 * existing first action. Each replacement keeps a copy of the selection and replaces that range
 * when chosen.
 */
#include "spelling/SpellingMenu.h"

#include "common/MessageText.h"
#include "spelling/Spelling.h"
#include "spelling/WordScan.h"
#include "widgets/ActionGuard.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The word under the point as a selection; no selection when no checked word is there.
QTextCursor wordAt(QTextEdit& edit, const QPoint& viewportPoint)
{
    QTextCursor cursor = edit.cursorForPosition(viewportPoint);
    const QTextBlock block = cursor.block();
    // The pointer's offset within its paragraph is passed in, and checkedWordAt also accepts the
    // position just after a word's last letter.
    const WordSpan word = checkedWordAt(block.text(), cursor.position() - block.position());
    // A null cursor tells addSpellingEntries that no word is there.
    if (word.length == 0)
        return {};
    cursor.setPosition(block.position() + word.start);
    cursor.setPosition(block.position() + word.start + word.length, QTextCursor::KeepAnchor);
    return cursor;
}

void replaceWord(QTextEdit& edit, QTextCursor word, const QString& replacement)
{
    // The edit block makes the replacement a single undo step, and insertText over the selection
    // replaces the word.
    word.beginEditBlock();
    word.insertText(replacement);
    word.endEditBlock();
    // After insertText the cursor has no selection and sits after the new text, so the control's
    // caret lands there.
    edit.setTextCursor(word);
}

QAction* addEntry(QMenu& menu, QAction* before, const QString& objectName, const QString& text)
{
    auto* action = new QAction(text, &menu);
    action->setObjectName(objectName);
    // A null `before`, which an empty menu gives through value(0), appends the action instead.
    menu.insertAction(before, action);
    return action;
}

} // namespace

bool addSpellingEntries(QMenu& menu, QTextEdit& edit, const QPoint& viewportPoint, Spelling& spelling)
{
    const QTextCursor word = wordAt(edit, viewportPoint);
    // Asking isMisspelt may look the word up now; a correct word adds nothing to the menu.
    if (word.isNull() || !spelling.isMisspelt(word.selectedText()))
        return false;
    const QString misspelt = word.selectedText();
    // Each entry is inserted before this same action, so the entries keep the order they are added
    // in and sit above the menu's own entries.
    QAction* first = menu.actions().value(0);
    const QStringList suggestions = spelling.suggestions(misspelt);
    for (const QString& suggestion : suggestions) {
        QAction* action = addEntry(menu, first, QStringLiteral("actSpellingSuggestion"), suggestion);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        // The lambda holds a copy of the selection cursor, so the replacement uses the word's
        // range as it was when the menu was built.
        QObject::connect(action, &QAction::triggered, &edit,
                         [&edit, word, suggestion] { replaceWord(edit, word, suggestion); });
    }
    if (suggestions.isEmpty())
        addEntry(menu, first, QStringLiteral("actSpellingNoSuggestions"),
                 Message(QStringLiteral("SpellNoSuggestions")))
            ->setEnabled(false);
    menu.insertSeparator(first);
    QAction* add =
        addEntry(menu, first, QStringLiteral("actSpellingAdd"), Message(QStringLiteral("SpellAddWord")));
    // Only this entry is passed through guarded, because addToDictionary can raise AppError when
    // the list cannot be written; ignore only changes memory.
    QObject::connect(add, &QAction::triggered, &spelling,
                     guarded([&spelling, misspelt] { spelling.addToDictionary(misspelt); }));
    QAction* ignore = addEntry(menu, first, QStringLiteral("actSpellingIgnore"),
                               Message(QStringLiteral("SpellIgnoreWord")));
    QObject::connect(ignore, &QAction::triggered, &spelling,
                     [&spelling, misspelt] { spelling.ignore(misspelt); });
    menu.insertSeparator(first);
    return true;
}
