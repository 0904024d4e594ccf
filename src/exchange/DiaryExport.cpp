/*
 * Turns a user's diary rows into export files in three formats. forEachDay first reads the
 * favourite row ids and the newest row id of each day serial, then fetches each day in serial
 * order, builds an ExchangeDay with its unscrambled RTF body, and hands it to a callback that may
 * stop the loop. markdownOf, plainTextOf and htmlOf turn one day into text. The write functions
 * collect that text and write only when the loop was not cancelled. Single files go through
 * writeFileOrFail, while the Markdown folder export stages every file in a FolderWriter and
 * renames them all after one file-system sync.
 */
#include "exchange/DiaryExport.h"

#include "common/AppError.h"
#include "common/DaySerial.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"
#include "ratings/IconSets.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>

#include <map>

namespace DiaryExport {

namespace {

// Read and write for the owner alone, used both for single export files and for each staged
// Markdown part.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Collects the ids of the user's favourite rows once, so dayOf can test each row by its id without
// another query.
QSet<qint64> favouriteKeys(DiaryDatabase& database, qint64 userId)
{
    QSet<qint64> keys;
    database.forEachRow(Statements::favourites(userId), [&](const RowSet& row) {
        keys.insert(row.textOf(QStringLiteral("id")).toLongLong());
    });
    return keys;
}

// The newest row of each day: a day that an older copy of the program stored twice shows
// the row that the Diary page shows.
std::map<qint64, qint64> newestRowPerDay(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end)
{
    std::map<qint64, qint64> rows;
    database.forEachRow(Statements::monthEntries(start, end, userId), [&](const RowSet& row) {
        // operator[] starts a new date at 0, so with positive ids the first id replaces it; rows
        // (date 100, id 7) and (date 100, id 12) leave 100 → 12. The map's sorted keys give
        // forEachDay its date order.
        qint64& newest = rows[row.textOf(QStringLiteral("date")).toLongLong()];
        newest = qMax(newest, row.textOf(QStringLiteral("id")).toLongLong());
    });
    return rows;
}

ExchangeDay dayOf(const RowSet& row, const QSet<qint64>& favourites, ExchangeProblems& problems)
{
    ExchangeDay day;
    day.date = DaySerial::toDate(row.textOf(QStringLiteral("date")).toLongLong());
    day.title = row.textOf(QStringLiteral("title"));
    day.ratings = {row.textOf(QStringLiteral("mood")).toInt(), row.textOf(QStringLiteral("weather")).toInt(),
                   row.textOf(QStringLiteral("health")).toInt()};
    const QString color = row.textOf(QStringLiteral("daycolor"));
    // An empty column means the window background; otherwise the stored number is narrowed to
    // qint32, the form in which hexColor tests for negative desktop colours.
    day.dayColor = color.isEmpty() ? ColorValue::WindowBackground : qint32(color.toLongLong());
    day.favourite = favourites.contains(row.textOf(QStringLiteral("id")).toLongLong());
    // An unreadable body does not stop the export: the problem is recorded under the day's ISO
    // date, and a minimal RTF document holding the escaped marker message stands in, so the day
    // still appears.
    try {
        day.rtf = Scrambler::unscramble(row.bytesOf(QStringLiteral("content")));
    } catch (const AppError&) {
        problems.push_back(
            Exchange::problem(Exchange::isoDate(day.date), QStringLiteral("ExchangeDayUnreadable")));
        day.rtf = QByteArrayLiteral("{\\rtf1 ") +
                  Rtf::escapeText(Message(QStringLiteral("UnreadableDayMarker"))) +
                  QByteArrayLiteral("\\par}");
    }
    return day;
}

QString ratingName(int index, const std::array<QString, 4>& choiceTitles)
{
    // Clamping maps a stored rating outside 0..3, such as -1 or 7, to the first or last title
    // instead of indexing outside the array.
    return choiceTitles[std::clamp(index, 0, 3)];
}

// The colour as "#rrggbb", empty for the desktop's own colours (negative values), which no
// other program knows.
QString hexColor(qint32 dayColor)
{
    return dayColor < 0 ? QString() : ColorValue::toColor(dayColor).name();
}

QString quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again: a"b\c becomes "a\"b\\c".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Encodes the picture as PNG in memory and wraps it in base64, so the HTML file carries its
// pictures without separate files; htmlOf also passes this to renameImages.
QString pngDataAddress(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The inside of the <body> element that QTextDocument writes.
QString bodyHtml(const QString& html)
{
    const qsizetype open = html.indexOf(QLatin1String("<body"));
    // The tag's end is searched for after "<body" because attributes may follow: "<body
    // style=\"x\">Hi</body>" yields "Hi". Without a body element, or with "</body>" before the
    // tag's end, the whole input is returned.
    const qsizetype start = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    if (start < 0 || end < start)
        return html;
    return html.mid(start + 1, end - start - 1);
}

// The Markdown writer leaves the text as it is: a "_" or "*" of the text would come back as
// emphasis, a "# " or "1. " at the start of a line as a heading or a list. The writer also
// breaks long paragraphs into lines, so any word may start a line: every such character gets
// its backslash.
QString escapedForMarkdown(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    // wordStart holds at the start of the text and after whitespace; numberAtWordStart holds while
    // digits run from a word start. Tracing "1. a_b #x" gives "1\. a\_b \#x". Each call starts at
    // a word start, so a fragment that begins mid-word treats its first character as one.
    bool wordStart = true;
    bool numberAtWordStart = false;
    for (const QChar c : text) {
        const bool always = QStringView(u"\\*_`[]<>~|&").contains(c);
        const bool startsLine = wordStart && QStringView(u"#+-=").contains(c);
        const bool endsNumber = numberAtWordStart && (c == QLatin1Char('.') || c == QLatin1Char(')'));
        if (always || startsLine || endsNumber)
            escaped += QLatin1Char('\\');
        escaped += c;
        numberAtWordStart = c.isDigit() && (wordStart || numberAtWordStart);
        wordStart = c.isSpace();
    }
    return escaped;
}

void escapeForMarkdown(QTextDocument& document)
{
    struct Escaped
    {
        int position;
        int length;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Escaped> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const QTextCharFormat format = part.charFormat();
            // Pictures are not text, and fixed-pitch text is written as code spans, where a
            // backslash stays literal.
            if (format.isImageFormat() || format.fontFixedPitch())
                continue;
            const QString escaped = escapedForMarkdown(part.text());
            // Only fragments that actually change are recorded, so unchanged text is never
            // rewritten.
            if (escaped != part.text())
                changes.push_back({part.position(), part.length(), escaped, format});
        }
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // no layout of the paragraph after each change
    // Changes are applied from last to first, so a longer replacement never shifts the positions
    // of changes still waiting earlier in the document.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        cursor.setPosition(change->position);
        cursor.setPosition(change->position + change->length, QTextCursor::KeepAnchor);
        // Inserting with the fragment's own format keeps its bold, italic or colour on the escaped
        // text.
        cursor.insertText(change->text, change->format);
    }
    cursor.endEditBlock();
}

void writeFileOrFail(const QString& path, const QByteArray& bytes)
{
    const bool written =
        writeByRename(path, OwnerOnly, [&](QFileDevice& file) { return file.write(bytes) == bytes.size(); });
    if (written)
        return;
    // When the write fails, the refusal from refusalToReplace is shown if there is one, otherwise
    // the general "Unable to write to" message naming the path.
    const QString refusal = refusalToReplace(path);
    throw AppError(refusal.isEmpty() ? FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), path)
                                     : refusal);
}

