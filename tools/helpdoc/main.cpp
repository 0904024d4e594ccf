// Build tool: turns a manual's text source into the help document the Help page shows, the
// rich text NAME.rtf and its topic outline NAME.ini, and refuses a source whose topics the
// page could not find. Not part of the program's interface.
#include "common/Cp1252.h"
#include "rtf/Rtf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The source, one block a line group:
//   % comment            = Title of the document (shown at the top, no topic)
//   # Topic   ## Subtopic   ### Sub-subtopic      (a heading and a topic of the outline)
//   - a bullet item      | cell | cell            (a table row; the first row of a table is its head)
//   text                 paragraphs end at a blank line; *words* are bold
enum class Kind { Title, Heading, Paragraph, Bullet, Row };

struct Block
{
    Kind kind;
    int level = 0; // headings: 1 to 3
    QString text;
    QStringList cells;
    int line = 0;
};

struct SourceError : std::runtime_error
{
    SourceError(int line, const QString& message)
        : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(message).toStdString())
    {
    }
};

bool continuesText(const Block& block)
{
    return block.kind == Kind::Paragraph || block.kind == Kind::Bullet;
}

std::vector<Block> parseSource(const QString& source)
{
    std::vector<Block> blocks;
    bool open = false; // the last block takes further text lines
    int number = 0;
    for (const QString& raw : source.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('%')))
            continue;
        if (line.isEmpty()) {
            open = false;
            continue;
        }
        if (line.startsWith(QLatin1Char('='))) {
            blocks.push_back({Kind::Title, 0, line.mid(1).trimmed(), {}, number});
        } else if (line.startsWith(QLatin1Char('#'))) {
            const qsizetype level = line.indexOf(QLatin1Char(' '));
            if (level < 1 || level > 3 || line.left(level) != QString(level, QLatin1Char('#')))
                throw SourceError(number, QStringLiteral("a heading is #, ## or ### and a blank"));
            blocks.push_back({Kind::Heading, int(level), line.mid(level + 1).trimmed(), {}, number});
        } else if (line.startsWith(QStringLiteral("- "))) {
            blocks.push_back({Kind::Bullet, 0, line.mid(2).trimmed(), {}, number});
        } else if (line.startsWith(QLatin1Char('|'))) {
            QStringList cells = line.mid(1).split(QLatin1Char('|'));
            if (cells.constLast().trimmed().isEmpty())
                cells.removeLast();
            for (QString& cell : cells)
                cell = cell.trimmed();
            blocks.push_back({Kind::Row, 0, QString(), cells, number});
        } else if (open && continuesText(blocks.back())) {
            blocks.back().text += QLatin1Char(' ') + line;
            continue;
        } else {
            blocks.push_back({Kind::Paragraph, 0, line, {}, number});
        }
        open = continuesText(blocks.back());
    }
    return blocks;
}

// The Help page selects a topic at the first occurrence of its title in heading format, so a
// title that occurs in an earlier heading would land there; the outline also allows only one
// level deeper at a time.
void checkTopics(const std::vector<Block>& blocks)
{
    std::vector<const Block*> headings;
    int level = 0;
    for (const Block& block : blocks) {
        if (block.kind != Kind::Heading)
            continue;
        if (block.level > level + 1)
            throw SourceError(block.line, QStringLiteral("heading more than one level below the one before"));
        level = block.level;
        if (!Cp1252::canEncode(block.text))
            throw SourceError(block.line, QStringLiteral("heading with characters outside Windows-1252"));
        for (const Block* earlier : headings) {
            if (earlier->text.contains(block.text))
                throw SourceError(block.line,
                                  QStringLiteral("the title \"%1\" occurs in the earlier heading \"%2\"")
                                      .arg(block.text, earlier->text));
        }
        headings.push_back(&block);
    }
    if (headings.empty())
        throw SourceError(1, QStringLiteral("no headings"));
}

