#include "reports/ReportDocument.h"

#include "common/AppError.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "ratings/IconSets.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ReportDocument {

namespace {

// One table row of five bordered cells (right edges at 1096, 6768, 7740, 8701 and 9624 twips)
// between an empty 12-point paragraph in Times New Roman and an empty 10-point one in Arial.
const char RowTemplate[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New "
    "Roman;}{\\f1\\fswiss\\fcharset0 Arial;}} {\\colortbl "
    ";\\red0\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs24"
    "\\par\\trowd\\trgaph10\\trleft-3\\trpaddl10\\trpaddr10\\trpaddfl3\\trpaddfr3\\clbrdrl\\brdrw15\\brdrs"
    "\\clbrdrt\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs "
    "\\cellx1096\\clbrdrl\\brdrw15\\brdrs\\clbrdrt\\brdrw15"
    "\\brdrs\\clbrdrb\\brdrw15\\brdrs \\cellx6768\\clbrdrl\\brdrw15\\brdrs\\clbrdrt\\brdrw15\\brdrs\\clbrdrb"
    "\\brdrw15\\brdrs \\cellx7740\\clbrdrl\\brdrw15\\brdrs\\clbrdrt\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs "
    "\\cellx8701\\clbrdrl\\brdrw15\\brdrs\\clbrdrt\\brdrw15\\brdrs\\clbrdrr\\brdrw15\\brdrs\\clbrdrb\\brdrw15"
    "\\brdrs \\cellx9624\\pard\\intbl\\lang1023\\fs22 <DATE>\\fs24\\cell\\pard\\intbl\\qc <TITLE>\\cell\\pard"
    "\\intbl\\fs16 <TOPIC1>  \\line <ICO1>\\fs24\\cell\\fs16 <TOPIC2>  \\line <ICO2>\\fs24  \\cell\\fs16 "
    "<TOPIC3>  \\line <ICO3>\\fs24  \\cell\\row\\pard\\lang1031\\f1\\fs20\\par }";

// A bitmap has no transparency: the see-through parts of a rating picture (all of "Nothing")
// would turn black on paper, so they take the page's white.
QImage onWhite(const QImage& picture)
{
    QImage page(picture.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, picture);
    return page;
}

// The twelve pictures a report can show, each made into RTF once.
class PictureCache
{
public:
    explicit PictureCache(const IconSets& iconSets) : m_iconSets(iconSets) {}

    QByteArray rtf(int set, int index)
    {
        const int key = set * 256 + (index & 0xff);
        auto found = m_rtf.find(key);
        if (found == m_rtf.end())
            found = m_rtf.insert(key, BitmapToRtf(onWhite(AttributeImage(m_iconSets.list(set), index))));
        return *found;
    }

private:
    const IconSets& m_iconSets;
    QHash<int, QByteArray> m_rtf;
};

RowValues valuesOf(const RowSet& entry, const IconSets& iconSets, PictureCache& pictures)
{
    static const QString ratingColumns[] = {QStringLiteral("mood"), QStringLiteral("weather"),
                                            QStringLiteral("health")};
    RowValues values;
    const QDate day = DaySerial::toDate(entry.textOf(QStringLiteral("date")).toLongLong());
    values.date = ShortDate(day);
    values.title = entry.textOf(QStringLiteral("title"));
    for (int set = 0; set < IconSets::Count; ++set) {
        values.pictures[set] = pictures.rtf(set, entry.textOf(ratingColumns[set]).toInt());
        values.topics[set] = iconSets.title(set);
    }
    return values;
}

// The day's body, or in its place the mark of a body that could not be read: one damaged day
// does not cost the report the days after it.
QByteArray readableBody(const RowSet& entry)
{
    try {
        return Scrambler::unscramble(entry.bytesOf(QStringLiteral("content")));
    } catch (const AppError&) {
        return QByteArrayLiteral("{\\rtf1 ") +
               Rtf::escapeText(Message(QStringLiteral("UnreadableDayMarker"))) + QByteArrayLiteral("\\par}");
    }
}

} // namespace

QByteArray row(const RowValues& values)
{
    const std::pair<QByteArrayView, QByteArray> fields[] = {
        {"<DATE>", Rtf::escapeText(values.date)},
        {"<TITLE>", Rtf::escapeText(values.title)},
        {"<ICO1>", values.pictures[0]},
        {"<ICO2>", values.pictures[1]},
        {"<ICO3>", values.pictures[2]},
        {"<TOPIC1>", Rtf::escapeText(values.topics[0])},
        {"<TOPIC2>", Rtf::escapeText(values.topics[1])},
        {"<TOPIC3>", Rtf::escapeText(values.topics[2])},
    };
    // One pass over the template: what a field brings (a title of "<ICO1>") is never read again
    // as a placeholder.
    const QByteArrayView pattern(RowTemplate);
    QByteArray rtf;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const auto field = pattern[at] != '<'
                               ? std::end(fields)
                               : std::find_if(std::begin(fields), std::end(fields), [&](const auto& entry) {
                                     return pattern.sliced(at).startsWith(entry.first);
                                 });
        if (field == std::end(fields)) {
            rtf += pattern[at++];
            continue;
        }
        rtf += field->second;
        at += field->first.size();
    }
    return rtf;
}

void build(QTextDocument& document, DiaryDatabase& database, qint64 userId, qint64 start, qint64 end,
           const IconSets& iconSets)
{
    document.clear();
    QTextCursor cursor(&document);
    PictureCache pictures(iconSets);
    database.forEachRow(Statements::reportEntries(start, end, userId), [&](const RowSet& entry) {
        InsertRtfAtSelection(cursor, row(valuesOf(entry, iconSets, pictures)));
        InsertRtfAtSelection(cursor, readableBody(entry));
    });
}

} // namespace ReportDocument