// The files of a Markdown export, thousands of them: each is written under a new ".part" name
// beside its target, all of them reach the disk with one sync of the file system (instead of
// one per file, which would cost minutes), and only then are they renamed over their names.
// A cancelled or failed export removes its new files and leaves the folder as it was.
class FolderWriter
{
public:
    FolderWriter() = default;
    // Copying is forbidden because the destructor removes the staged files, and a copy would
    // remove them from under the other.
    FolderWriter(const FolderWriter&) = delete;
    FolderWriter& operator=(const FolderWriter&) = delete;
    ~FolderWriter()
    {
        // Any part still listed was never renamed, after a cancel, a throw or a failed commit, so
        // its ".part" file is removed; after a full commit the list is empty.
        for (const Part& part : m_parts)
            QFile::remove(part.written);
    }

    void add(const QString& target, const QByteArray& bytes)
    {
        // A target that may not be replaced is refused before anything is staged for it.
        if (const QString refusal = refusalToReplace(target); !refusal.isEmpty())
            throw AppError(refusal);
        // The X's become a unique suffix, and the file lies beside its target, so the later rename
        // stays within one folder and file system.
        QTemporaryFile file(target + QStringLiteral(".XXXXXX.part"));
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), target));
        (void)file.setPermissions(OwnerOnly); // a file system without rights refuses, and that is fine
        // Keeps the staged file after QTemporaryFile leaves scope; commit renames it, or the
        // destructor removes it.
        file.setAutoRemove(false);
        m_parts.push_back({file.fileName(), target});
    }

    void commit(const QString& folder)
    {
        // The folder is opened only to get a descriptor: syncfs flushes the whole file system
        // holding it, one call covering every staged file.
        const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        const bool synced = handle >= 0 && ::syncfs(handle) == 0;
        if (handle >= 0)
            ::close(handle);
        // If the sync fails nothing has been renamed, and the destructor removes every staged
        // part.
        if (!synced)
            throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), folder));
        // Parts are renamed from the last added back, and each is dropped from the list only after
        // its rename succeeds, so on a throw the destructor removes just the parts not yet
        // renamed.
        while (!m_parts.empty()) {
            const Part& part = m_parts.back();
            // Checked again just before the rename: a folder or device put there meanwhile is
            // not the program's to replace.
            if (const QString refusal = refusalToReplace(part.target); !refusal.isEmpty())
                throw AppError(refusal);
            if (::rename(QFile::encodeName(part.written).constData(),
                         QFile::encodeName(part.target).constData()) != 0)
                throw AppError(
                    FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), part.target));
            m_parts.pop_back();
        }
    }

