/*
 * Reads the journals of two other diary programs into dated ExchangeDay records whose text is RTF,
 * collecting every problem in an ExchangeProblems list instead of stopping. For a journal folder,
 * readRedNotebook reads each month file and passes its text to redNotebookMonth, which parses it
 * with YamlReader into a YamlNode tree. Each day's text, with its categories appended, goes line
 * by line through MarkupWriter into a QTextDocument, which Rtf::write turns into bytes. For a
 * diary database, readAlmanah opens the SQLite file read-only and steps through its entries in
 * date order. almanahText converts each entry through almanahXml or, for plain text, through
 * DayFileReader. Both readers report progress after each file or row and stop when the callback
 * returns false.
 */
#include "exchange/ProgramJournals.h"

#include "exchange/DiaryImport.h"
#include "rtf/Rtf.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QXmlStreamReader>

#include <map>
#include <sqlite3.h>

namespace ProgramJournals {

namespace {

// --- The YAML that RedNotebook's month files are written in: a mapping of day numbers to
// mappings of "text" and category names; scalars plain, single- or double-quoted, over
// several lines; mappings in block or flow style. Nothing else of YAML is needed.

struct YamlNode
{
    // Text of a scalar; a default-made node is null and not a map, which is what an empty or
    // "null" value yields.
    QString scalar;
    bool isNull = true;
    // Keys stay in file order, and a repeated key is kept as a second pair rather than replacing
    // the first.
    std::vector<std::pair<QString, YamlNode>> map;
    bool isMap = false;
};

// A recursive-descent reader over one string with a single cursor, m_at; any fault sets m_failed,
// and the callers then stop and unwind, so document() can return nullopt.
class YamlReader
{
public:
    explicit YamlReader(const QString& text) : m_text(text) {}

