#pragma once

#include "common/AppFolders.h"
#include "widgets/RadioGroup.h"

#include <QGroupBox>
#include <QListWidget>
#include <QWidget>

class ColorSwatch;
class IconPicture;
class IconSets;
class Language;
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

// The Options page pnlOptions. Its controls hold the settings between load and close;
// effects on the rest of the window are reported as signals that the window wires.
class OptionsPage : public QWidget
{
    Q_OBJECT
public:
    enum GeneralOption { MinimizeToTray, ExecuteOnStartup, NoExitDialog, FiscalWeeks, GeneralOptionCount };
    enum Side { Left, Right };
    enum FrameMode { Automatic, Custom };

    // The page writes the settings file, the custom frame picture and the icon sets into
    // the data folder, and switches `language` when a script is chosen.
    OptionsPage(IconSets& iconSets, const AppFolders& folders, Language& language, QWidget* parent);

    // Ticks are set without running the click handler.
    bool generalOption(int entry) const;
    void setGeneralOption(int entry, bool ticked);

    qint32 menuColor() const;
    void setMenuColor(qint32 color);
    // Fills of shpStartColor and shpEndColor.
    void setMessageColors(qint32 startColor, qint32 endColor);

    // Setting a position or mode runs its click handler, as at the settings load.
    int menuPosition() const;
    void setMenuPosition(int side);
    int managementBarPosition() const;
    void setManagementBarPosition(int side);
    int framePattern() const;
    void setFramePattern(int mode);
    // Shows a picture in the preview imgCustomPattern.
    void showCustomPattern(const QString& file);

    void setLanguages(const QStringList& fileNames);
    // Selects the entry equal to fileName without regard to case; false when there is none.
    bool selectLanguage(const QString& fileName);

    // Puts a panel at the foot of the left column (the backup and portable media groups).
    void addToLeftColumn(QWidget* panel);

    // The seven weekday names, Sunday first; they also name the days elsewhere.
    QStringList weekDayNames() const;
    int firstWeekDay() const;
    // Selects the day and runs cmbFirstWeekDayClick.
    void setFirstWeekDay(int day);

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

signals:
    // After the page's own effect (the autostart entry for entry 1).
    void generalOptionClicked(int entry);
    void menuColorChanged(qint32 color);
    void menuPositionChanged(int side);
    void managementBarPosChanged(int side);
    void framePatternChanged(int mode);
    // A new custom frame picture is stored in this file.
    void customPatternChanged(const QString& file);
    // "Language" / "File" is written and the script is the active one.
    void languageChosen(const QString& fileName);
    void firstWeekDayChanged(int day);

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
    IconSets& m_iconSets;
    AppFolders m_folders;
    Language& m_language;
    RadioGroup* m_icons = nullptr;
    QLineEdit* m_iconTitle = nullptr;
    IconPicture* m_iconPictures[3] = {};
    QPushButton* m_saveIcon = nullptr;
};
