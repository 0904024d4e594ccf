#include "widgets/CommaList.h"

#include <algorithm>

// The comma list is the format in which lists of names are handed around as one text,
// for example the language scripts offered at the first start.
namespace {

const QChar Quote = QLatin1Char('"');
const QChar Comma = QLatin1Char(',');

// Control characters count as blanks too, as they always have in this format.
bool isSeparatingBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

void skipBlanks(const QString& text, qsizetype& at)
{
    while (at < text.size() && isSeparatingBlank(text[at]))
        ++at;
}

// A quoted entry from the opening quote to its closing quote (or the end); "" is one quote.
QString quotedEntry(const QString& text, qsizetype& at)
{
    QString entry;
    ++at;
    while (at < text.size()) {
        if (text[at] == Quote) {
            if (at + 1 < text.size() && text[at + 1] == Quote) {
                entry += Quote;
                at += 2;
                continue;
            }
            ++at;
            break;
        }
        entry += text[at++];
    }
    return entry;
}

QString plainEntry(const QString& text, qsizetype& at)
{
    const qsizetype start = at;
    while (at < text.size() && text[at].unicode() > ' ' && text[at] != Comma)
        ++at;
    return text.mid(start, at - start);
}

bool needsQuotes(const QString& entry)
{
    return std::any_of(entry.cbegin(), entry.cend(),
                       [](QChar c) { return c.unicode() <= ' ' || c == Quote || c == Comma; });
}

QString quoted(QString entry)
{
    return Quote + entry.replace(Quote, QStringLiteral("\"\"")) + Quote;
}

} // namespace

QStringList SplitCommaList(const QString& items)
{
    QStringList entries;
    qsizetype at = 0;
    skipBlanks(items, at);
    while (at < items.size()) {
        entries.append(items[at] == Quote ? quotedEntry(items, at) : plainEntry(items, at));
        skipBlanks(items, at);
        if (at < items.size() && items[at] == Comma) {
            ++at;
            if (at == items.size())
                entries.append(QString()); // a trailing comma ends with an empty entry
            skipBlanks(items, at);
        }
    }
    return entries;
}

QString JoinCommaList(const QStringList& entries)
{
    // A lone empty entry must not turn into the empty list.
    if (entries.size() == 1 && entries.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    for (const QString& entry : entries)
        parts.append(needsQuotes(entry) ? quoted(entry) : entry);
    return parts.join(Comma);
}