    // Text that is empty or only blank and comment lines gives an empty mapping; anything left
    // unread after the top value counts as a failure.
    std::optional<YamlNode> document()
    {
        skipBlankLines();
        if (atEnd())
            return YamlNode{{}, false, {}, true};
        YamlNode node = value(-1, 0);
        skipBlankLines();
        if (m_failed || !atEnd())
            return std::nullopt;
        return node;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }
    // Counts characters from the line start, so a tab counts as one column, like a space.
    int columnAt(qsizetype at) const
    {
        // (lastIndexOf() from -1 would search from the end)
        const qsizetype lineStart = at == 0 ? 0 : m_text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        return int(at - lineStart);
    }
    void skipSpaces()
    {
        while (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\t'))
            ++m_at;
    }
    // Skips lines that are empty, blank or only a comment, and stops on the first character of a
    // line with content, or at the end; a '#' after content on a line is not handled here.
    void skipBlankLines()
    {
        for (;;) {
            qsizetype at = m_at;
            while (at < m_text.size() && (m_text[at] == QLatin1Char(' ') || m_text[at] == QLatin1Char('\t')))
                ++at;
            if (at < m_text.size() && m_text[at] == QLatin1Char('#'))
                at = m_text.indexOf(QLatin1Char('\n'), at) < 0 ? m_text.size()
                                                               : m_text.indexOf(QLatin1Char('\n'), at);
            if (at < m_text.size() && m_text[at] != QLatin1Char('\n')) {
                m_at = at; // on the line's first character: its column is its indentation
                return;
            }
            // Steps past the line break to try the next line.
            m_at = at < m_text.size() ? at + 1 : at;
            if (atEnd())
                return;
        }
    }
    bool fail()
    {
        m_failed = true;
        return false;
    }

    // The value after a key of a block mapping at `indent` (or the document at -1).
    YamlNode value(int indent, int depth)
    {
        // Bounds the recursion, so deeply nested input fails instead of exhausting the stack.
        if (depth > Exchange::MaxNesting) {
            fail();
            return {};
        }
        skipSpaces();
        // Nothing after the colon: the value is a nested block mapping only when the next content
        // line is indented deeper than the key and looks like a key line; e.g. "12:" at column 0
        // and "  text: hi" at column 2 gives blockMap(2), otherwise the value is null.
        if (peek() == QLatin1Char('\n') || atEnd()) {
            skipBlankLines();
            if (!atEnd() && columnAt(m_at) > indent && isKeyLine())
                return blockMap(columnAt(m_at), depth + 1);
            return {};
        }
        // At the top level (indent -1) a key line on the current line opens the document's
        // mapping.
        if (indent < 0 && isKeyLine())
            return blockMap(columnAt(m_at), depth + 1);
        return flowValue(indent, depth, false);
    }

    // Decides by the line's text alone: any ": " on the rest of the line, or a trailing colon,
    // makes it a key line.
    bool isKeyLine() const
    {
        const qsizetype lineEnd = m_text.indexOf(QLatin1Char('\n'), m_at);
        const QString line = m_text.mid(m_at, lineEnd < 0 ? -1 : lineEnd - m_at);
        return line.contains(QLatin1String(": ")) || line.endsWith(QLatin1Char(':'));
    }

    // Reads keys while each line starts exactly at `indent`; a less indented line ends the map and
    // is left for the enclosing map, while a deeper one after an item is a failure.
    YamlNode blockMap(int indent, int depth)
    {
        YamlNode node{{}, false, {}, true};
        while (!m_failed && !atEnd() && columnAt(m_at) == indent) {
            const QString key = keyText();
            if (m_failed)
                break;
            YamlNode item = value(indent, depth);
            node.map.emplace_back(key, std::move(item));
            skipBlankLines();
        }
        if (!atEnd() && columnAt(m_at) > indent)
            fail();
        return node;
    }

    // Leaves the cursor just after the colon; a key that reaches the line end without one fails.
    QString keyText()
    {
        QString key;
        if (peek() == QLatin1Char('\'') || peek() == QLatin1Char('"'))
            key = quoted();
        else
            while (!atEnd() && peek() != QLatin1Char(':') && peek() != QLatin1Char('\n'))
                key += m_text[m_at++];
        if (peek() != QLatin1Char(':')) {
            fail();
            return {};
        }
        ++m_at;
        return key.trimmed();
    }

    // A plain scalar that is empty, "null" or "~" gives a null node, while a quoted empty string
    // gives an empty scalar that is not null.
    YamlNode flowValue(int indent, int depth, bool inFlow)
    {
        if (peek() == QLatin1Char('{'))
            return flowMap(depth + 1);
        QString text;
        if (peek() == QLatin1Char('\'') || peek() == QLatin1Char('"'))
            return {quoted(), false, {}, false};
        text = plain(indent, inFlow);
        if (text == QLatin1String("null") || text == QLatin1String("~") || text.isEmpty())
            return {};
        return {text, false, {}, false};
    }

    // A key without a colon gets a null value; at the end of the text peek() returns a null
    // character, which is neither ',' nor '}', so an unclosed mapping fails.
    YamlNode flowMap(int depth)
    {
        if (depth > Exchange::MaxNesting) {
            fail();
            return {};
        }
        ++m_at; // {
        YamlNode node{{}, false, {}, true};
        for (;;) {
            skipFlowSpace();
            if (peek() == QLatin1Char('}')) {
                ++m_at;
                return node;
            }
            QString key;
            if (peek() == QLatin1Char('\'') || peek() == QLatin1Char('"'))
                key = quoted();
            else
                while (!atEnd() && peek() != QLatin1Char(':') && peek() != QLatin1Char(',') &&
                       peek() != QLatin1Char('}'))
                    key += m_text[m_at++];
            skipFlowSpace();
            YamlNode item;
            if (peek() == QLatin1Char(':')) {
                ++m_at;
                skipFlowSpace();
                item = flowValue(-1, depth, true);
            }
            node.map.emplace_back(key.trimmed(), std::move(item));
            skipFlowSpace();
            if (peek() == QLatin1Char(','))
                ++m_at;
            else if (peek() != QLatin1Char('}')) {
                fail();
                return node;
            }
        }
    }

    void skipFlowSpace()
    {
        while (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\t') || peek() == QLatin1Char('\n'))
            ++m_at;
    }

    // Lines of a scalar joined as YAML folds them: one line break is a blank, each empty line
    // a line break; the blanks around a break go.
    static QString folded(const QStringList& lines)
    {
        QString text = lines.value(0);
        int empty = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // The trimmed copy only tests for emptiness; a line's leading blanks are removed
            // below, its trailing ones only when the next line is joined.
            const QString line = lines[i].trimmed();
            const bool last = i + 1 == lines.size();
            if (line.isEmpty() && !last) {
                ++empty;
                continue;
            }
            while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\t')))
                text.chop(1);
            text += empty > 0 ? QString(empty, QLatin1Char('\n')) : QStringLiteral(" ");
            text += lines[i].trimmed().isEmpty()
                        ? QString()
                        : QString(lines[i]).remove(QRegularExpression(QStringLiteral("^[ \\t]+")));
            empty = 0;
        }
        return text;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one; an unclosed
    // string fails. Escapes are copied raw, both characters, so an escaped quote never ends a
    // double-quoted string.
    QString quoted()
    {
        const QChar quote = m_text[m_at++];
        const bool single = quote == QLatin1Char('\'');
        QString raw;
        for (;;) {
            if (atEnd()) {
                fail();
                return {};
            }
            const QChar c = m_text[m_at++];
            if (single && c == QLatin1Char('\'')) {
                if (peek() != QLatin1Char('\''))
                    break;
                ++m_at;
                // U+E000 is a private-use character, used here as a placeholder for a doubled
                // single quote.
                raw += QChar(0xE000); // a quote, kept out of the folding
                continue;
            }
            if (!single && c == QLatin1Char('\\')) {
                raw += c;
                if (!atEnd())
                    raw += m_text[m_at++];
                continue;
            }
            if (!single && c == QLatin1Char('"'))
                break;
            raw += c;
        }
        if (single)
            return folded(raw.split(QLatin1Char('\n'))).replace(QChar(0xE000), QLatin1Char('\''));
        // An escaped line break joins the lines without a blank.
        raw.replace(QRegularExpression(QStringLiteral("\\\\\\n[ \\t]*")), QString());
        // Folding comes before unescaping, so a "\n" escape becomes a real line break that folding
        // cannot turn back into a blank.
        return unescaped(folded(raw.split(QLatin1Char('\n'))));
    }

    static QString unescaped(const QString& text)
    {
        QString result;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('\\') || i + 1 >= text.size()) {
                result += text[i];
                continue;
            }
            const QChar code = text[++i];
            // Reads the given number of hex digits after the escape letter and moves `i` past
            // them.
            const auto hex = [&](int digits) {
                const uint value = text.mid(i + 1, digits).toUInt(nullptr, 16);
                i += digits;
                result += QString::fromUcs4(reinterpret_cast<const char32_t*>(&value), 1);
            };
            switch (code.unicode()) {
            case 'n':
                result += QLatin1Char('\n');
                break;
            case 't':
                result += QLatin1Char('\t');
                break;
            case 'r':
                result += QLatin1Char('\r');
                break;
            case '0':
                result += QChar(0);
                break;
            case 'x':
                hex(2);
                break;
            case 'u':
                hex(4);
                break;
            case 'U':
                hex(8);
                break;
            case 'N':
                result += QChar(0x85);
                break;
            case '_':
                result += QChar(0xa0);
                break;
            case 'L':
                result += QChar(0x2028);
                break;
            case 'P':
                result += QChar(0x2029);
                break;
            default:
                result += code;
                break;
            }
        }
        return result;
    }

