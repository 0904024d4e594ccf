/*
 * Holds the three image lists (mood, weather, health) and their titles. The built-in pictures are
 * drawn as vector shapes into empty images through drawnPicture. load replaces a list from its
 * ICONS file when that file reads and parses, and save writes it back with its list name and
 * position. A title has two layers: a user title overrides a language title. Every title change
 * goes through changeTitles, which compares the shown titles before and after and emits
 * titleChanged for each set that differs.
 */
#include "ratings/IconSets.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Where the lists sat on the main window; stored in the files, meaningless to readers.
constexpr int ListLeft[IconSets::Count] = {704, 736, 768};
constexpr int ListTop = 8;

const QColor Outline(0x5d, 0x40, 0x37);

// Every built-in picture starts as ImageList::emptyPicture, so pixels the drawing does not touch
// keep that picture's background.
QImage drawnPicture(const std::function<void(QPainter&)>& draw)
{
    QImage picture = ImageList::emptyPicture();
    QPainter painter(&picture);
    // Antialiasing smooths the fractional coordinates the shapes below use.
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// --- mood: a yellow face ---

enum class Mouth { Smile, Straight, Sad };

void drawFace(QPainter& painter, Mouth mouth)
{
    // The gradient's centre (12, 10) lies up and left of the face's centre (16, 16), so the light
    // side falls toward the top left.
    QRadialGradient skin(QPointF(12, 10), 18);
    skin.setColorAt(0, QColor(0xff, 0xf1, 0x76));
    skin.setColorAt(1, QColor(0xf9, 0xb8, 0x00));
    painter.setPen(QPen(QColor(0xa0, 0x6a, 0x00), 1.5));
    painter.setBrush(skin);
    // The circle spans 1.5 to 30.5, which keeps the 1.5-wide pen inside the 32-pixel picture.
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));

    painter.setPen(Qt::NoPen);
    painter.setBrush(Outline);
    painter.drawEllipse(QRectF(9.2, 9, 3.6, 5));
    painter.drawEllipse(QRectF(19.2, 9, 3.6, 5));

    QPainterPath line;
    // Y grows downward, so a control point below the ends (27.5 against 18.5) bends the line down
    // into a smile, and one above (16.5 against 24.5) makes a frown.
    switch (mouth) {
    case Mouth::Smile:
        line.moveTo(8.5, 18.5);
        line.quadTo(16, 27.5, 23.5, 18.5);
        break;
    case Mouth::Straight:
        line.moveTo(10, 21.5);
        line.lineTo(22, 21.5);
        break;
    case Mouth::Sad:
        line.moveTo(9.5, 24.5);
        line.quadTo(16, 16.5, 22.5, 24.5);
        break;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Outline, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(line);
}

// --- weather: sun, cloud, rain ---

void drawSun(QPainter& painter, QPointF centre, qreal radius)
{
    painter.setPen(QPen(QColor(0xff, 0x9f, 0x00), radius / 3.2, Qt::SolidLine, Qt::RoundCap));
    // The eight rays are 45 degrees apart, each drawn in a rotated frame from 1.45 to 2 radii out.
    // With radius 7.5 they run from about 10.9 to 15 pixels from the centre.
    for (int ray = 0; ray < 8; ++ray) {
        painter.save();
        painter.translate(centre);
        painter.rotate(ray * 45.0);
        painter.drawLine(QPointF(0, -radius * 1.45), QPointF(0, -radius * 2.0));
        painter.restore();
    }
    QRadialGradient glow(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    glow.setColorAt(0, QColor(0xff, 0xf5, 0x9d));
    glow.setColorAt(1, QColor(0xff, 0xb3, 0x00));
    painter.setPen(QPen(QColor(0xe6, 0x8a, 0x00), 1.2));
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
}

QPainterPath cloudShape(const QRectF& box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath cloud;
    // With WindingFill and simplified(), the overlapping puffs become one outline, so the pen
    // draws no lines inside the cloud.
    cloud.setFillRule(Qt::WindingFill); // the puffs overlap: their union is the cloud
    cloud.addEllipse(QRectF(box.left(), box.top() + h * 0.38, w * 0.38, h * 0.62));
    cloud.addEllipse(QRectF(box.left() + w * 0.2, box.top(), w * 0.52, h * 0.85));
    cloud.addEllipse(QRectF(box.left() + w * 0.56, box.top() + h * 0.28, w * 0.44, h * 0.72));
    cloud.addRoundedRect(QRectF(box.left() + w * 0.12, box.top() + h * 0.5, w * 0.76, h * 0.5), h * 0.25,
                         h * 0.25);
    return cloud.simplified();
}

void drawCloud(QPainter& painter, const QRectF& box, QColor light, QColor dark)
{
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, light);
    shade.setColorAt(1, dark);
    painter.setPen(QPen(dark.darker(150), 1.2));
    painter.setBrush(shade);
    painter.drawPath(cloudShape(box));
}

