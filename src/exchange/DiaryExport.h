#pragma once

#include "exchange/ExchangeDay.h"

#include <QImage>
#include <QStringList>

class DiaryDatabase;
class IconSets;

// Writing the days of a span out of the diary: a folder of Markdown day files with their
// pictures, one plain-text file, or one self-contained HTML file. Every file is written under
// a new name and renamed over its target (writeByRename), so a failure leaves no cut-off file.
namespace DiaryExport {

struct Result
{
    qsizetype days = 0;
    ExchangeProblems problems;
    bool cancelled = false;
};

// The rating pictures and their names as the HTML file shows them.
struct RatingLook
{
    std::array<QString, 3> setTitles;
    std::array<QString, 4> choiceTitles; // Nothing, Good, Medium, Bad
    std::array<std::array<QImage, 4>, 3> pictures;
};
// The look of the active language and the user's icon sets.
RatingLook ratingLook(const IconSets& iconSets);
// The names of the four choices in the active language.
std::array<QString, 4> choiceTitles();

// Hands the user's entries from start to end (day serials) to `take` in date order, one at a
// time, with their place among all of them. A body that cannot be read comes with a
// problem in `problems` and the marker text of an unreadable day in its place. `take`
// returning false stops the reading; the result then says so.
Result forEachDay(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end,
                  const std::function<bool(const ExchangeDay& day, qsizetype index, qsizetype total)>& take);

// One day as a Markdown file: a front-matter block (date, title, ratings, day colour,
// favourite), then the text. `storePicture` keeps each picture of the text and returns the
// name the file refers to it by.
QByteArray markdownOf(const ExchangeDay& day,
                      const std::function<QString(const QImage& picture)>& storePicture);
// One day as plain text, closed by a line of "=" that separates it from the next.
QString plainTextOf(const ExchangeDay& day, const std::array<QString, 3>& setTitles,
                    const std::array<QString, 4>& choiceTitles);
// One day as a section of the HTML file, its pictures embedded as data addresses.
QString htmlOf(const ExchangeDay& day, const RatingLook& look);

// The entries of the folder that an export into it could replace or mix with: an export into
// a folder that holds files asks first.
QStringList folderEntries(const QString& folder);

// The whole exports. Each raises AppError "Unable to write to %s" (or the refusal of a link)
// for a file it cannot write; a failed or cancelled export leaves every file as it was.
Result writeMarkdownFolder(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end,
                           const QString& folder, const ExchangeProgress& progress);
Result writePlainText(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end, const QString& file,
                      const RatingLook& look, const ExchangeProgress& progress);
Result writeHtml(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end, const QString& file,
                 const RatingLook& look, const ExchangeProgress& progress);

} // namespace DiaryExport
