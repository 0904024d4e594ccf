/*
 * Keeps the running program's settings in one StoredSettings value and announces each change with
 * its group's signal. Setters store the value and then signal, most of them only when it differs.
 * setValues replaces everything, sends every group's signal and then loaded. The external editor
 * lives outside StoredSettings.
 */
#include "common/Preferences.h"

Preferences::Preferences(QObject* parent) : QObject(parent) {}

void Preferences::setValues(const StoredSettings& values)
{
    // Stored first, so every handler of the signals below already reads the new values; loaded()
    // goes out last.
    m_values = values;
    // One generalOptionsChanged for each option, 0 to 3, whether or not it changed.
    for (int entry = 0; entry < GeneralOptionCount; ++entry)
        emit generalOptionsChanged(entry);
    emit menuChanged();
    emit calendarChanged();
    emit dialogColorsChanged();
    emit languageChanged();
    emit spellingChanged();
    emit framePatternChanged();
    emit editorChanged();
    emit loaded();
}

bool Preferences::generalOption(int entry) const
{
    // Out-of-range entries read as off instead of indexing past the array.
    return entry >= 0 && entry < GeneralOptionCount && m_values.generalOptions[entry];
}

void Preferences::setGeneralOption(int entry, bool on)
{
    // Out of range or unchanged: nothing is stored and no signal goes out.
    if (entry < 0 || entry >= GeneralOptionCount || m_values.generalOptions[entry] == on)
        return;
    m_values.generalOptions[entry] = on;
    emit generalOptionsChanged(entry);
}

void Preferences::setMenuColor(qint32 color)
{
    if (m_values.menuColor == color)
        return;
    m_values.menuColor = color;
    emit menuChanged();
}

void Preferences::setMenuPosition(int side)
{
    if (m_values.menuPosition == side)
        return;
    m_values.menuPosition = side;
    emit menuChanged();
}

void Preferences::setManagementBarPosition(int side)
{
    if (m_values.managementBarPosition == side)
        return;
    m_values.managementBarPosition = side;
    emit calendarChanged();
}

void Preferences::setFirstDayOfWeek(int day)
{
    // Days outside 0 (Sunday) to 6 (Saturday) are dropped, and the stored day is kept.
    if (m_values.firstDayOfWeek == day || day < 0 || day > 6)
        return;
    m_values.firstDayOfWeek = day;
    emit calendarChanged();
}

void Preferences::setDialogColors(qint32 startColor, qint32 endColor)
{
    // One signal for the pair, sent when either colour differs.
    if (m_values.startColor == startColor && m_values.endColor == endColor)
        return;
    m_values.startColor = startColor;
    m_values.endColor = endColor;
    emit dialogColorsChanged();
}

// Also when the same file is chosen again: a script edited since is read anew.
void Preferences::setLanguageFile(const QString& fileName)
{
    m_values.languageFile = fileName;
    emit languageChanged();
}

void Preferences::setFrameMode(int mode)
{
    if (m_values.patternChangeType == mode)
        return;
    m_values.patternChangeType = mode;
    emit framePatternChanged();
}

void Preferences::customPatternStored()
{
    emit framePatternChanged();
}

QFont Preferences::defaultFont() const
{
    QFont font(m_values.defaultFontName);
    // A size of 0 or less keeps QFont's own default. The style bits combine: 5 is bold and
    // underlined.
    if (m_values.defaultFontSize > 0)
        font.setPointSize(m_values.defaultFontSize);
    font.setBold(m_values.defaultFontStyle & 1);
    font.setItalic(m_values.defaultFontStyle & 2);
    font.setUnderline(m_values.defaultFontStyle & 4);
    font.setStrikeOut(m_values.defaultFontStyle & 8);
    return font;
}

QColor Preferences::defaultFontColor() const
{
    return ColorValue::toColor(m_values.defaultFontColor);
}

void Preferences::setDefaultFont(const QFont& font, const QColor& color)
{
    m_values.defaultFontName = font.family();
    // Rounded to whole points, so 10.5 is stored as 11. There is no equality check, so
    // editorChanged is always sent.
    m_values.defaultFontSize = qRound(font.pointSizeF());
    m_values.defaultFontStyle = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                                (font.strikeOut() ? 8 : 0);
    m_values.defaultFontColor = ColorValue::fromColor(color);
    emit editorChanged();
}

void Preferences::setTextfieldColor(qint32 color)
{
    if (m_values.textfieldDefaultColor == color)
        return;
    m_values.textfieldDefaultColor = color;
    emit editorChanged();
}

void Preferences::setExternalEditor(const QString& path)
{
    // Not part of StoredSettings, so setValues neither sets nor resets it.
    if (m_externalEditor == path)
        return;
    m_externalEditor = path;
    emit editorChanged();
}

void Preferences::setSpellingDictionary(const QString& choice)
{
    if (m_values.spellingDictionary == choice)
        return;
    m_values.spellingDictionary = choice;
    emit spellingChanged();
}