private:
    struct Part
    {
        QString written;
        QString target;
    };
    std::vector<Part> m_parts;
};

// With no progress callback the export goes on; otherwise the callback's answer decides, and false
// stops forEachDay.
bool report(const ExchangeProgress& progress, qsizetype done, qsizetype total)
{
    return !progress || progress(done, total);
}

} // namespace

std::array<QString, 4> choiceTitles()
{
    // The order matches the stored rating values 0 to 3. Each title is looked up in
    // "FormIconSelect" under a key such as "rbtGood.Caption", with the English name passed as the
    // last argument.
    static const char* const names[] = {"Nothing", "Good", "Medium", "Bad"};
    std::array<QString, 4> titles;
    for (int index = 0; index < 4; ++index) {
        const QString name = QString::fromLatin1(names[index]);
        titles[index] = MessageText(QStringLiteral("FormIconSelect"),
                                    QStringLiteral("rbt") + name + QStringLiteral(".Caption"), name);
    }
    return titles;
}

RatingLook ratingLook(const IconSets& iconSets)
{
    RatingLook look;
    look.choiceTitles = choiceTitles();
    // For each icon set: its title and its four pictures, at the same indexes 0..3 as
    // choiceTitles.
    for (int set = 0; set < IconSets::Count; ++set) {
        look.setTitles[set] = iconSets.title(set);
        for (int index = 0; index < 4; ++index)
            look.pictures[set][index] = AttributeImage(iconSets.list(set), index);
    }
    return look;
}

