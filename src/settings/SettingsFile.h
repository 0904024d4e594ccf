#pragma once

#include "common/ColorValue.h"
#include "common/DialogOptions.h"
#include "common/LocaleDates.h"

#include <QString>
#include <QStringList>

#include <array>

class IniFile;
class QImage;

inline constexpr qint32 DefaultMenuColor = 15780518; // sky blue
inline constexpr int FullFormattingBarHeight = 95;

// Values of diary.ini that depend on the running window or the day; the caller knows them.
struct SettingsDefaults
{
    // Translated captions of the mood, weather and health groups.
    std::array<QString, 3> iconTitles;
    // Where the window sits when centred at its designed 800 x 600.
    int windowLeft = 0;
    int windowTop = 0;
    // Today as a day serial.
    qint64 today = 0;
    // The automatic frame pictures in listing order; the pattern keys are read only when
    // there is at least one.
    QStringList patternPictures;
    // The first day of the week of a file that names none yet: the locale's (0 Sunday).
    int firstDayOfWeek = FirstWeekDayFromSunday();
};

// Every key of diary.ini, with the value a fresh file gives.
struct StoredSettings
{
    qint32 startColor = DefaultStartColor; // "Messages" / "Start color"
    qint32 endColor = DefaultEndColor;     // "Messages" / "End color"
    std::array<bool, 4> generalOptions{};  // "General" / "Option0" ... "Option3"
    // "Pattern": the automatic picture shown this run (after the daily change), the day
    // stored with it (today at a close) and the frame mode (0 automatic, 1 custom).
    int patternIndex = 0;
    qint64 patternDate = 0;
    int patternChangeType = 0;
    QString languageFile; // "Language" / "File": a file name in LScripts, no folder part
    int formattingBarHeight = FullFormattingBarHeight; // "Textformatting" / "Height"
    QString lastUser;                                  // "Most recent" / "Last User"
    int managementBarPosition = 0;                     // "Management bar" / "Position": 0 left, 1 right
    int menuPosition = 0;                              // "Menu" / "Position": 0 left, 1 right
    qint32 menuColor = DefaultMenuColor;               // "Menu" / "Color"
    int firstDayOfWeek = 0;            // "Calendar" / "First day of week": 0 Sunday ... 6 Saturday
    std::array<QString, 3> iconTitles; // "Icon1" ... "Icon3" / "Title"
    QString defaultFontName = QStringLiteral("Arial"); // "Default font"
    qint32 defaultFontColor = 0;
    int defaultFontSize = 10;
    int defaultFontStyle = 0; // 1 bold, 2 italic, 4 underline, 8 strike-out
    qint32 textfieldDefaultColor = ColorValue::WindowBackground; // "Textfield" / "Default color"
    int windowLeft = 0;                                          // "Window"
    int windowTop = 0;
    int windowHeight = 600; // read only when not maximized
    int windowWidth = 800;
    bool windowMaximized = false;
    qint32 windowColor = 0; // written for information, never read

    bool operator==(const StoredSettings&) const = default;
};

// Reads every key; missing keys, values that are not numbers or too large for their field,
// and choices outside their range (sides, frame mode, first day of week) give the defaults.
StoredSettings readSettings(const IniFile& ini, const SettingsDefaults& defaults);

// "Icon1" ... "Icon3" / "Title"; the defaults are the translated captions of the three groups,
// known only once the window is translated.
std::array<QString, 3> readIconTitles(const IniFile& ini, const std::array<QString, 3>& defaults);

// Writes the keys of a close in their fixed order. A failed write raises AppError
// "Unable to write to %s" and leaves the keys after it unwritten.
void writeSettings(IniFile& ini, const StoredSettings& settings);

// "Language" / "File": written at the moment the user picks a language.
void writeLanguageFile(IniFile& ini, const QString& fileName);

// The automatic frame picture moves on once per calendar day: a stored day other than
// today advances the index, wrapping to the first picture; an index outside the listing
// (pictures were removed) counts as the first picture.
int dailyPatternIndex(const QStringList& pictures, qint64 lastIndex, qint64 lastDate, qint64 today);

// The custom frame picture, kept in the data folder under this name.
inline constexpr const char* CustomPatternFileName = "CustomPattern.jpg";

// A frame picture is tiled around the window: it is kept no larger than this on either side, which
// covers a strip of any screen while a photograph of 20000 x 20000 pixels would take 1.6 GB.
inline constexpr int MaxPatternSide = 1024;

// A picture the user picked as frame: a name holding ".BMP" is read as a bitmap, else one
// holding ".JPG" as JPEG (names compared in upper case). Null for anything else or for a
// file that does not decode. A larger picture is decoded at a reduced size where the format
// allows it and scaled down to MaxPatternSide.
QImage LoadPatternPicture(const QString& file);
// A JPEG frame picture (the custom one, a shipped one) as it is shown: decoded by libjpeg at 1/2,
// 1/4 or 1/8 of its size where that still covers MaxPatternSide, then scaled down to it.
QImage LoadFramePattern(const QString& file);
// Stores a picture as JPEG of quality 90; the file is replaced whole or not at all.
// Raises AppError "Unable to write to %s" when it cannot be written.
void SaveJpegFile(const QImage& picture, const QString& file);