    // Reads up to the line end, or inside a flow mapping up to ',' or '}', and stops before " #"
    // so a comment is left out; only a block scalar may continue on following lines.
    QString plain(int indent, bool inFlow)
    {
        QStringList lines;
        QString line;
        for (;;) {
            while (!atEnd() && peek() != QLatin1Char('\n') &&
                   !(inFlow && (peek() == QLatin1Char(',') || peek() == QLatin1Char('}'))) &&
                   !(peek() == QLatin1Char(' ') && peek(1) == QLatin1Char('#')))
                line += m_text[m_at++];
            lines.append(line.trimmed());
            line.clear();
            if (inFlow || peek() != QLatin1Char('\n'))
                break;
            // A following line indented deeper than the key goes on the scalar.
            qsizetype next = m_at + 1;
            while (next < m_text.size() && m_text[next] == QLatin1Char(' '))
                ++next;
            // Indentation is counted in spaces only: with the key at column 2, a line indented by
            // 4 continues the scalar, one indented by 2 ends it, and so does an empty line.
            if (next >= m_text.size() || int(next - m_at - 1) <= indent || m_text[next] == QLatin1Char('\n'))
                break;
            m_at = next;
        }
        return folded(lines);
    }

    // Only a reference: the string given to the constructor must outlive the reader.
    const QString& m_text;
    qsizetype m_at = 0;
    bool m_failed = false;
};

// --- RedNotebook's markup into a document.

class MarkupWriter
{
public:
    // Writes one markup line per call into the document through a single cursor; the edit block
    // spans the writer's whole life, so the writer must be destroyed before the document is
    // written out.
    MarkupWriter(QTextDocument& document, const QString& folder, const QString& where,
                 ExchangeProblems& problems)
        : m_cursor(&document), m_folder(folder), m_where(where), m_problems(problems)
    {
        // Inside an edit block the cursor does not lay out the paragraph after every insertion
        // to know its x position, which made a long paragraph cost the square of its runs.
        m_cursor.beginEditBlock();
    }
    ~MarkupWriter() { m_cursor.endEditBlock(); }