void drawRain(QPainter& painter)
{
    // The cloud fills the top (y 3 to 19). Below it, each drop at x 10, 17 and 24 is two dashes
    // slanting left.
    drawCloud(painter, QRectF(2, 3, 28, 16), QColor(0xb0, 0xb8, 0xc0), QColor(0x6e, 0x78, 0x82));
    painter.setPen(QPen(QColor(0x1e, 0x88, 0xe5), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (const qreal x : {10.0, 17.0, 24.0}) {
        painter.drawLine(QPointF(x, 21.5), QPointF(x - 2, 25.5));
        painter.drawLine(QPointF(x - 3.5, 27), QPointF(x - 4.5, 29));
    }
}

// --- health: a fist with its thumb up, sideways or down ---

const QColor SkinLine(0xa8, 0x65, 0x2a);

void drawHand(QPainter& painter, const QPainterPath& fist, const QPainterPath& thumb)
{
    QLinearGradient skin(QPointF(10, 0), QPointF(27, 0));
    skin.setColorAt(0, QColor(0xff, 0xe0, 0xb2));
    skin.setColorAt(1, QColor(0xf6, 0xb2, 0x6b));
    painter.setPen(QPen(SkinLine, 1.2));
    painter.setBrush(skin);
    // Uniting fist and thumb lets the pen trace one outline, with no line where the thumb overlaps
    // the fist.
    painter.drawPath(fist.united(thumb));
}

void drawFingerLines(QPainter& painter, std::initializer_list<qreal> rows, qreal from, qreal to)
{
    painter.setPen(QPen(SkinLine, 1.0, Qt::SolidLine, Qt::RoundCap));
    for (const qreal y : rows)
        painter.drawLine(QPointF(from, y), QPointF(to, y));
}

void drawSleeve(QPainter& painter, const QRectF& cuff)
{
    QLinearGradient cloth(cuff.topLeft(), cuff.topRight());
    cloth.setColorAt(0, QColor(0x64, 0xb5, 0xf6));
    cloth.setColorAt(1, QColor(0x1e, 0x6f, 0xc8));
    painter.setPen(QPen(QColor(0x0d, 0x47, 0xa1), 1.2));
    painter.setBrush(cloth);
    painter.drawRoundedRect(cuff, 1.5, 1.5);
}

void drawThumbUp(QPainter& painter)
{
    QPainterPath fist;
    fist.addRoundedRect(QRectF(10, 13.5, 17, 15.5), 3.5, 3.5);
    QPainterPath thumb;
    thumb.moveTo(11, 15);
    thumb.lineTo(13.2, 5.5);
    thumb.cubicTo(13.8, 2.5, 18.6, 2.5, 18.8, 5.8);
    thumb.lineTo(18.6, 14);
    thumb.closeSubpath();
    drawHand(painter, fist, thumb);
    drawFingerLines(painter, {17.5, 21.2, 24.9}, 18.5, 26.5);
    // The sleeve is drawn last, so it covers the fist's left edge at x 10.
    drawSleeve(painter, QRectF(3.5, 12.5, 7, 17.5));
}

// The fist seen from the side, the thumb lying on top and pointing to the right.
void drawThumbSideways(QPainter& painter)
{
    QPainterPath fist;
    fist.addRoundedRect(QRectF(10, 11, 14.5, 16), 3.5, 3.5);
    QPainterPath thumb;
    thumb.moveTo(12, 11.5);
    thumb.lineTo(26.5, 10.2);
    thumb.cubicTo(29.8, 10, 29.8, 15.6, 26.5, 15.6);
    thumb.lineTo(14, 16.5);
    thumb.closeSubpath();
    drawHand(painter, fist, thumb);
    drawFingerLines(painter, {19.5, 22.8}, 14.5, 23.5);
    drawSleeve(painter, QRectF(3.5, 9.5, 7, 19));
}

QImage thumbDown()
{
    return drawnPicture([](QPainter& painter) {
        // translate(0, 32) with scale(1, -1) maps y to 32 - y. The raised thumb tip near y 2.5
        // ends up near y 29.5, pointing down.
        painter.translate(0, 32);
        painter.scale(1, -1);
        drawThumbUp(painter);
    });
}

ImageList moodList()
{
    // Only indexes 1 to 3 are drawn; index 0 keeps whatever a new ImageList holds.
    ImageList list;
    list.setPicture(1, drawnPicture([](QPainter& p) { drawFace(p, Mouth::Smile); }));
    list.setPicture(2, drawnPicture([](QPainter& p) { drawFace(p, Mouth::Straight); }));
    list.setPicture(3, drawnPicture([](QPainter& p) { drawFace(p, Mouth::Sad); }));
    return list;
}

ImageList weatherList()
{
    ImageList list;
    list.setPicture(1, drawnPicture([](QPainter& p) { drawSun(p, QPointF(16, 16), 7.5); }));
    list.setPicture(2, drawnPicture([](QPainter& p) {
                        drawSun(p, QPointF(12, 11.5), 5.5);
                        drawCloud(p, QRectF(7, 13, 23, 15), QColor(0xfa, 0xfa, 0xfa),
                                  QColor(0x9e, 0x9e, 0x9e));
                    }));
    list.setPicture(3, drawnPicture(drawRain));
    return list;
}

ImageList healthList()
{
    ImageList list;
    list.setPicture(1, drawnPicture(drawThumbUp));
    list.setPicture(2, drawnPicture(drawThumbSideways));
    list.setPicture(3, thumbDown());
    return list;
}

} // namespace

IconSets::IconSets()
{
    for (int set = 0; set < Count; ++set) {
        m_lists[set] = builtInList(set);
        m_languageTitles[set] = builtInTitle(set);
    }
}

QString IconSets::title(int set) const
{
    // An empty user title means the set follows its language title.
    const QString& own = m_userTitles.at(set);
    return own.isEmpty() ? m_languageTitles.at(set) : own;
}

// Runs a change of the titles and tells of each set whose shown title it changed.
template <typename Change> void IconSets::changeTitles(Change change)
{
    std::array<QString, Count> before;
    for (int set = 0; set < Count; ++set)
        before[set] = title(set);
    change();
    for (int set = 0; set < Count; ++set)
        if (title(set) != before[set])
            emit titleChanged(set);
}

void IconSets::setTitle(int set, const QString& title)
{
    // A title equal to the language title is stored as empty, so it keeps following later language
    // changes. Setting "Mood" while the language title is "Mood" clears the user title.
    changeTitles([&] { m_userTitles[set] = title == m_languageTitles.at(set) ? QString() : title; });
}

void IconSets::setLanguageTitles(const std::array<QString, 3>& titles)
{
    changeTitles([&] {
        for (int set = 0; set < Count; ++set)
            m_languageTitles[set] = titles[set].isEmpty() ? builtInTitle(set) : titles[set];
    });
}

void IconSets::restoreTitle(int set, const QString& stored, const QStringList& languageCaptions)
{
    // A stored caption that equals the built-in title or any known language caption is not kept as
    // the user's own. It is cleared, so the set shows the active language's title.
    const bool languageCaption = stored == builtInTitle(set) || languageCaptions.contains(stored);
    setTitle(set, languageCaption ? QString() : stored);
}

std::array<QString, 3> IconSets::translatedTitles()
{
    std::array<QString, 3> titles;
    for (int set = 0; set < Count; ++set)
        titles[set] = MessageText(QStringLiteral("FormMain"), groupName(set) + QStringLiteral(".Caption"),
                                  builtInTitle(set))
                          .trimmed();
    return titles;
}

QString IconSets::fileName(int set)
{
    // Set 1 gives "ICONS1.DAT". load and save append it straight to dataFolder, which must
    // therefore end with a separator.
    return QStringLiteral("ICONS%1.DAT").arg(set);
}

QString IconSets::groupName(int set)
{
    static const QString names[Count] = {QStringLiteral("gbxMood"), QStringLiteral("gbxWeather"),
                                         QStringLiteral("gbxHealth")};
    return names[set];
}

QString IconSets::listName(int set)
{
    static const QString names[Count] = {QStringLiteral("imlMood"), QStringLiteral("imlWeather"),
                                         QStringLiteral("imlHealth")};
    return names[set];
}

ImageList IconSets::builtInList(int set)
{
    switch (set) {
    case Mood:
        return moodList();
    case Weather:
        return weatherList();
    default:
        // The default branch serves Health and any other value.
        return healthList();
    }
}

QString IconSets::builtInTitle(int set)
{
    static const QString titles[Count] = {QStringLiteral("Mood"), QStringLiteral("Weather"),
                                          QStringLiteral("Health")};
    return titles[set];
}

QStringList IconSets::load(const QString& dataFolder)
{
    QStringList damaged;
    for (int set = 0; set < Count; ++set) {
        const QString path = dataFolder + fileName(set);
        // A missing file is not reported as damage; the list already held stays.
        if (!QFileInfo::exists(path))
            continue;
        QFile file(path);
        ImageList loaded;
        // The list is replaced only when the file both opens and parses. Otherwise its path is
        // reported and the list already held stays.
        if (file.open(QIODevice::ReadOnly) && ImageListStream::read(file.readAll(), loaded))
            m_lists[set] = loaded;
        else
            damaged.append(path);
    }
    return damaged;
}

void IconSets::save(int set, const QString& dataFolder) const
{
    const QString path = dataFolder + fileName(set);
    // The list name and the stored position are written with the pictures.
    writeWholeFileOrFail(path,
                         ImageListStream::write(m_lists.at(set), listName(set), ListLeft[set], ListTop));
}

QString DamagedIconSetMessage(const QString& file)
{
    // The file path fills the placeholder of the IconSetDamaged message.
    return FillPlaceholder(Message(QStringLiteral("IconSetDamaged")), file);
}