QByteArray inlineText(const QString& text)
{
    QByteArray out;
    const QStringList pieces = text.split(QLatin1Char('*'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i % 2 == 1)
            out += "{\\b " + Rtf::escapeText(pieces[i]) + '}';
        else
            out += Rtf::escapeText(pieces[i]);
    }
    return out;
}

constexpr int TableWidth = 5200; // twips, about 9 cm: fits the Help page of the smallest window

QByteArray tableRow(const QStringList& cells, bool head)
{
    QByteArray row = "\\trowd\\trgaph80\\trleft0";
    const int first = TableWidth * 3 / 10;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const int right = i == 0 ? first : first + int((TableWidth - first) * (i) / (cells.size() - 1));
        row +=
            "\\clbrdrb\\brdrs\\brdrw10\\cellx" + QByteArray::number(cells.size() == 1 ? TableWidth : right);
    }
    row += '\n';
    for (const QString& cell : cells)
        row += "\\pard\\intbl\\sa40" + QByteArray(head ? "\\b " : " ") + inlineText(cell) +
               (head ? "\\b0" : "") + "\\cell\n";
    return row + "\\row\n";
}

QByteArray toRtf(const std::vector<Block>& blocks)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
                     "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\n"
                     "{\\colortbl ;\\red0\\green0\\blue255;\\red40\\green40\\blue40;}\n"
                     "\\viewkind4\\uc1\\pard\\f0\\fs20\n";
    static const char* const headingSizes[] = {"", "\\fs32", "\\fs26", "\\fs22"};
    bool inTable = false;
    for (const Block& block : blocks) {
        if (block.kind != Kind::Row && inTable) {
            inTable = false;
            rtf += "\\pard\\sa120\\par\n";
        }
        switch (block.kind) {
        case Kind::Title:
            rtf += "\\pard\\sa240\\cf2\\b\\fs40 " + Rtf::escapeText(block.text) + "\\cf0\\b0\\fs20\\par\n";
            break;
        case Kind::Heading:
            // The Help page knows a heading by exactly this look: pure blue, bold and underlined.
            rtf += "\\pard\\sb240\\sa120\\keepn\\cf1\\b\\ul" + QByteArray(headingSizes[block.level]) + ' ' +
                   Rtf::escapeText(block.text) + "\\cf0\\b0\\ulnone\\fs20\\par\n";
            break;
        case Kind::Paragraph:
            rtf += "\\pard\\sa120 " + inlineText(block.text) + "\\par\n";
            break;
        case Kind::Bullet:
            rtf += "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'B7}}"
                   "\\fi-360\\li720\\sa60 " +
                   inlineText(block.text) + "\\par\n";
            break;
        case Kind::Row:
            rtf += tableRow(block.cells, !inTable);
            inTable = true;
            break;
        }
    }
    return rtf + "\\pard\\par\n}\n";
}

QByteArray toOutline(const std::vector<Block>& blocks)
{
    QString outline;
    for (const Block& block : blocks) {
        if (block.kind == Kind::Heading)
            outline += QString(block.level - 1, QLatin1Char('\t')) + block.text + QStringLiteral("\r\n");
    }
    return Cp1252::encode(outline);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        std::fputs("usage: helpdoc SOURCE.txt OUTPUT_FOLDER DOCUMENT_NAME\n", stderr);
        return 2;
    }
    const QString& sourcePath = args[0];
    try {
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(source.errorString().toStdString());
        const std::vector<Block> blocks = parseSource(QString::fromUtf8(source.readAll()));
        checkTopics(blocks);
        QDir().mkpath(args[1]);
        const QString base = QDir(args[1]).filePath(args[2]);
        writeFile(base + QStringLiteral(".rtf"), toRtf(blocks));
        writeFile(base + QStringLiteral(".ini"), toOutline(blocks));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "helpdoc: %s: %s\n", qPrintable(sourcePath), error.what());
        return 1;
    }
    return 0;
}