Result forEachDay(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end,
                  const std::function<bool(const ExchangeDay& day, qsizetype index, qsizetype total)>& take)
{
    Result result;
    const QSet<qint64> favourites = favouriteKeys(database, userId);
    const std::map<qint64, qint64> rows = newestRowPerDay(database, userId, start, end);
    const qsizetype total = qsizetype(rows.size());
    // Serials come in ascending order from the map, and total counts every day found, so progress
    // can show "n of total".
    for (const auto& [serial, key] : rows) {
        bool going = true;
        // entryOfDay may return several rows for one serial; only the row with the newest id is
        // taken. The index passed is the count before the increment, so the first day gets 0. Once
        // take returns false, any further rows of that day are ignored.
        database.forEachRow(Statements::entryOfDay(serial, userId), [&](const RowSet& row) {
            if (!going || row.textOf(QStringLiteral("id")).toLongLong() != key)
                return;
            going = take(dayOf(row, favourites, result.problems), result.days, total);
            ++result.days;
        });
        // The day whose take returned false has already been counted in result.days.
        if (!going) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

QByteArray markdownOf(const ExchangeDay& day,
                      const std::function<QString(const QImage& picture)>& storePicture)
{
    // The title is quoted so that a colon or "#" in it stays part of the front-matter string;
    // ratings are written as stored, without clamping.
    QString text = QStringLiteral("---\ndate: ") + Exchange::isoDate(day.date) + QStringLiteral("\ntitle: ") +
                   quoted(day.title) +
                   QStringLiteral("\nmood: %1\nweather: %2\nhealth: %3\n")
                       .arg(day.ratings[0])
                       .arg(day.ratings[1])
                       .arg(day.ratings[2]);
    if (const QString color = hexColor(day.dayColor); !color.isEmpty())
        text += QStringLiteral("daycolor: \"") + color + QStringLiteral("\"\n");
    if (day.favourite)
        text += QStringLiteral("favourite: true\n");
    text += QStringLiteral("---\n\n");
    QTextDocument document;
    // Order matters: the RTF is read, each picture is swapped for the name storePicture returns,
    // then the text is escaped, because toMarkdown escapes nothing itself.
    Rtf::read(day.rtf, document);
    Exchange::renameImages(document, storePicture);
    escapeForMarkdown(document);
    text += document.toMarkdown(QTextDocument::MarkdownDialectGitHub);
    return text.toUtf8();
}

QString plainTextOf(const ExchangeDay& day, const std::array<QString, 3>& setTitles,
                    const std::array<QString, 4>& choiceTitles)
{
    // For example, "2024-02-29  Title", then "A: Good, B: Bad, C: Nothing" for set titles A, B, C
    // and ratings 1, 3, 0, a blank line, the trimmed text, and a closing line of 72 "=" signs.
    QString text = Exchange::isoDate(day.date);
    if (!day.title.isEmpty())
        text += QStringLiteral("  ") + day.title;
    text += QLatin1Char('\n');
    QStringList ratings;
    for (int set = 0; set < 3; ++set)
        ratings.append(setTitles[set] + QStringLiteral(": ") + ratingName(day.ratings[set], choiceTitles));
    text += ratings.join(QStringLiteral(", ")) + QStringLiteral("\n\n");
    text += Rtf::plainText(day.rtf).trimmed();
    text += QStringLiteral("\n\n") + QString(72, QLatin1Char('=')) + QStringLiteral("\n\n");
    return text;
}

QString htmlOf(const ExchangeDay& day, const RatingLook& look)
{
    QString html = QStringLiteral("<section class=\"day\"");
    if (const QString color = hexColor(day.dayColor); !color.isEmpty())
        html += QStringLiteral(" style=\"background-color:") + color + QLatin1Char('"');
    html += QStringLiteral(">\n<h2><time datetime=\"") + Exchange::isoDate(day.date) + QStringLiteral("\">") +
            Exchange::isoDate(day.date) + QStringLiteral("</time> ") + day.title.toHtmlEscaped() +
            QStringLiteral("</h2>\n<div class=\"ratings\">");
    for (int set = 0; set < 3; ++set) {
        // Clamped like ratingName, so the picture and title lookups stay inside their arrays.
        const int index = std::clamp(day.ratings[set], 0, 3);
        const QString name =
            QString(look.setTitles[set] + QStringLiteral(": ") + look.choiceTitles[index]).toHtmlEscaped();
        // Each rating becomes a figure whose picture is an embedded PNG, with alt and title both
        // "set: choice" and the set title as caption.
        html += QStringLiteral("<figure><img src=\"") + pngDataAddress(look.pictures[set][index]) +
                QStringLiteral("\" alt=\"") + name + QStringLiteral("\" title=\"") + name +
                QStringLiteral("\"><figcaption>") + look.setTitles[set].toHtmlEscaped() +
                QStringLiteral("</figcaption></figure>");
    }
    html += QStringLiteral("</div>\n<div class=\"text\">");
    QTextDocument document;
    Rtf::read(day.rtf, document);
    Exchange::renameImages(document, pngDataAddress);
    // Only the inside of the document's body is kept, so the day nests inside its section without
    // a second html or head element.
    html += bodyHtml(document.toHtml());
    html += QStringLiteral("</div>\n</section>\n");
    return html;
}

QStringList folderEntries(const QString& folder)
{
    // Hidden and system entries count too, so a folder holding only dot-files still counts as not
    // empty; "." and ".." are left out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

Result writeMarkdownFolder(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end,
                           const QString& folder, const ExchangeProgress& progress)
{
    const QDir target(folder);
    // A missing folder is created with all its parents before any file is staged.
    if (!target.exists() && !QDir().mkpath(folder))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), folder));
    FolderWriter files;
    const Result result = forEachDay(
        database, userId, start, end, [&](const ExchangeDay& day, qsizetype index, qsizetype total) {
            // Counts pictures per day, naming them in the order they are met: "2024-02-29-1.png",
            // "2024-02-29-2.png". Each picture is staged before its ".md" file.
            int pictures = 0;
            const QString stem = Exchange::isoDate(day.date);
            const QByteArray text = markdownOf(day, [&](const QImage& picture) {
                const QString name = stem + QStringLiteral("-%1.png").arg(++pictures);
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
                files.add(target.filePath(name), png);
                return name;
            });
            files.add(target.filePath(stem + QStringLiteral(".md")), text);
            // index + 1 reports days finished: after the first day, 1 of total.
            return report(progress, index + 1, total);
        });
    // On cancel, or when forEachDay or add throws, nothing is committed, and FolderWriter's
    // destructor removes the staged files as `files` leaves scope.
    if (!result.cancelled)
        files.commit(folder);
    return result;
}

