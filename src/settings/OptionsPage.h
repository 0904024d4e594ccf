#pragma once

#include "common/AppFolders.h"
#include "common/Preferences.h"
#include "widgets/RadioGroup.h"

#include <QGroupBox>
#include <QListWidget>
#include <QWidget>

class ColorSwatch;
class IconPicture;
class IconSets;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The check list lbxGeneralOptions. A tick toggled with Space counts as a click, so that
// keyboard users reach the same handler as mouse users.
class GeneralOptionsList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

    // Every entry shows whole, without scrolling.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void tickedByKey();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The Options page pnlOptions: it shows the preferences and edits them. What a setting does
// elsewhere (the tray, the menu, the calendar, the language ...) is done by whoever follows the
// preferences; the page only carries out what belongs to its own controls (the autostart entry,
// the custom frame picture and the icon sets it stores).
class OptionsPage : public QWidget
{
    Q_OBJECT
public:
    // The entries of the page's lists and radio groups, in the order of the preferences.
    enum GeneralOption {
        MinimizeToTray = Preferences::MinimizeToTray,
        ExecuteOnStartup = Preferences::ExecuteOnStartup,
        NoExitDialog = Preferences::NoExitDialog,
        FiscalWeeks = Preferences::FiscalWeeks,
        GeneralOptionCount = Preferences::GeneralOptionCount
    };
    enum Side { Left = Preferences::Left, Right = Preferences::Right };
    enum FrameMode { Automatic = Preferences::Automatic, Custom = Preferences::Custom };

    // The page writes the custom frame picture and the icon sets into the data folder and
    // lists the language scripts of the program folder.
    OptionsPage(Preferences& preferences, IconSets& iconSets, const AppFolders& folders, QWidget* parent);

    // Puts a panel at the foot of the left column (the backup and portable media groups).
    void addToLeftColumn(QWidget* panel);

    // The icon set shown in the group "Icons": 0 mood, 1 weather, 2 health. Setting it runs
    // rbxIconsClick, as at the settings load.
    int iconSet() const;
    void setIconSet(int set);

public slots:
    void lbxGeneralOptionsClick();
    void shpMenuColorMouseDown();
    void shpStartColorMouseDown();
    void shpEndColorMouseDown();
    void rbxFramePatternClick(int mode);
    void btnOpenPatternClick();
    void lbxLanguagesClick();
    void cmbFirstWeekDayClick();
    void rbxIconsClick(int set);
    // The open buttons btnOpenIcon1 ... btnOpenIcon3 share it; picture is 1, 2 or 3.
    void btnOpenIcon1Click(int picture);
    void btnSaveIconClick();

private:
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    QGroupBox* buildGeneralOptions();
    QGroupBox* buildMenuColor();
    QWidget* buildFirstWeekDay();
    QGroupBox* buildFramePattern();
    QGroupBox* buildMessageDialog();
    QGroupBox* buildLanguage();
    QGroupBox* buildIcons();
    QGroupBox* buildIconPictures(QWidget* parent);
    // Runs the colour chooser on a swatch; true when a colour was chosen.
    bool chooseColor(ColorSwatch* swatch);
    void listLanguages();
    void showGeneralOptions();
    void showMenu();
    void showCalendar();
    void showDialogColors();
    void showLanguage();
    void showFramePattern();
    // Shows a picture in the preview imgCustomPattern.
    void showCustomPattern(const QString& file);
    void followPreferences();

    GeneralOptionsList* m_generalOptions = nullptr;
    QVBoxLayout* m_leftColumn = nullptr;
    ColorSwatch* m_menuColor = nullptr;
    ColorSwatch* m_startColor = nullptr;
    ColorSwatch* m_endColor = nullptr;
    RadioGroup* m_menuPosition = nullptr;
    RadioGroup* m_managementBarPos = nullptr;
    RadioGroup* m_framePattern = nullptr;
    QFrame* m_customPanel = nullptr;
    QLabel* m_customPicture = nullptr;
    QToolButton* m_openPattern = nullptr;
    QListWidget* m_languages = nullptr;
    QComboBox* m_firstWeekDay = nullptr;
    Preferences& m_preferences;
    IconSets& m_iconSets;
    AppFolders m_folders;
    RadioGroup* m_icons = nullptr;
    QLineEdit* m_iconTitle = nullptr;
    IconPicture* m_iconPictures[3] = {};
    QPushButton* m_saveIcon = nullptr;
};
