/*
 * Turns day files and journal text into ExchangeDay records, each carrying its text as RTF.
 * readDayFolder walks a folder tree for .md, .markdown and .txt files whose names begin with a
 * date. Each file is read under the size limit and checked as UTF-8 with bounded line length;
 * Markdown files must also stay within the nesting limit. The text is converted through a
 * QTextDocument with Rtf::write. readJournal splits one text file into dated entries instead. Days
 * that share a date are merged with DiaryImport::mergeInto and come out in date order; each
 * failure is recorded as a problem under the file's name, and reading goes on.
 */
#include "exchange/DayFileReader.h"

#include "exchange/DiaryImport.h"
#include "rtf/Rtf.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <map>

namespace DayFileReader {

namespace {

std::optional<QByteArray> readFile(const QString& path, const QString& where, ExchangeProblems& problems)
{
    const QFileInfo info(path);
    // Checks the size on disk first; the read below then takes at most one byte over the limit, so
    // a file that grew after this check reaches checkedText too large and is rejected there.
    if (info.size() > Exchange::MaxFileBytes) {
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeFileTooLarge"),
                                             QString::number(Exchange::MaxFileBytes / (1024 * 1024))));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeFileUnreadable")));
        return std::nullopt;
    }
    return file.read(Exchange::MaxFileBytes + 1);
}

bool longestLineFits(const QString& text)
{
    qsizetype start = 0;
    // Uses <= so that the last line, even an empty one after a final newline, is measured too;
    // "ab\ncd" is checked as two lines of 2 characters.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        if (end - start > Exchange::MaxLineChars)
            return false;
        start = end + 1;
    }
    return true;
}

// How deep the quotes and lists of a Markdown text nest at most.
int deepestNesting(const QString& text)
{
    int deepest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Quote marks ">" and list marks ("- ", "* ", "+ ") open containers; the indentation
        // before a list mark nests it further. Indented text without marks is only text.
        int quotes = 0;
        int marks = 0;
        int indent = 0;
        // Scans only the line's leading run of marks and blanks and stops at the first other
        // character. A "-", "*" or "+" not followed by a blank also stops it, so "---" counts
        // nothing.
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            const bool markFollows =
                i + 1 < line.size() && (line[i + 1] == QLatin1Char(' ') || line[i + 1] == QLatin1Char('\t'));
            if (c == QLatin1Char('>'))
                ++quotes;
            else if (c == QLatin1Char(' '))
                ++indent;
            else if (c == QLatin1Char('\t'))
                indent += 4;
            else if ((c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('+')) && markFollows)
                ++marks;
            else
                break;
        }
        // Blanks after a mark count as indentation too. "> - item" gives 1 quote, 1 mark and
        // indent 2, so its depth is 1 + 1 + 2/2 = 3. "    text" has no mark and counts 0.
        deepest = std::max(deepest, quotes + (marks > 0 ? marks + indent / 2 : 0));
    }
    return deepest;
}

struct FrontMatter
{
    // Keys are trimmed and lowercased; a key given twice keeps its last value.
    std::map<QString, QString> values;
    QString rest;
};

QString unquoted(QString value)
{
    value = value.trimmed();
    // Inside double quotes a backslash is dropped and the next character kept, unless it stands
    // just before the closing quote: "a\"b" gives a"b.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        QString plain;
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            if (value[i] == QLatin1Char('\\') && i + 2 < value.size())
                ++i;
            plain += value[i];
        }
        return plain;
    }
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return value;
}

FrontMatter splitFrontMatter(const QString& text)
{
    FrontMatter front;
    front.rest = text;
    // Front matter must open the text with a "---" line; line ends are already "\n", because
    // checkedText normalises them.
    if (!text.startsWith(QLatin1String("---\n")))
        return front;
    // The closing line is the first "\n---" found from the opening line's newline on.
    const qsizetype close = text.indexOf(QLatin1String("\n---"), 3);
    if (close < 0)
        return front;
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), close + 4);
    for (const QString& line : text.mid(4, close - 4).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Lines without a colon, or with nothing before it, are skipped; the value is everything
        // after the first colon, so it may hold colons itself.
        if (colon > 0)
            front.values[line.left(colon).trimmed().toLower()] = unquoted(line.mid(colon + 1));
    }
    // The body starts on the line after the closing one; a closing line that ends the text leaves
    // an empty body.
    front.rest = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);
    return front;
}