Result writePlainText(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end, const QString& file,
                      const RatingLook& look, const ExchangeProgress& progress)
{
    // The whole text is built in memory and written once; after a cancel no file is written.
    QString text;
    Result result = forEachDay(database, userId, start, end,
                               [&](const ExchangeDay& day, qsizetype index, qsizetype total) {
                                   text += plainTextOf(day, look.setTitles, look.choiceTitles);
                                   return report(progress, index + 1, total);
                               });
    if (!result.cancelled)
        writeFileOrFail(file, text.toUtf8());
    return result;
}

Result writeHtml(DiaryDatabase& database, qint64 userId, qint64 start, qint64 end, const QString& file,
                 const RatingLook& look, const ExchangeProgress& progress)
{
    // A fixed header with the translated title and a small stylesheet for the day sections and
    // rating figures.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
        Message(QStringLiteral("ExchangeHtmlTitle")).toHtmlEscaped() +
        QStringLiteral("</title>\n<style>\n"
                       "section.day { border: 1px solid #888; margin: 1em 0; padding: 0.5em 1em; }\n"
                       "div.ratings figure { display: inline-block; margin: 0 1em 0 0; "
                       "text-align: center; font-size: small; }\n"
                       "</style>\n</head>\n<body>\n");
    Result result = forEachDay(database, userId, start, end,
                               [&](const ExchangeDay& day, qsizetype index, qsizetype total) {
                                   html += htmlOf(day, look);
                                   return report(progress, index + 1, total);
                               });
    // The closing tags are added even after a cancel, but the file is written only when the export
    // ran to its end.
    html += QStringLiteral("</body>\n</html>\n");
    if (!result.cancelled)
        writeFileOrFail(file, html.toUtf8());
    return result;
}

} // namespace DiaryExport