    // Each line after the first opens a new block; a line is tried as a heading, then as a rule,
    // then as a list item, and is otherwise a paragraph.
    void line(const QString& text, bool first)
    {
        static const QRegularExpression heading(QStringLiteral("^\\s*(=+)\\s*(.*?)\\s*(=+)\\s*$"));
        static const QRegularExpression item(QStringLiteral("^(\\s*)([-+]) (.*)$"));
        static const QRegularExpression rule(QStringLiteral("^\\s*(-{20,}|={20,})\\s*$"));
        if (!first)
            m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        // The '=' runs on both sides must match; "== a =" stays plain text. The point size is 20
        // minus two per '=', at least 12: one gives 18, four or more give 12.
        if (const auto match = heading.match(text);
            match.hasMatch() && match.captured(1) == match.captured(3)) {
            QTextBlockFormat block;
            block.setHeadingLevel(std::min(int(match.captured(1).size()), 6));
            m_cursor.setBlockFormat(block);
            QTextCharFormat format;
            format.setFontWeight(QFont::Bold);
            format.setFontPointSize(std::max(12, 20 - 2 * int(match.captured(1).size())));
            // m_base carries the heading's look into inline_, and is reset so the next line starts
            // plain.
            m_base = format;
            inline_(match.captured(2));
            m_base = QTextCharFormat();
            m_lists.clear();
            return;
        }
        // A line of '=' alone reaches this test because the heading pattern splits it unevenly (19
        // and 1 of 20), which fails the equal-runs check.
        if (rule.match(text).hasMatch()) {
            m_cursor.insertText(QString(12, QChar(0x2014)));
            return;
        }
        if (const auto match = item.match(text); match.hasMatch()) {
            // Two leading spaces per level; '+' makes a numbered list, '-' a bulleted one.
            listItem(int(match.captured(1).size()) / 2, match.captured(2) == QLatin1String("+"));
            inline_(match.captured(3));
            return;
        }
        // A non-blank paragraph or a truly empty line ends the open lists; a line of spaces only
        // keeps them, so an item can continue after it.
        if (!text.trimmed().isEmpty() || text.isEmpty())
            m_lists.clear();
        inline_(text);
    }

private:
    // m_lists holds one list per level; resize drops the deeper levels, so going back to a
    // shallower item ends them, and adds empty slots for new ones. Levels beyond the nesting limit
    // share the deepest list.
    void listItem(int level, bool numbered)
    {
        m_lists.resize(std::min(level + 1, Exchange::MaxNesting));
        QTextList*& list = m_lists.back();
        if (list == nullptr) {
            QTextListFormat format;
            format.setStyle(numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
            format.setIndent(int(m_lists.size()));
            list = m_cursor.createList(format);
        } else {
            list->add(m_cursor.block());
        }
    }

    // Bold is only ever added, so a heading's bold from m_base stays when the bold flag is off.
    QTextCharFormat current() const
    {
        QTextCharFormat format = m_base;
        if (m_bold)
            format.setFontWeight(QFont::Bold);
        format.setFontItalic(m_italic);
        format.setFontUnderline(m_underline);
        format.setFontStrikeOut(m_strike);
        if (m_fixed)
            format.setFontFixedPitch(true), format.setFontFamilies({QStringLiteral("Courier New")});
        return format;
    }

    // Plain characters gather in `run`; each marker flushes the run with the format in force
    // before it and then flips a flag. toggle's ++i together with the loop's ++i steps over both
    // marker characters.
    void inline_(const QString& text)
    {
        QString run;
        const auto flush = [&] {
            if (!run.isEmpty())
                m_cursor.insertText(run, current());
            run.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QStringView rest = QStringView(text).sliced(i);
            const auto toggle = [&](bool& flag) {
                flush();
                flag = !flag;
                ++i;
            };
            if (rest.startsWith(u"**"))
                toggle(m_bold);
            else if (rest.startsWith(u"//") && (i == 0 || text[i - 1] != QLatin1Char(':')))
                toggle(m_italic);
            else if (rest.startsWith(u"__"))
                toggle(m_underline);
            else if (rest.startsWith(u"--") && !rest.startsWith(u"---") &&
                     (m_strike || (rest.size() > 2 && !rest[2].isSpace())))
                toggle(m_strike);
            else if (rest.startsWith(u"``"))
                toggle(m_fixed);
            else if (text[i] == QLatin1Char('[') && bracket(text, i, run, flush))
                continue;
            else
                run += text[i];
        }
        flush();
        // Formatting never spills into the next line, even when a marker is left unclosed.
        m_bold = m_italic = m_underline = m_strike = m_fixed = false;
    }

    // A link "[text ""address""]" / "[text address]" or a picture "[""file"".png]"; false for
    // a bracket that is neither. `at` ends on the closing bracket.
    bool bracket(const QString& text, qsizetype& at, QString& run, const std::function<void()>& flush)
    {
        // Tried first, so a picture reference is never read as a quoted link; the extension is
        // matched case-insensitively and the "?digits" suffix is matched but not used.
        static const QRegularExpression picture(
            QStringLiteral("^\\[([^\\]]*?)\"\"([^\\]]+?)\"\"(\\.(?:png|jpe?g|gif|bmp|svg))(\\?\\d+)?\\]"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression quotedLink(QStringLiteral("^\\[([^\\]]*?)\\s*\"\"([^\\]]+?)\"\"\\]"));
        static const QRegularExpression plainLink(
            QStringLiteral("^\\[([^\\]]+?)\\s+((?:https?|ftp|file|mailto):[^\\s\\]]+)\\]"));
        const QString rest = text.mid(at);
        if (const auto match = picture.match(rest); match.hasMatch()) {
            flush();
            // Example: [""photos/a"".png] reads the file "photos/a.png".
            insertPicture(match.captured(2) + match.captured(3));
            // Leaves `at` on the closing bracket; the caller's ++i then steps past it.
            at += match.capturedLength() - 1;
            return true;
        }
        auto match = quotedLink.match(rest);
        if (!match.hasMatch())
            match = plainLink.match(rest);
        if (!match.hasMatch())
            return false;
        flush();
        QTextCharFormat link = current();
        link.setAnchor(true);
        link.setAnchorHref(match.captured(2));
        link.setFontUnderline(true);
        link.setForeground(QColor(Qt::blue));
        // An empty label shows the address itself.
        const QString shown =
            match.captured(1).trimmed().isEmpty() ? match.captured(2) : match.captured(1).trimmed();
        m_cursor.insertText(shown, link);
        at += match.capturedLength() - 1;
        Q_UNUSED(run);
        return true;
    }

    // Only a reference without a scheme, or a file URL, is looked for; any other, such as an http
    // address, leaves `file` empty and goes to the problem branch with the bracketed reference as
    // text.
    void insertPicture(const QString& reference)
    {
        const QUrl url(reference);
        const QString path = url.isLocalFile() ? url.toLocalFile() : reference;
        QString file;
        if (url.scheme().isEmpty() || url.isLocalFile()) {
            file = DayFileReader::insideFolder(m_folder, QDir(m_folder).filePath(path));
            // A journal moved from another computer names its pictures by their old paths.
            if (file.isEmpty())
                file = DayFileReader::insideFolder(m_folder,
                                                   QDir(m_folder).filePath(QFileInfo(path).fileName()));
        }
        const QImage image = file.isEmpty() ? QImage() : DayFileReader::pictureFile(file);
        // An empty path counts as a picture outside the folder, a found file that gives no image
        // as unreadable.
        if (image.isNull()) {
            m_problems.push_back(Exchange::problem(m_where,
                                                   file.isEmpty()
                                                       ? QStringLiteral("ExchangePictureOutside")
                                                       : QStringLiteral("ExchangePictureUnreadable"),
                                                   reference));
            m_cursor.insertText(QLatin1Char('[') + reference + QLatin1Char(']'), current());
            return;
        }
        // Names picture1, picture2 and so on, unique within this writer's document, so each image
        // resource gets its own name.
        const QString name = QStringLiteral("picture%1").arg(++m_pictures);
        m_cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        m_cursor.insertImage(format);
    }

    QTextCursor m_cursor;
    QString m_folder;
    QString m_where;
    ExchangeProblems& m_problems;
    QTextCharFormat m_base;
    std::vector<QTextList*> m_lists;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strike = false;
    bool m_fixed = false;
    int m_pictures = 0;
};

// --- Almanah

// The entry's XML: <bold>, <italic>, <underline>, <strikethrough> and <link uri="..."> around
// its text; line breaks are paragraphs.
std::optional<QByteArray> almanahXml(const QByteArray& content)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // no layout after each insertion, see MarkupWriter
    QXmlStreamReader xml(content);
    // A stack of formats: each start element pushes a copy of the top with its own style added, an
    // unknown element pushes an unchanged copy so end tags stay balanced, and the bottom entry is
    // never popped.
    std::vector<QTextCharFormat> formats{QTextCharFormat()};
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Nesting deeper than the limit gives no RTF, which the caller reports as an
            // unreadable entry.
            if (formats.size() > size_t(Exchange::MaxNesting))
                return std::nullopt;
            QTextCharFormat format = formats.back();
            const QStringView name = xml.name();
            if (name == u"bold")
                format.setFontWeight(QFont::Bold);
            else if (name == u"italic")
                format.setFontItalic(true);
            else if (name == u"underline")
                format.setFontUnderline(true);
            else if (name == u"strikethrough")
                format.setFontStrikeOut(true);
            else if (name == u"link") {
                format.setAnchor(true);
                format.setAnchorHref(xml.attributes().value(QStringLiteral("uri")).toString());
                format.setFontUnderline(true);
                format.setForeground(QColor(Qt::blue));
            }
            formats.push_back(format);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (formats.size() > 1)
                formats.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            // Each line break in the text starts a new block; the first piece continues the
            // current one.
            const QStringList lines = xml.text().toString().split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                cursor.insertText(lines[i], formats.back());
            }
            break;
        }
        default:
            break;
        }
    }
    cursor.endEditBlock();
    // A parse error found during the loop discards the partly built document.
    if (xml.hasError())
        return std::nullopt;
    return Rtf::write(document);
}

