#pragma once

#include <QString>
#include <QStringList>

// Comma list in both directions: entries separated by commas (or blanks outside double
// quotes); entries holding blanks, commas or quotes are quoted with inner quotes doubled.
QStringList SplitCommaList(const QString& items);
QString JoinCommaList(const QStringList& entries);