void takeFrontMatter(const FrontMatter& front, ExchangeDay& day)
{
    const auto value = [&](const char* key) {
        const auto found = front.values.find(QString::fromLatin1(key));
        return found == front.values.end() ? QString() : found->second;
    };
    day.title = value("title");
    const char* const ratingKeys[] = {"mood", "weather", "health"};
    for (int set = 0; set < 3; ++set)
        day.ratings[set] = std::clamp(value(ratingKeys[set]).toInt(), 0, 3);
    const QColor color = QColor::fromString(value("daycolor"));
    // An unreadable colour leaves the day's colour as it was.
    if (color.isValid())
        day.dayColor = ColorValue::fromColor(color);
    for (const char* key : {"favourite", "favorite", "starred"}) {
        // Any of the three keys set to "true", in any case, marks the day; other values never
        // clear the mark.
        if (value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            day.favourite = true;
    }
}

// A first line "# Title" is the day's title when the front matter gives none.
QString takeHeadingTitle(QString& markdown)
{
    // With no newline, indexOf gives -1 and left(-1) returns the whole text, so a one-line text is
    // its own first line.
    const QString start = markdown.left(markdown.indexOf(QLatin1Char('\n')));
    if (!start.startsWith(QLatin1String("# ")))
        return QString();
    // Only the heading's text is removed; its newline stays and falls away when markdownDay trims
    // the body.
    markdown.remove(0, start.size());
    return start.mid(2).trimmed();
}

// The file a picture reference of a day file names, when it lies inside `folder`.
QString pictureInside(const QString& folder, const QString& reference)
{
    const QUrl url(reference);
    // Rejects anything QUrl reads a scheme from and any absolute path, whether it starts with "/"
    // or "\".
    if (!url.scheme().isEmpty() || reference.startsWith(QLatin1Char('/')) ||
        reference.startsWith(QLatin1Char('\\')))
        return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The reference is percent-decoded and made canonical, which resolves ".." and links; a file
    // that does not exist gives an empty path.
    const QString path =
        QFileInfo(QDir(folder).filePath(QUrl::fromPercentEncoding(reference.toUtf8()))).canonicalFilePath();
    // Requiring root plus "/" keeps a sibling such as "days2" from passing for "days", and
    // excludes the folder itself.
    if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

// Gives every picture of the document the image it names, read from inside `folder`; a
// picture that lies elsewhere, is a network address or does not decode becomes its name in
// brackets, with a problem. No picture is looked up by the document itself.
void loadPictures(QTextDocument& document, const QString& folder, const QString& where,
                  ExchangeProblems& problems)
{
    struct Replaced
    {
        int position;
        int length;
        QString name;
    };
    // Pictures to be replaced are collected first and only changed after the walk, so the blocks
    // being iterated are not edited.
    std::vector<Replaced> replaced;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QString file = pictureInside(folder, name);
            QImage picture;
            if (file.isEmpty()) {
                problems.push_back(Exchange::problem(where, QStringLiteral("ExchangePictureOutside"), name));
            } else {
                picture = pictureFile(file);
                if (picture.isNull())
                    problems.push_back(
                        Exchange::problem(where, QStringLiteral("ExchangePictureUnreadable"), name));
            }
            if (picture.isNull())
                replaced.push_back({fragment.fragment().position(), fragment.fragment().length(), name});
            else
                document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
        }
    }
    QTextCursor cursor(&document);
    // Replacing from the last picture back keeps the recorded positions of earlier pictures valid,
    // though the bracket text differs in length from what it replaces.
    for (auto image = replaced.rbegin(); image != replaced.rend(); ++image) {
        cursor.setPosition(image->position);
        cursor.setPosition(image->position + image->length, QTextCursor::KeepAnchor);
        // The empty format keeps the bracket text from taking over the image format.
        cursor.insertText(QLatin1Char('[') + image->name + QLatin1Char(']'), QTextCharFormat());
    }
}

// The first day read for a date is stored; each later one is merged into it, in the order the days
// arrive.
void addDay(std::map<QDate, ExchangeDay>& days, ExchangeDay day)
{
    const auto found = days.find(day.date);
    if (found == days.end())
        days.emplace(day.date, std::move(day));
    else
        DiaryImport::mergeInto(found->second, day);
}

