#pragma once

#include "common/ColorValue.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QTextDocument;

// One day as it moves into or out of the diary: what an entry holds, the body as RTF.
struct ExchangeDay
{
    QDate date;
    QString title;
    QByteArray rtf;
    std::array<int, 3> ratings{0, 0, 0}; // mood, weather, health: 0 Nothing ... 3 Bad
    qint32 dayColor = ColorValue::WindowBackground;
    bool favourite = false;
};

// Something an import or export could not carry over: where (a file, a day) and why, in the
// user's words.
struct ExchangeProblem
{
    QString where;
    QString what;
};
using ExchangeProblems = std::vector<ExchangeProblem>;

// Called after each step with the steps done and all steps; returning false cancels the work.
using ExchangeProgress = std::function<bool(qsizetype done, qsizetype total)>;

namespace Exchange {

// The largest file an import reads, and the longest line it accepts in it: beyond these a
// file is refused with a message instead of being laid out for minutes.
inline constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
inline constexpr qsizetype MaxLineChars = 1000 * 1000;
// Deeper quotes or lists than this are refused: no diary needs them, and the Markdown parser
// would follow them as deep as they go.
inline constexpr int MaxNesting = 32;
// The largest diary database of another program that an import opens.
inline constexpr qint64 MaxDatabaseBytes = qint64(512) * 1024 * 1024;

// "2024-02-29": the form of dates in file names and front matter.
QString isoDate(const QDate& day);

// The problem in the user's words ("Messages" texts with one "%s").
ExchangeProblem problem(const QString& where, const QString& messageKey, const QString& argument = QString());

// The picture files of a document's images: each image of `document` is handed to `store`, which
// returns the name the image goes by from now on (a file name, a data address); the document is
// changed to use these names. Images the document cannot show are left as they are.
void renameImages(QTextDocument& document, const std::function<QString(const QImage& image)>& store);

} // namespace Exchange
