/*
 * Carries out the formatting and editing commands on a QTextEdit. Commands that set one property
 * merge it into the current format, which QTextEdit applies to the selection or to the typing
 * format. Commands whose value depends on each run's own size go through changeEachRun, which
 * rewrites every fragment separately inside one undo step. The file also reads the selection's
 * font back for the font boxes, searches forward, and builds file link text.
 */
#include "diary/TextCommands.h"

#include "rtf/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

namespace TextCommands {

namespace {

// The format of the selection's first character; with nothing selected, what typing takes.
QTextCharFormat reportedFormat(const QTextEdit& body)
{
    const QTextCursor selection = body.textCursor();
    if (!selection.hasSelection())
        return body.currentCharFormat();
    QTextCursor first(body.document());
    // charFormat gives the format of the character before the position, so +1 reads the first
    // selected character: a selection from 10 to 15 reads the character at 10.
    first.setPosition(selection.selectionStart() + 1);
    return first.charFormat();
}

bool holds(const QTextCharFormat& format, Style style)
{
    switch (style) {
    case Style::Bold:
        // Any weight at or above Bold counts, Black included.
        return format.fontWeight() >= QFont::Bold;
    case Style::Italic:
        return format.fontItalic();
    case Style::Underline:
        return format.fontUnderline();
    case Style::StrikeOut:
        return format.fontStrikeOut();
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

// Calls change on the format of every run of the selection, in one undo step.
template <typename Change> void changeEachRun(QTextEdit& body, Change change)
{
    QTextCursor selection = body.textCursor();
    // With nothing selected, the change goes to the format that typing at the caret takes.
    if (!selection.hasSelection()) {
        QTextCharFormat format = body.currentCharFormat();
        change(format);
        body.setCurrentCharFormat(format);
        return;
    }
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QTextCursor run(body.document());
    // Every run's rewrite joins one edit block, so a single undo reverts the whole command.
    run.beginEditBlock();
    for (QTextBlock block = body.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clamps the fragment to the selection: with a selection from 5 to 12, a fragment
            // spanning 0 to 8 is rewritten from 5 to 8, and a fragment lying wholly outside gives
            // from >= to and is skipped.
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            change(format);
            run.setPosition(from);
            run.setPosition(to, QTextCursor::KeepAnchor);
            // setCharFormat replaces the run's format with the changed copy of its own, so the
            // run's other properties stay as they were.
            run.setCharFormat(format);
        }
    }
    run.endEditBlock();
}

} // namespace

void toggleStyle(QTextEdit& body, Style style)
{
    const QTextCharFormat reported = reportedFormat(body);
    // Indexed by int(Style), so the array order must follow the enumerators Bold, Italic,
    // Underline, StrikeOut.
    bool set[4] = {holds(reported, Style::Bold), holds(reported, Style::Italic),
                   holds(reported, Style::Underline), holds(reported, Style::StrikeOut)};
    set[int(style)] = !set[int(style)];
    QTextCharFormat written;
    written.setFontWeight(set[int(Style::Bold)] ? QFont::Bold : QFont::Normal);
    written.setFontItalic(set[int(Style::Italic)]);
    written.setFontUnderline(set[int(Style::Underline)]);
    written.setFontStrikeOut(set[int(Style::StrikeOut)]);
    // All four styles are written. If the first character is bold and italic and the rest plain,
    // toggling Italic leaves the whole selection bold and not italic.
    body.mergeCurrentCharFormat(written);
}

void setAlignment(QTextEdit& body, Qt::Alignment alignment)
{
    body.setAlignment(alignment);
}

void toggleBullets(QTextEdit& body)
{
    QTextCursor cursor = body.textCursor();
    const QTextList* list = cursor.currentList();
    // A paragraph outside any list, or in a numbered list, is put into a new disc list.
    if (!list || list->format().style() != QTextListFormat::ListDisc) {
        cursor.createList(QTextListFormat::ListDisc);
        return;
    }
    QTextCursor blocks(body.document());
    blocks.beginEditBlock();
    const int end = cursor.selectionEnd();
    // Uses <= so that a paragraph starting exactly at the selection's end is included; with no
    // selection only the caret's paragraph is visited.
    for (QTextBlock block = body.document()->findBlock(cursor.selectionStart());
         block.isValid() && block.position() <= end; block = block.next()) {
        if (QTextList* bullets = block.textList()) {
            bullets->remove(block);
            blocks.setPosition(block.position());
            QTextBlockFormat format = block.blockFormat();
            // Resets the indent to 0, so the paragraph taken out of the list goes back to the left
            // margin.
            format.setIndent(0);
            blocks.setBlockFormat(format);
        }
    }
    blocks.endEditBlock();
}

void raiseSelection(QTextEdit& body)
{
    // Qt moves the baseline by a share of the font size, so each run gets its own share.
    changeEachRun(body, [](QTextCharFormat& format) {
        // Gives the run an explicit point size, taken from its font, before the offset is set.
        if (!format.hasProperty(QTextFormat::FontPointSize))
            format.setFontPointSize(format.font().pointSizeF());
        Rtf::setBaselineOffsetTwips(format, SuperscriptTwips);
    });
}

void setTextColor(QTextEdit& body, const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    body.mergeCurrentCharFormat(format);
}

void setFontName(QTextEdit& body, const QString& family)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    body.mergeCurrentCharFormat(format);
}

void setFontSize(QTextEdit& body, int points)
{
    // Sizes of zero or below are ignored.
    if (points <= 0)
        return;
    // A raised run keeps its height above the line in twips: its share of the new size changes.
    changeEachRun(body, [points](QTextCharFormat& format) {
        format.setFontPointSize(points);
        // A run without an offset (0) stays unraised.
        if (const int twips = Rtf::baselineOffsetTwips(format))
            Rtf::setBaselineOffsetTwips(format, twips);
    });
}

SelectionFont selectionFont(const QTextEdit& body)
{
    const QTextCharFormat format = body.currentCharFormat();
    // Resolving against the document's default font fills in the family and size that the format
    // leaves unset.
    const QFont font = format.font().resolve(body.document()->defaultFont());
    SelectionFont shown;
    shown.family = font.family();
    // Fractional sizes are rounded: 10.5 points shows as 11.
    shown.pointSize = qRound(font.pointSizeF());
    // A foreground with no brush means the text is drawn in the palette's text colour, so that
    // colour is reported.
    shown.color = format.foreground().style() == Qt::NoBrush ? body.palette().color(QPalette::Text)
                                                             : format.foreground().color();
    return shown;
}

bool findForward(QTextEdit& body, const QString& text)
{
    if (text.isEmpty())
        return false;
    const QTextCursor selection = body.textCursor();
    // Starting at the selection's end makes a repeated search step to the next match; with nothing
    // selected, the search starts at 0, not at the caret.
    const int start = selection.hasSelection() ? selection.selectionEnd() : 0;
    // The default find flags match without regard to case and stop at the end of the text.
    const QTextCursor match = body.document()->find(text, start);
    if (match.isNull())
        return false;
    body.setTextCursor(match);
    return true;
}

QString fileLinkText(const QString& path)
{
    QString link = path;
    link.replace(QLatin1Char(' '), QStringLiteral("%20"));
    QString prefix =
        link.contains(QStringLiteral("%20")) ? QStringLiteral("file:///") : QStringLiteral("file://");
    if (link.startsWith(QLatin1Char('/')) && prefix.endsWith(QStringLiteral("///")))
        prefix.chop(1);
    return prefix + link;
}

} // namespace TextCommands