// The map is ordered by date, so the vector comes out in ascending date order; the days are moved
// out of the map.
std::vector<ExchangeDay> inDateOrder(std::map<QDate, ExchangeDay>& days)
{
    std::vector<ExchangeDay> ordered;
    ordered.reserve(days.size());
    for (auto& [date, day] : days)
        ordered.push_back(std::move(day));
    return ordered;
}

bool isDayFile(const QString& fileName)
{
    // Suffixes are compared in lower case, so "Day.MD" is a day file too.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("md") || suffix == QLatin1String("markdown") ||
           suffix == QLatin1String("txt");
}

} // namespace

QString insideFolder(const QString& folder, const QString& path)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    // The same containment rule as pictureInside: both paths canonical, and the path strictly
    // below the folder.
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return QString();
    return real;
}

QImage pictureFile(const QString& path)
{
    // Problems are thrown away here; any read failure gives a null image.
    ExchangeProblems ignored;
    const auto bytes = readFile(path, path, ignored);
    return bytes ? QImage::fromData(*bytes) : QImage();
}

QDate dateInFileName(const QString& fileName)
{
    // The name must begin with four, two and two digits joined by hyphens, not followed by a
    // further digit. A month or day out of range makes the QDate invalid.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?!\\d)"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return QDate();
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

std::optional<QString> checkedText(const QByteArray& bytes, const QString& where, ExchangeProblems& problems)
{
    // The size is checked again, since the bytes may not have come through readFile.
    if (bytes.size() > Exchange::MaxFileBytes) {
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeFileTooLarge"),
                                             QString::number(Exchange::MaxFileBytes / (1024 * 1024))));
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Invalid UTF-8 sequences set the decoder's error flag; an embedded NUL is rejected as well.
    if (utf8.hasError() || text.contains(QChar(0))) {
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeNotUtf8")));
        return std::nullopt;
    }
    // A leading byte-order mark is dropped.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // "\r\n" is replaced before lone "\r", so a Windows line end becomes one newline and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!longestLineFits(text)) {
        problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeLineTooLong"),
                                             QString::number(Exchange::MaxLineChars)));
        return std::nullopt;
    }
    return text;
}

ExchangeDay markdownDay(const QString& text, const QDate& date, const QString& folder, const QString& where,
                        ExchangeProblems& problems)
{
    ExchangeDay day;
    day.date = date;
    FrontMatter front = splitFrontMatter(text);
    takeFrontMatter(front, day);
    if (day.title.isEmpty())
        day.title = takeHeadingTitle(front.rest);
    // The Markdown reader leaves out a picture without a description: it gets one.
    front.rest.replace(QLatin1String("![]("), QLatin1String("![picture]("));
    QTextDocument document;
    {
        // One edit block: the reader's cursor then lays out no paragraph after each insertion.
        QTextCursor edit(&document);
        edit.beginEditBlock();
        // The GitHub dialect is used; the body is trimmed first.
        document.setMarkdown(front.rest.trimmed(), QTextDocument::MarkdownDialectGitHub);
        edit.endEditBlock();
    }
    loadPictures(document, folder, where, problems);
    day.rtf = Rtf::write(document);
    return day;
}

ExchangeDay plainTextDay(const QString& text, const QDate& date)
{
    ExchangeDay day;
    day.date = date;
    QTextDocument document;
    // Leading and trailing blank lines and spaces are dropped.
    document.setPlainText(text.trimmed());
    day.rtf = Rtf::write(document);
    return day;
}

