#pragma once

#include "exchange/DayFileReader.h"

// The journals of two other diary programs: a RedNotebook journal folder (one "YYYY-MM.txt"
// file of YAML per month, each day's text in its markup) and an Almanah diary (an SQLite file
// whose entries hold their text as a small XML document, and an "important" mark that
// becomes a favourite). Both are only read: the Almanah file is opened read-only, as immutable.
namespace ProgramJournals {

// The text of one RedNotebook day in its markup (**bold**, //italic//, __underline__,
// --strike--, = headings =, "- " and "+ " lists, [text ""address""] links, [""picture"".png]
// pictures) as RTF. Pictures are read from `folder` only: a picture named by a path outside it
// is looked for by its name in `folder` (a journal moved from another computer), else its name
// stands in its place with a problem.
QByteArray redNotebookText(const QString& markup, const QString& folder, const QString& where,
                           ExchangeProblems& problems);
// The days of one month file's text ("2024-02.txt"), or none with a problem.
std::vector<ExchangeDay> redNotebookMonth(const QString& yaml, int year, int month, const QString& folder,
                                          const QString& where, ExchangeProblems& problems);
DayFileReader::Reading readRedNotebook(const QString& folder, const ExchangeProgress& progress);

// One Almanah entry's stored content (its XML form, or plain text) as RTF.
QByteArray almanahText(const QByteArray& content, const QString& where, ExchangeProblems& problems);
DayFileReader::Reading readAlmanah(const QString& file, const ExchangeProgress& progress);

} // namespace ProgramJournals
