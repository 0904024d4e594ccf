#pragma once

#include "common/ColorValue.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <array>

inline constexpr qint32 DefaultMenuColor = 15780518; // sky blue
inline constexpr int FullFormattingBarHeight = 95;
inline constexpr qint32 DefaultStartColor = 65535;  // yellow
inline constexpr qint32 DefaultEndColor = 16711935; // fuchsia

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
    // "Spelling" / "Dictionary": empty (or missing, as older installations write it) follows
    // the interface language, "off" checks nothing, anything else names a dictionary.
    QString spellingDictionary;
    int windowLeft = 0; // "Window"
    int windowTop = 0;
    int windowHeight = 600; // read only when not maximized
    int windowWidth = 800;
    bool windowMaximized = false;
    qint32 windowColor = 0; // written for information, never read

    bool operator==(const StoredSettings&) const = default;
};

// The settings of the running program as one model: the window owns it, the settings file
// fills it at start and takes it back at close, the Options pages edit it, and every page
// reads it and follows the signal of the group it shows. setValues() (the start) sends every
// group's signal, then loaded().
class Preferences : public QObject
{
    Q_OBJECT
public:
    enum GeneralOption { MinimizeToTray, ExecuteOnStartup, NoExitDialog, FiscalWeeks, GeneralOptionCount };
    enum Side { Left, Right };
    enum FrameMode { Automatic, Custom };

    explicit Preferences(QObject* parent = nullptr);

    const StoredSettings& values() const { return m_values; }
    void setValues(const StoredSettings& values);

    bool generalOption(int entry) const;
    void setGeneralOption(int entry, bool on);

    qint32 menuColor() const { return m_values.menuColor; }
    void setMenuColor(qint32 color);
    int menuPosition() const { return m_values.menuPosition; }
    void setMenuPosition(int side);

    int managementBarPosition() const { return m_values.managementBarPosition; }
    void setManagementBarPosition(int side);
    // 0 Sunday ... 6 Saturday.
    int firstDayOfWeek() const { return m_values.firstDayOfWeek; }
    void setFirstDayOfWeek(int day);

    qint32 dialogStartColor() const { return m_values.startColor; }
    qint32 dialogEndColor() const { return m_values.endColor; }
    void setDialogColors(qint32 startColor, qint32 endColor);

    // A file name in the scripts folder.
    QString languageFile() const { return m_values.languageFile; }
    void setLanguageFile(const QString& fileName);

    int frameMode() const { return m_values.patternChangeType; }
    void setFrameMode(int mode);
    // A new custom frame picture was stored: the frame shows it.
    void customPatternStored();

    // The font, colour and text-field colour that new text starts with.
    QFont defaultFont() const;
    QColor defaultFontColor() const;
    void setDefaultFont(const QFont& font, const QColor& color);
    qint32 textfieldColor() const { return m_values.textfieldDefaultColor; }
    void setTextfieldColor(qint32 color);
    // See StoredSettings::spellingDictionary.
    QString spellingDictionary() const { return m_values.spellingDictionary; }
    void setSpellingDictionary(const QString& choice);
    // Chosen anew in every run: never stored.
    QString externalEditor() const { return m_externalEditor; }
    void setExternalEditor(const QString& path);

    // State the window keeps for the next start; nobody follows it while the program runs.
    int formattingBarHeight() const { return m_values.formattingBarHeight; }
    void setFormattingBarHeight(int height) { m_values.formattingBarHeight = height; }
    QString lastUser() const { return m_values.lastUser; }
    void setLastUser(const QString& name) { m_values.lastUser = name; }
    StoredSettings& windowState() { return m_values; }

signals:
    void generalOptionsChanged(int entry);
    void menuChanged();
    void calendarChanged();
    void dialogColorsChanged();
    void languageChanged();
    void framePatternChanged();
    void editorChanged();
    void spellingChanged();
    void loaded();

private:
    StoredSettings m_values;
    QString m_externalEditor;
};
