/*
 * Converts between the settings file and StoredSettings, and loads and stores the frame pattern
 * picture. readSettings reads each section with a fallback and turns values that do not fit their
 * field or range into that fallback or 0. writeSettings writes the settings back, but not the
 * language file or spelling dictionary, which have their own writers. dailyPatternIndex picks the
 * picture for the day. The picture functions keep both sides within MaxPatternSide and store JPEG,
 * throwing AppError when encoding fails.
 */
#include "settings/SettingsFile.h"

#include "common/Jpeg.h"

#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <limits>

namespace {

// Section names shared by reader and writer, so both sides use the same spelling.
const QString Messages = QStringLiteral("Messages");
const QString General = QStringLiteral("General");
const QString Pattern = QStringLiteral("Pattern");
const QString Window = QStringLiteral("Window");
const QString DefaultFont = QStringLiteral("Default font");
const QString Spelling = QStringLiteral("Spelling");
const QString Dictionary = QStringLiteral("Dictionary");

QString optionKey(int entry)
{
    // Entry 2 is stored under the key "Option2".
    return QStringLiteral("Option") + QString::number(entry);
}
QString iconSection(int set)
{
    // Sets are zero-based in code and one-based in the file: set 0 is the section "Icon1".
    return QStringLiteral("Icon") + QString::number(set + 1);
}

// A number too large for its field is as unusable as one that does not parse.
template <typename T> T readNumber(const IniFile& ini, const QString& section, const QString& key, T fallback)
{
    // readInteger gives a 64-bit value; for qint32 a stored 3000000000 is out of range and yields
    // the fallback instead of wrapping to a negative colour.
    const qint64 value = ini.readInteger(section, key, fallback);
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return fallback;
    return T(value);
}

// A choice among `count` entries; anything else would leave the control without a selection.
int readChoice(const IniFile& ini, const QString& section, const QString& key, int count)
{
    const int value = readNumber<int>(ini, section, key, 0);
    // With count 2, a stored 5 or -1 reads as 0, as does a missing key.
    return value >= 0 && value < count ? value : 0;
}

// A file named by the settings lies in its own folder: a name with a folder part ("../../dev/zero")
// is no name of a file there and reads as no name, as on a first start.
QString plainFileName(const QString& name)
{
    // Separators of either kind, a NUL character and the names "." and ".." all give an empty
    // name.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

void readPattern(const IniFile& ini, const SettingsDefaults& defaults, StoredSettings& s)
{
    // Without pattern pictures, the date is today and patternIndex keeps its StoredSettings
    // default.
    s.patternDate = defaults.today;
    if (!defaults.patternPictures.isEmpty()) {
        const qint64 lastIndex = ini.readInteger(Pattern, QStringLiteral("Last index"), 0);
        s.patternDate = ini.readInteger(Pattern, QStringLiteral("Last date"), defaults.today);
        // With 5 pictures, a last index of 2 and a last date before today, the index becomes 3.
        s.patternIndex =
            dailyPatternIndex(defaults.patternPictures, lastIndex, s.patternDate, defaults.today);
    }
    // Only 0 and 1 are valid change types.
    s.patternChangeType = readChoice(ini, Pattern, QStringLiteral("ChangeType"), 2);
}

void readWindow(const IniFile& ini, const SettingsDefaults& defaults, StoredSettings& s)
{
    s.windowLeft = readNumber<int>(ini, Window, QStringLiteral("Left"), defaults.windowLeft);
    s.windowTop = readNumber<int>(ini, Window, QStringLiteral("Top"), defaults.windowTop);
    s.windowMaximized = ini.readBool(Window, QStringLiteral("Maximized"), false);
    // Width and height are read only for a window that was not maximized; a maximized one keeps
    // the StoredSettings default size.
    if (!s.windowMaximized) {
        s.windowHeight = readNumber<int>(ini, Window, QStringLiteral("Height"), s.windowHeight);
        s.windowWidth = readNumber<int>(ini, Window, QStringLiteral("Width"), s.windowWidth);
    }
}

void readDefaultFont(const IniFile& ini, StoredSettings& s)
{
    s.defaultFontName = ini.readString(DefaultFont, QStringLiteral("Name"), s.defaultFontName);
    s.defaultFontColor = readNumber<qint32>(ini, DefaultFont, QStringLiteral("Color"), s.defaultFontColor);
    s.defaultFontSize = readNumber<int>(ini, DefaultFont, QStringLiteral("Size"), s.defaultFontSize);
    s.defaultFontStyle = readNumber<int>(ini, DefaultFont, QStringLiteral("Style"), s.defaultFontStyle);
}

void writeDefaultFont(IniFile& ini, const StoredSettings& s)
{
    ini.writeString(DefaultFont, QStringLiteral("Name"), s.defaultFontName);
    ini.writeInteger(DefaultFont, QStringLiteral("Color"), s.defaultFontColor);
    ini.writeInteger(DefaultFont, QStringLiteral("Size"), s.defaultFontSize);
    ini.writeInteger(DefaultFont, QStringLiteral("Style"), s.defaultFontStyle);
}

void writeWindowBounds(IniFile& ini, const StoredSettings& s)
{
    ini.writeInteger(Window, QStringLiteral("Left"), s.windowLeft);
    ini.writeInteger(Window, QStringLiteral("Top"), s.windowTop);
    ini.writeInteger(Window, QStringLiteral("Height"), s.windowHeight);
    ini.writeInteger(Window, QStringLiteral("Width"), s.windowWidth);
    ini.writeBool(Window, QStringLiteral("Maximized"), s.windowMaximized);
}

} // namespace

StoredSettings readSettings(const IniFile& ini, const SettingsDefaults& defaults)
{
    StoredSettings s;
    s.startColor = readNumber<qint32>(ini, Messages, QStringLiteral("Start color"), s.startColor);
    s.endColor = readNumber<qint32>(ini, Messages, QStringLiteral("End color"), s.endColor);
    for (int entry = 0; entry < int(s.generalOptions.size()); ++entry)
        s.generalOptions[entry] = ini.readBool(General, optionKey(entry), false);
    readPattern(ini, defaults, s);
    s.languageFile =
        plainFileName(ini.readString(QStringLiteral("Language"), QStringLiteral("File"), QString()));
    s.formattingBarHeight = readNumber<int>(ini, QStringLiteral("Textformatting"), QStringLiteral("Height"),
                                            s.formattingBarHeight);
    s.lastUser = ini.readString(QStringLiteral("Most recent"), QStringLiteral("Last User"), QString());
    s.managementBarPosition =
        readChoice(ini, QStringLiteral("Management bar"), QStringLiteral("Position"), 2);
    s.menuPosition = readChoice(ini, QStringLiteral("Menu"), QStringLiteral("Position"), 2);
    s.firstDayOfWeek = readNumber<int>(ini, QStringLiteral("Calendar"), QStringLiteral("First day of week"),
                                       defaults.firstDayOfWeek);
    // A missing day falls back to the default, but a stored 7 or -1 becomes 0, not the default.
    if (s.firstDayOfWeek < 0 || s.firstDayOfWeek > 6)
        s.firstDayOfWeek = 0;
    readDefaultFont(ini, s);
    s.textfieldDefaultColor = readNumber<qint32>(ini, QStringLiteral("Textfield"),
                                                 QStringLiteral("Default color"), s.textfieldDefaultColor);
    readWindow(ini, defaults, s);
    s.menuColor = readNumber<qint32>(ini, QStringLiteral("Menu"), QStringLiteral("Color"), s.menuColor);
    s.iconTitles = readIconTitles(ini, defaults.iconTitles);
    // Surrounding blanks are dropped, so a name with only blanks reads as empty.
    s.spellingDictionary = ini.readString(Spelling, Dictionary, QString()).trimmed();
    return s;
}

std::array<QString, 3> readIconTitles(const IniFile& ini, const std::array<QString, 3>& defaults)
{
    std::array<QString, 3> titles;
    for (int set = 0; set < int(titles.size()); ++set)
        titles[set] = ini.readString(iconSection(set), QStringLiteral("Title"), defaults[set]);
    return titles;
}

void writeSettings(IniFile& ini, const StoredSettings& s)
{
    for (int entry = 0; entry < int(s.generalOptions.size()); ++entry)
        ini.writeBool(General, optionKey(entry), s.generalOptions[entry]);
    // Everything read back by readSettings is written, except the language file and the spelling
    // dictionary.
    ini.writeInteger(Pattern, QStringLiteral("Last index"), s.patternIndex);
    ini.writeInteger(Pattern, QStringLiteral("Last date"), s.patternDate);
    ini.writeInteger(Pattern, QStringLiteral("ChangeType"), s.patternChangeType);
    ini.writeString(QStringLiteral("Most recent"), QStringLiteral("Last User"), s.lastUser);
    ini.writeInteger(QStringLiteral("Textformatting"), QStringLiteral("Height"), s.formattingBarHeight);
    ini.writeInteger(Messages, QStringLiteral("Start color"), s.startColor);
    ini.writeInteger(Messages, QStringLiteral("End color"), s.endColor);
    ini.writeInteger(Window, QStringLiteral("Color"), s.windowColor);
    ini.writeInteger(QStringLiteral("Menu"), QStringLiteral("Color"), s.menuColor);
    ini.writeInteger(QStringLiteral("Menu"), QStringLiteral("Position"), s.menuPosition);
    ini.writeInteger(QStringLiteral("Management bar"), QStringLiteral("Position"), s.managementBarPosition);
    ini.writeInteger(QStringLiteral("Calendar"), QStringLiteral("First day of week"), s.firstDayOfWeek);
    for (int set = 0; set < int(s.iconTitles.size()); ++set)
        ini.writeString(iconSection(set), QStringLiteral("Title"), s.iconTitles[set]);
    writeDefaultFont(ini, s);
    ini.writeInteger(QStringLiteral("Textfield"), QStringLiteral("Default color"), s.textfieldDefaultColor);
    // The size is written even for a maximized window, though readWindow ignores it then.
    writeWindowBounds(ini, s);
}

void writeSpellingDictionary(IniFile& ini, const QString& choice)
{
    ini.writeString(Spelling, Dictionary, choice);
}

void writeLanguageFile(IniFile& ini, const QString& fileName)
{
    ini.writeString(QStringLiteral("Language"), QStringLiteral("File"), fileName);
}

int dailyPatternIndex(const QStringList& pictures, qint64 lastIndex, qint64 lastDate, qint64 today)
{
    // A stored index outside the list, or any index on an empty list, starts again at 0.
    if (lastIndex < 0 || lastIndex >= pictures.size())
        return 0;
    // With 3 pictures and a last index of 1, the same day keeps 1 and any other date gives 2; from
    // a last index of 2, another date gives 3, which wraps to 0.
    const qint64 index = lastDate == today ? lastIndex : lastIndex + 1;
    return index < pictures.size() ? int(index) : 0;
}

namespace {

QImage withinPatternSize(const QImage& picture)
{
    // A picture within the limit is returned unchanged.
    if (picture.width() <= MaxPatternSide && picture.height() <= MaxPatternSide)
        return picture;
    // A larger one keeps its shape: a picture twice as wide as high becomes MaxPatternSide wide
    // and half that high.
    return picture.scaled(MaxPatternSide, MaxPatternSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage bitmapWithinPatternSize(const QString& file)
{
    QImageReader reader(file, "BMP");
    const QSize size = reader.size();
    // The scaled size is set before reading, so a large bitmap is decoded at the reduced size;
    // when the header gives no valid size, the bitmap is read as it is.
    if (size.isValid() && (size.width() > MaxPatternSide || size.height() > MaxPatternSide))
        reader.setScaledSize(size.scaled(MaxPatternSide, MaxPatternSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

QImage LoadPatternPicture(const QString& file)
{
    // The format is chosen by ".BMP" or ".JPG" anywhere in the upper-cased name, BMP first, so
    // "a.bmp.jpg" is read as a bitmap; any other name gives a null image.
    const QString name = file.toUpper();
    if (name.contains(QStringLiteral(".BMP")))
        return bitmapWithinPatternSize(file);
    if (name.contains(QStringLiteral(".JPG")))
        return LoadFramePattern(file);
    return QImage();
}

QImage LoadFramePattern(const QString& file)
{
    QFile in(file);
    // A file that cannot be opened gives a null image.
    if (!in.open(QIODevice::ReadOnly))
        return QImage();
    // withinPatternSize ensures that neither side exceeds MaxPatternSide, whatever decodeToFit
    // returns.
    return withinPatternSize(Jpeg::decodeToFit(in.readAll(), QSize(MaxPatternSide, MaxPatternSide)));
}

void SaveJpegFile(const QImage& picture, const QString& file)
{
    const QByteArray jpeg = Jpeg::encode(picture);
    // An empty encoding throws AppError with the file name in the message, and nothing is written.
    if (jpeg.isEmpty())
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), file));
    writeWholeFileOrFail(file, jpeg);
}
