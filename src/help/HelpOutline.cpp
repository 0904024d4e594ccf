/*
 * Turns the Windows-1252 bytes of a topic file into a flat, ordered list of titles with levels.
 * The list stops at the first line that goes more than one level deeper than the topic before it.
 */
#include "help/HelpOutline.h"

#include "common/Cp1252.h"
#include "common/MessageText.h"

namespace {

// Each leading tab or blank counts as one level, so "\t  Intro" gives 3.
qsizetype indentation(const QString& line)
{
    qsizetype depth = 0;
    while (depth < line.size() && (line[depth] == QLatin1Char('\t') || line[depth] == QLatin1Char(' ')))
        ++depth;
    return depth;
}

QString invalidLevel(qsizetype depth, const QString& title)
{
    return FillPlaceholders(Message(QStringLiteral("InvalidLevel")), {QString::number(depth), title});
}

} // namespace

HelpOutline ReadHelpOutline(const QByteArray& bytes)
{
    HelpOutline outline;
    const QStringList lines = Cp1252::decode(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Lines are split on LF alone, so the CR left over from a CRLF line end is removed here,
        // or it would end up in the title.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype depth = indentation(line);
        const QString title = line.mid(depth);
        if (title.isEmpty())
            continue;
        // The first topic gets level 0 whatever its indent, and later lines are measured against
        // that 0. So after "  A", a line "  B" (depth 2) is already an error.
        if (outline.topics.isEmpty()) {
            outline.topics.append({title, 0});
            continue;
        }
        // A shallower line climbs to the ancestor at its own depth, which is a sibling's level.
        const int previous = outline.topics.constLast().level;
        // Only deeper jumps are checked, and any shallower depth is kept as given. After a level-2
        // topic, depths 0, 1, 2 and 3 are accepted and 4 is not.
        if (depth > previous + 1) {
            outline.error = invalidLevel(depth, title);
            break;
        }
        outline.topics.append({title, int(depth)});
    }
    return outline;
}