// Owns the database connection and closes it when readAlmanah returns, on every path.
struct SqliteFile
{
    sqlite3* handle = nullptr;
    ~SqliteFile() { sqlite3_close(handle); }
};

} // namespace

QByteArray redNotebookText(const QString& markup, const QString& folder, const QString& where,
                           ExchangeProblems& problems)
{
    QTextDocument document;
    {
        // The inner scope destroys the writer, closing its edit block, before Rtf::write reads the
        // document.
        MarkupWriter writer(document, folder, where, problems);
        const QStringList lines = markup.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            writer.line(lines[i], i == 0);
    }
    return Rtf::write(document);
}

// The top must be a mapping of day numbers; a key that does not make a valid date in this month
// (non-numeric keys give day 0, "31" in February fails too) or whose value is not a mapping is
// left out with a problem.
std::vector<ExchangeDay> redNotebookMonth(const QString& yaml, int year, int month, const QString& folder,
                                          const QString& where, ExchangeProblems& problems)
{
    std::vector<ExchangeDay> days;
    YamlReader reader(yaml);
    const std::optional<YamlNode> document = reader.document();
    if (!document || !document->isMap) {
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeNotAJournal")));
        return days;
    }
    for (const auto& [key, content] : document->map) {
        const QDate date(year, month, key.toInt());
        if (!date.isValid() || !content.isMap) {
            problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeDayLeftOut"), key));
            continue;
        }
        QString text;
        QStringList categories;
        // A category's mapping contributes its keys (their values are ignored), a scalar
        // contributes itself, and a null gives the name alone; e.g. "Work: {meeting: null}"
        // becomes "Work: meeting".
        for (const auto& [name, value] : content.map) {
            if (name == QLatin1String("text")) {
                text = value.scalar;
                continue;
            }
            QStringList entries;
            for (const auto& [entry, ignored] : value.map)
                entries.append(entry);
            if (!value.isMap && !value.isNull)
                entries.append(value.scalar);
            categories.append(
                entries.isEmpty() ? name : name + QStringLiteral(": ") + entries.join(QStringLiteral(", ")));
        }
        // Categories and tags have no place of their own here: they become the day's last lines.
        if (!categories.isEmpty())
            text += QStringLiteral("\n\n") + categories.join(QLatin1Char('\n'));
        ExchangeDay day;
        day.date = date;
        // Trimmed, so a day with categories but no text does not begin with empty lines.
        day.rtf = redNotebookText(text.trimmed(), folder, where, problems);
        days.push_back(std::move(day));
    }
    return days;
}