Reading readDayFolder(const QString& folder, const ExchangeProgress& progress)
{
    Reading reading;
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // Links are skipped both by the iterator's filter and by this check on each entry.
        if (isDayFile(walk.fileName()) && !walk.fileInfo().isSymLink())
            files.append(path);
    }
    // Sorted paths fix the reading order, and with it the order in which days of one date are
    // merged.
    files.sort();
    std::map<QDate, ExchangeDay> days;
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString& path = files[index];
        const QString where = QDir(folder).relativeFilePath(path);
        const QDate date = dateInFileName(QFileInfo(path).fileName());
        if (!date.isValid()) {
            reading.problems.push_back(Exchange::problem(where, QStringLiteral("ExchangeNoDateInName")));
        } else if (const auto bytes = readFile(path, where, reading.problems)) {
            if (const auto text = checkedText(*bytes, where, reading.problems)) {
                // Every day file that does not end in ".txt" is read as Markdown.
                const bool markdown = !path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
                // A file nested too deep is skipped with a problem and never parsed.
                if (markdown && deepestNesting(*text) > Exchange::MaxNesting)
                    reading.problems.push_back(Exchange::problem(where,
                                                                 QStringLiteral("ExchangeNestedTooDeep"),
                                                                 QString::number(Exchange::MaxNesting)));
                else
                    addDay(days, markdown ? markdownDay(*text, date, QFileInfo(path).absolutePath(), where,
                                                        reading.problems)
                                          : plainTextDay(*text, date));
            }
        }
        // Progress is reported after every file with the count done and the total; a false answer
        // stops at once, and the reading returned keeps its problems but holds no days.
        if (progress && !progress(index + 1, files.size())) {
            reading.cancelled = true;
            return reading;
        }
    }
    reading.days = inDateOrder(days);
    return reading;
}

Reading readJournal(const QString& file)
{
    Reading reading;
    // Problems are reported under the file's name alone, without its folder.
    const QString where = QFileInfo(file).fileName();
    if (const auto bytes = readFile(file, where, reading.problems)) {
        if (const auto text = checkedText(*bytes, where, reading.problems))
            return readJournalText(*text, where);
    }
    return reading;
}

Reading readJournalText(const QString& text, const QString& where)
{
    // An entry opens with a bracketed ISO date, optionally followed by a time, seconds and AM or
    // PM, then the title. Only hours and minutes are captured, so seconds and AM or PM are dropped
    // from the time.
    static const QRegularExpression entryStart(QStringLiteral(
        "^\\[(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{1,2}:\\d{2})(?::\\d{2})?(?: ?[AaPp][Mm])?)?\\] ?(.*)$"));
    // Matches the first ".", "?" or "!" followed by whitespace or the end of the text.
    static const QRegularExpression sentenceEnd(QStringLiteral("[.?!](?=\\s|$)"));
    struct Entry
    {
        QDate date;
        QString time;
        QString title;
        QStringList lines;
    };
    std::vector<Entry> entries;
    Reading reading;
    bool textBeforeFirstEntry = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = entryStart.match(line);
        const QDate date = match.hasMatch() ? QDate::fromString(match.captured(1), Qt::ISODate) : QDate();
        // A bracket whose date does not parse as a real date leaves the line ordinary text.
        if (date.isValid()) {
            Entry entry{date, match.captured(2), match.captured(3).trimmed(), {}};
            const QRegularExpressionMatch end = sentenceEnd.match(entry.title);
            if (end.hasMatch()) {
                // The title keeps its first sentence, and the rest becomes the entry's first body
                // line: "Went out. Rain later" gives the title "Went out." and the line "Rain
                // later".
                entry.lines.append(entry.title.mid(end.capturedEnd()).trimmed());
                entry.title = entry.title.left(end.capturedEnd());
            }
            entries.push_back(entry);
        } else if (!entries.empty()) {
            // Every line up to the next entry line belongs to the latest entry.
            entries.back().lines.append(line);
        } else if (!line.trimmed().isEmpty() && !textBeforeFirstEntry) {
            textBeforeFirstEntry = true;
            reading.problems.push_back(
                Exchange::problem(where, QStringLiteral("ExchangeTextBeforeFirstEntry")));
        }
    }
    std::map<QDate, ExchangeDay> days;
    for (const Entry& entry : entries) {
        const QString body = entry.lines.join(QLatin1Char('\n')).trimmed();
        const auto found = days.find(entry.date);
        if (found == days.end()) {
            ExchangeDay day = plainTextDay(body, entry.date);
            day.title = entry.title;
            // The first entry of a date makes the day and gives its title.
            days.emplace(entry.date, std::move(day));
        } else {
            // Later entries on the same date are merged as text headed by their time and title,
            // such as "14:30 Lunch."; without a time, the heading is the title alone.
            const QString heading = QString(entry.time + QLatin1Char(' ') + entry.title).trimmed();
            DiaryImport::mergeInto(found->second,
                                   plainTextDay(heading + QStringLiteral("\n") + body, entry.date));
        }
    }
    reading.days = inDateOrder(days);
    return reading;
}

} // namespace DayFileReader
