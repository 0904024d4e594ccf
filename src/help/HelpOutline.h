#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The topic file of a help document: an indented outline, one topic per line, each line the
// title of a heading in the help text. The leading tabs and blanks of a line give its depth,
// one level per character.
struct HelpTopic
{
    QString title;
    int level = 0; // 0 for a top-level topic; a topic's parent is the nearest topic before it one level up
};

struct HelpOutline
{
    QList<HelpTopic> topics; // in file order; on an error, the topics read before it
    QString error;           // empty, or "Invalid level (..) for item ..." naming the line
};

// Reads the outline from its Windows-1252 bytes. The first line is a top-level topic whatever
// its depth; a line is a sibling of the topic before it at the same level, its child one level
// deeper, and after a shallower line the sibling of that topic's ancestor at its depth. A line
// more than one level deeper stops the reading with the error. Blank lines carry no topic.
HelpOutline ReadHelpOutline(const QByteArray& bytes);