// Reads only "YYYY-MM.txt" files that are not symbolic links, in name order; other .txt files are
// skipped but still count toward progress.
DayFileReader::Reading readRedNotebook(const QString& folder, const ExchangeProgress& progress)
{
    static const QRegularExpression monthFile(QStringLiteral("^(\\d{4})-(\\d{2})\\.txt$"));
    DayFileReader::Reading reading;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // Keyed by date, so the days come out sorted; emplace keeps the first day for a date and drops
    // later ones.
    std::map<QDate, ExchangeDay> days;
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QRegularExpressionMatch match = monthFile.match(files[index]);
        const QString path = QDir(folder).filePath(files[index]);
        if (match.hasMatch() && !QFileInfo(path).isSymLink()) {
            QFile file(path);
            // An oversized or unopenable file is replaced by a buffer one byte over the limit, so
            // both take the same path through checkedText.
            const QByteArray bytes =
                QFileInfo(path).size() > Exchange::MaxFileBytes || !file.open(QIODevice::ReadOnly)
                    ? QByteArray(Exchange::MaxFileBytes + 1, 0)
                    : file.readAll();
            if (const auto text = DayFileReader::checkedText(bytes, files[index], reading.problems)) {
                for (ExchangeDay& day :
                     redNotebookMonth(*text, match.captured(1).toInt(), match.captured(2).toInt(), folder,
                                      files[index], reading.problems))
                    days.emplace(day.date, std::move(day));
            }
        }
        // On cancelling, the days collected so far are not returned, since they move into the
        // result only after the loop; the problems are kept.
        if (progress && !progress(index + 1, files.size())) {
            reading.cancelled = true;
            return reading;
        }
    }
    for (auto& [date, day] : days)
        reading.days.push_back(std::move(day));
    // Only a folder with no .txt file at all is reported; one whose .txt files are all other names
    // gives no days and no problem.
    if (files.isEmpty())
        reading.problems.push_back(
            Exchange::problem(QFileInfo(folder).fileName(), QStringLiteral("ExchangeNotAJournal")));
    return reading;
}

