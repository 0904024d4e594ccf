#pragma once

#include "common/LocaleDates.h"
#include "common/Preferences.h"

#include <QString>
#include <QStringList>

#include <array>

class IniFile;
class QImage;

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
// Written at the moment of the choice, like the language.
void writeSpellingDictionary(IniFile& ini, const QString& choice);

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