// Chooses the form by its first bytes: XML goes to almanahXml, the text-buffer serialization is
// reported unreadable, and anything else is read as plain text.
QByteArray almanahText(const QByteArray& content, const QString& where, ExchangeProblems& problems)
{
    if (content.startsWith("<?xml") || content.startsWith("<entry")) {
        if (const auto rtf = almanahXml(content))
            return *rtf;
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeEntryUnreadable")));
        return {};
    }
    if (content.startsWith("GTKTEXTBUFFERCONTENTS")) {
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeEntryUnreadable")));
        return {};
    }
    std::optional<QString> text = DayFileReader::checkedText(content, where, problems);
    if (!text)
        return {};
    // The null date is not used; only the RTF of the built day is taken.
    return DayFileReader::plainTextDay(*text, QDate()).rtf;
}

DayFileReader::Reading readAlmanah(const QString& file, const ExchangeProgress& progress)
{
    DayFileReader::Reading reading;
    const QString where = QFileInfo(file).fileName();
    // Checked before opening, so an oversized file is never handed to SQLite.
    if (QFileInfo(file).size() > Exchange::MaxDatabaseBytes) {
        reading.problems.push_back(
            Exchange::problem(where, QStringLiteral("ExchangeFileTooLarge"),
                              QString::number(Exchange::MaxDatabaseBytes / (1024 * 1024))));
        return reading;
    }
    // Immutable: SQLite reads the file alone and writes nothing, not even a journal beside it.
    const QByteArray address =
        "file:" + QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/") + "?mode=ro&immutable=1";
    SqliteFile database;
    sqlite3_stmt* statement = nullptr;
    // Both the open and the prepare must succeed; a file that is not a database, or has no
    // matching entries table, is reported as not a journal.
    const bool opened =
        sqlite3_open_v2(address.constData(), &database.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(
            database.handle,
            "SELECT year, month, day, content, is_important FROM entries ORDER BY year, month, day", -1,
            &statement, nullptr) == SQLITE_OK;
    if (!opened) {
        reading.problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeNotAJournal")));
        return reading;
    }
    qsizetype done = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        // An invalid date is reported under the file's name with an empty detail, and the row is
        // skipped.
        const QDate date(sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1),
                         sqlite3_column_int(statement, 2));
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 3));
        const QByteArray content(bytes, sqlite3_column_bytes(statement, 3));
        const QString day = date.isValid() ? Exchange::isoDate(date) : where;
        if (!date.isValid()) {
            reading.problems.push_back(
                Exchange::problem(where, QStringLiteral("ExchangeDayLeftOut"), QString()));
        } else if (content.size() > Exchange::MaxFileBytes) {
            reading.problems.push_back(
                Exchange::problem(day, QStringLiteral("ExchangeFileTooLarge"),
                                  QString::number(Exchange::MaxFileBytes / (1024 * 1024))));
        } else {
            const qsizetype before = qsizetype(reading.problems.size());
            ExchangeDay entry;
            entry.date = date;
            entry.rtf = almanahText(content, day, reading.problems);
            entry.favourite = sqlite3_column_int(statement, 4) != 0;
            // An entry is kept when it has RTF or its conversion added no problem, so an empty
            // entry stays as an empty day, while one that failed with a problem is dropped.
            if (!entry.rtf.isEmpty() || qsizetype(reading.problems.size()) == before)
                reading.days.push_back(std::move(entry));
        }
        ++done;
        // The total is unknown while stepping, so progress is given as done out of done + 1.
        if (progress && !progress(done, done + 1)) {
            reading.cancelled = true;
            break;
        }
    }
    // The loop ends on SQLITE_DONE normally and leaves SQLITE_ROW only after cancelling; any other
    // code is an error, reported while the days already read are kept.
    if (step != SQLITE_DONE && step != SQLITE_ROW)
        reading.problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeNotAJournal")));
    sqlite3_finalize(statement);
    return reading;
}

} // namespace ProgramJournals
