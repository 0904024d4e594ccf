/*
 * Builds the Options page as two columns of groups, keeps its controls in step with the
 * Preferences object and writes the user's changes back to it. The constructor builds the widgets,
 * fills the language list from the program folder, then connects six Preferences change signals to
 * the show methods and runs each of them once, so the controls start with the stored values.
 * Handlers of the controls run wrapped in guarded and mostly call a Preferences setter, whose
 * change signal then returns through a show method. Only a few handlers act themselves: the
 * autostart entry, the custom frame picture written to the data folder, and the icon sets saved
 * through IconSets.
 */
#include "settings/OptionsPage.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "common/ScriptLanguage.h"
#include "ratings/IconPicture.h"
#include "ratings/IconSets.h"
#include "settings/SettingsFile.h"
#include "transfer/FileOps.h"
#include "widgets/ActionGuard.h"
#include "widgets/ColorSwatch.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"
#include "widgets/StorableInput.h"
#include "widgets/WidgetTools.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to each of the three colour swatches of the page.
const QString ClickToChange = QStringLiteral("Click to change");
// CenterWidth and CenterHeight are the least size handed to KeepCenteredAtLeast for the inner
// widget that holds both columns.
constexpr int CenterWidth = 600;
constexpr int CenterHeight = 520;
// Gap between the left and the right column.
constexpr int ColumnSpacing = 12;

// Tests answer the chooser on the live widget, which a native chooser does not offer.
template <typename Dialog, typename Option> void allowNative(Dialog& dialog, Option dontUseNative)
{
    // Seam::testMode() is passed as the don't-use-native flag: in test mode the dialog is Qt's own
    // widget, otherwise the platform chooser may be used.
    dialog.setOption(dontUseNative, Seam::testMode());
}

QString iconFilter()
{
    // The caption is looked up in the section "Captions" of MessageText. Only .bmp is offered,
    // matching the BMP read in btnOpenIcon1Click.
    return MessageText(QStringLiteral("Captions"), QStringLiteral("Bitmap files")) +
           QStringLiteral(" (*.bmp)");
}

QToolButton* openButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Takes the desktop theme's document-open icon where the theme has one, else the style's
    // standard open icon.
    button->setIcon(QIcon::fromTheme(QStringLiteral("document-open"),
                                     parent->style()->standardIcon(QStyle::SP_DialogOpenButton)));
    button->setToolTip(QStringLiteral("Open picture"));
    return button;
}

QString patternFilter()
{
    // Offers both formats that LoadPatternPicture can decode, .bmp and .jpg in either case.
    return MessageText(QStringLiteral("Captions"), QStringLiteral("Bitmap files,")) +
           QStringLiteral(" (*.bmp), ") +
           MessageText(QStringLiteral("Captions"), QStringLiteral("JPEG files")) +
           QStringLiteral(" (*.jpg) (*.bmp *.jpg *.BMP *.JPG)");
}

} // namespace

QSize GeneralOptionsList::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    // Width is the widest entry plus the frame on both sides plus 4; height assumes rows of equal
    // height. With 4 entries of 20 pixels and a frame of 1: 20*4 + 2 + 4 = 86. An empty list asks
    // only for frame plus 4.
    return {sizeHintForColumn(0) + frame + 4, sizeHintForRow(0) * count() + frame + 4};
}

QSize GeneralOptionsList::sizeHint() const
{
    // Together with the fixed vertical size policy set in buildGeneralOptions, the list gets
    // exactly this height.
    return minimumSizeHint();
}

void GeneralOptionsList::keyPressEvent(QKeyEvent* event)
{
    // The base handler runs first, so the handler reached through tickedByKey reads the tick as
    // Space left it. Without a current entry, Space emits nothing.
    QListWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Space && currentItem())
        emit tickedByKey();
}

OptionsPage::OptionsPage(Preferences& preferences, IconSets& iconSets, const AppFolders& folders,
                         QWidget* parent)
    : QWidget(parent), m_preferences(preferences), m_iconSets(iconSets), m_folders(folders)
{
    setObjectName(QStringLiteral("pnlOptions"));
    auto* center = new QWidget(this);
    center->setObjectName(QStringLiteral("pnlOptionsCenter"));
    // Room is left at the foot of both columns for the icon, backup and portable groups.
    auto* columns = new QHBoxLayout(center);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(ColumnSpacing);
    // Both columns get stretch 1, so they share the width equally.
    columns->addWidget(buildLeftColumn(), 1);
    columns->addWidget(buildRightColumn(), 1);
    KeepCenteredAtLeast(this, center, QSize(CenterWidth, CenterHeight));
    // listLanguages must run before followPreferences: showLanguage looks for the stored file
    // among the list's entries, and on an empty list it selects nothing.
    listLanguages();
    followPreferences();
    // A title change reaches the edit only when it concerns the set shown; a change to another set
    // leaves the typed title alone.
    connect(&m_iconSets, &IconSets::titleChanged, this, [this](int set) {
        if (set == iconSet())
            m_iconTitle->setText(m_iconSets.title(set));
    });
}

QWidget* OptionsPage::buildLeftColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildGeneralOptions());
    layout->addWidget(buildMenuColor());
    // Both radio groups use these two entries; the index a group reports is passed to Preferences
    // as the side.
    const QStringList sides{QStringLiteral("Left"), QStringLiteral("Right")};
    m_menuPosition =
        new RadioGroup(QStringLiteral("rbxMenuPosition"), QStringLiteral("Menu position"), sides, column);
    connect(m_menuPosition, &RadioGroup::clicked, this,
            guarded([this](int side) { m_preferences.setMenuPosition(side); }));
    layout->addWidget(m_menuPosition);
    m_managementBarPos = new RadioGroup(QStringLiteral("rbxManagementBarPos"),
                                        QStringLiteral("Managment bar position"), sides, column);
    connect(m_managementBarPos, &RadioGroup::clicked, this,
            guarded([this](int side) { m_preferences.setManagementBarPosition(side); }));
    layout->addWidget(m_managementBarPos);
    layout->addWidget(buildFirstWeekDay());
    // The stretch stays the last item of the column, which addToLeftColumn relies on.
    layout->addStretch(1);
    // Kept so that addToLeftColumn can insert below the groups built here.
    m_leftColumn = layout;
    return column;
}

void OptionsPage::addToLeftColumn(QWidget* panel)
{
    panel->setParent(m_leftColumn->parentWidget());
    // Inserting at count() - 1 puts the panel just above the stretch. With the five widgets built
    // here plus the stretch, count() is 6 and the first panel goes to index 5; later panels stack
    // below it in call order.
    m_leftColumn->insertWidget(m_leftColumn->count() - 1, panel);
}

QWidget* OptionsPage::buildRightColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildFramePattern());
    layout->addWidget(buildMessageDialog());
    layout->addWidget(buildLanguage());
    layout->addWidget(buildIcons());
    layout->addStretch(1);
    return column;
}

QGroupBox* OptionsPage::buildGeneralOptions()
{
    auto* box = NamedGroupBox(QStringLiteral("gbxGeneralOptions"), QStringLiteral("General"), this);
    m_generalOptions = new GeneralOptionsList(box);
    m_generalOptions->setObjectName(QStringLiteral("lbxGeneralOptions"));
    NameForReaders(*m_generalOptions, QStringLiteral("General options"));
    // The row of each caption is its option index: showGeneralOptions and lbxGeneralOptionsClick
    // pass the row straight to Preferences.
    for (const char* caption : {"Minimize to System Tray", "Execute on Windows startup",
                                "Do not show exit dialog", "Show fiscal weeks"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(caption), m_generalOptions);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every entry starts unticked; followPreferences sets the stored state afterwards.
        item->setCheckState(Qt::Unchecked);
    }
    // Fixed height and no scroll bars: the list relies on its size hint to show every entry whole.
    m_generalOptions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_generalOptions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_generalOptions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries follow the language: the list asks for the room its longest one needs.
    connect(m_generalOptions->model(), &QAbstractItemModel::dataChanged, m_generalOptions,
            [this] { m_generalOptions->updateGeometry(); });
    // A press on the tick box toggles the tick without making the entry current.
    connect(m_generalOptions, &QListWidget::itemClicked, this, guarded([this](QListWidgetItem* item) {
                // lbxGeneralOptionsClick works on the current row, so the clicked entry is made
                // current first.
                m_generalOptions->setCurrentItem(item);
                lbxGeneralOptionsClick();
            }));
    // Space reaches the same handler as a mouse click.
    connect(m_generalOptions, &GeneralOptionsList::tickedByKey, this,
            guarded(this, &OptionsPage::lbxGeneralOptionsClick));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_generalOptions);
    return box;
}

QGroupBox* OptionsPage::buildMenuColor()
{
    auto* box = NamedGroupBox(QStringLiteral("gbxMenuColor"), QStringLiteral("Menu color"), this);
    m_menuColor = new ColorSwatch(QStringLiteral("shpMenuColor"), ClickToChange, box);
    NameForReaders(*m_menuColor, QStringLiteral("Menu color"));
    connect(m_menuColor, &ColorSwatch::pressed, this, guarded(this, &OptionsPage::shpMenuColorMouseDown));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(m_menuColor);
    layout->addStretch(1);
    return box;
}

QWidget* OptionsPage::buildFirstWeekDay()
{
    auto* row = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("First day of week"), row);
    label->setObjectName(QStringLiteral("lblFirstWeekDay"));
    m_firstWeekDay = new QComboBox(row);
    m_firstWeekDay->setObjectName(QStringLiteral("cmbFirstWeekDay"));
    // The language scripts put the names of their language here.
    m_firstWeekDay->addItems({QStringLiteral("Sonntag"), QStringLiteral("Montag"), QStringLiteral("Dienstag"),
                              QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                              QStringLiteral("Freitag"), QStringLiteral("Samstag")});
    label->setBuddy(m_firstWeekDay);
    // activated fires only on a user's choice, not on setCurrentIndex from showCalendar, so
    // showing a stored value never writes it back.
    connect(m_firstWeekDay, &QComboBox::activated, this, guarded(this, &OptionsPage::cmbFirstWeekDayClick));
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(label);
    layout->addWidget(m_firstWeekDay, 1);
    return row;
}

QGroupBox* OptionsPage::buildFramePattern()
{
    m_framePattern = new RadioGroup(QStringLiteral("rbxFramePattern"), QStringLiteral("Frame pattern"),
                                    {QStringLiteral("Automatic"), QStringLiteral("Custom")}, this);
    m_customPanel = new QFrame(m_framePattern);
    m_customPanel->setObjectName(QStringLiteral("pnlImgCustom"));
    m_customPanel->setFrameShape(QFrame::StyledPanel);
    // A fixed 120 by 80 preview; with scaled contents the picture is stretched to fill it,
    // whatever its shape.
    m_customPanel->setFixedSize(120, 80);
    m_customPicture = new QLabel(m_customPanel);
    m_customPicture->setObjectName(QStringLiteral("imgCustomPattern"));
    m_customPicture->setScaledContents(true);
    auto* panelLayout = new QHBoxLayout(m_customPanel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(m_customPicture);

    // Enabled only while the mode is Custom, see showFramePattern.
    m_openPattern = openButton(QStringLiteral("btnOpenPattern"), m_framePattern);
    NameForReaders(*m_openPattern, QStringLiteral("Open frame picture"));
    NameForReaders(*m_customPicture, QStringLiteral("Custom frame picture"));
    connect(m_openPattern, &QToolButton::clicked, this, guarded(this, &OptionsPage::btnOpenPatternClick));

    auto* row = new QHBoxLayout;
    row->addWidget(m_customPanel);
    row->addWidget(m_openPattern, 0, Qt::AlignBottom);
    row->addStretch(1);
    // The preview and its open button sit below the two radio buttons, inside the group.
    m_framePattern->contentLayout()->addLayout(row);
    // rbxFramePatternClick only stores the mode; the preview and the button change when
    // framePatternChanged brings it back to showFramePattern.
    connect(m_framePattern, &RadioGroup::clicked, this, guarded(this, &OptionsPage::rbxFramePatternClick));
    return m_framePattern;
}

QGroupBox* OptionsPage::buildMessageDialog()
{
    auto* box = NamedGroupBox(QStringLiteral("gbxMessageDialog"), QStringLiteral("Message dialog"), this);
    m_startColor = new ColorSwatch(QStringLiteral("shpStartColor"), ClickToChange, box);
    m_endColor = new ColorSwatch(QStringLiteral("shpEndColor"), ClickToChange, box);
    NameForReaders(*m_startColor, QStringLiteral("Dialog start color"));
    NameForReaders(*m_endColor, QStringLiteral("Dialog end color"));
    connect(m_startColor, &ColorSwatch::pressed, this, guarded(this, &OptionsPage::shpStartColorMouseDown));
    connect(m_endColor, &ColorSwatch::pressed, this, guarded(this, &OptionsPage::shpEndColorMouseDown));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(m_startColor);
    layout->addWidget(m_endColor);
    layout->addStretch(1);
    return box;
}

QGroupBox* OptionsPage::buildLanguage()
{
    auto* box = NamedGroupBox(QStringLiteral("gbxLanguage"), QStringLiteral("Language"), this);
    m_languages = new QListWidget(box);
    m_languages->setObjectName(QStringLiteral("lbxLanguages"));
    MarkAsShowingData(*m_languages);
    NameForReaders(*m_languages, QStringLiteral("Language"));
    // Fixed height, so the list scrolls when there are more scripts than fit.
    m_languages->setFixedHeight(110);
    connect(m_languages, &QListWidget::itemClicked, this, guarded(this, &OptionsPage::lbxLanguagesClick));
    // Both a click and activation (Enter or a double click) select the language.
    connect(m_languages, &QListWidget::itemActivated, this, guarded(this, &OptionsPage::lbxLanguagesClick));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_languages);
    return box;
}

QGroupBox* OptionsPage::buildIcons()
{
    m_icons = new RadioGroup(QStringLiteral("rbxIcons"), QStringLiteral("Icons"),
                             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, this);
    // The entries are only numbers; a screen reader says which icon set each one selects.
    const QString setNames[] = {QStringLiteral("Mood icons"), QStringLiteral("Weather icons"),
                                QStringLiteral("Health icons")};
    // RadioGroup's buttons are found by the group name followed by their index, 0 to 2.
    for (int set = 0; set < 3; ++set)
        NameForReaders(*m_icons->findChild<QWidget*>(QStringLiteral("rbxIcons%1").arg(set)), setNames[set]);
    auto* titleBox = NamedGroupBox(QStringLiteral("gbxIconTitle"), QStringLiteral("Title"), m_icons);
    m_iconTitle = new QLineEdit(titleBox);
    m_iconTitle->setObjectName(QStringLiteral("edtTitle"));
    NameForReaders(*m_iconTitle, QStringLiteral("Title of the icon set"));
    m_iconTitle->setValidator(new StorableTextValidator(m_iconTitle));
    m_iconTitle->setMinimumWidth(150);
    auto* titleLayout = new QHBoxLayout(titleBox);
    titleLayout->addWidget(m_iconTitle);

    m_saveIcon = new QPushButton(QStringLiteral("Save"), m_icons);
    m_saveIcon->setObjectName(QStringLiteral("btnSaveIcon"));
    m_saveIcon->setToolTip(QStringLiteral("Save data"));
    connect(m_saveIcon, &QPushButton::clicked, this, guarded(this, &OptionsPage::btnSaveIconClick));

    // The title sits beside the set buttons, so that the group stays low enough for the page.
    if (auto* buttonRow = qobject_cast<QHBoxLayout*>(m_icons->contentLayout()->itemAt(0)->layout()))
        buttonRow->addWidget(titleBox, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(buildIconPictures(m_icons));
    row->addStretch(1);
    row->addWidget(m_saveIcon, 0, Qt::AlignBottom);
    m_icons->contentLayout()->addLayout(row);
    // Connected before setIndex, so selecting the first set already fills the title and the three
    // pictures through rbxIconsClick.
    connect(m_icons, &RadioGroup::clicked, this, guarded(this, &OptionsPage::rbxIconsClick));
    m_icons->setIndex(IconSets::Mood);
    return m_icons;
}

QGroupBox* OptionsPage::buildIconPictures(QWidget* parent)
{
    auto* box = NamedGroupBox(QStringLiteral("gbxIconPictures"), QStringLiteral("Pictures"), parent);
    auto* layout = new QHBoxLayout(box);
    // Pictures are numbered 1 to 3 in names and handlers and stored at n - 1.
    for (int n = 1; n <= 3; ++n) {
        auto* picture = new IconPicture(QStringLiteral("imgIcon%1").arg(n), QString(), box);
        NameForReaders(*picture, QStringLiteral("Picture %1").arg(n));
        auto* open = openButton(QStringLiteral("btnOpenIcon%1").arg(n), box);
        NameForReaders(*open, QStringLiteral("Open picture %1").arg(n));
        // Capturing n lets the three open buttons share one handler that knows which picture to
        // replace.
        connect(open, &QToolButton::clicked, this, guarded([this, n] { btnOpenIcon1Click(n); }));
        layout->addWidget(picture);
        layout->addWidget(open);
        m_iconPictures[n - 1] = picture;
    }
    return box;
}

// The controls show what the preferences hold, also when another part of the program changed them.
void OptionsPage::followPreferences()
{
    // Connected before the first show calls, so a change made afterwards anywhere in the program
    // also reaches the controls.
    connect(&m_preferences, &Preferences::generalOptionsChanged, this, &OptionsPage::showGeneralOptions);
    connect(&m_preferences, &Preferences::menuChanged, this, &OptionsPage::showMenu);
    connect(&m_preferences, &Preferences::calendarChanged, this, &OptionsPage::showCalendar);
    connect(&m_preferences, &Preferences::dialogColorsChanged, this, &OptionsPage::showDialogColors);
    connect(&m_preferences, &Preferences::languageChanged, this, &OptionsPage::showLanguage);
    connect(&m_preferences, &Preferences::framePatternChanged, this, &OptionsPage::showFramePattern);
    showGeneralOptions();
    showMenu();
    showCalendar();
    showDialogColors();
    showLanguage();
    showFramePattern();
}

void OptionsPage::showGeneralOptions()
{
    // Runs over the rows of the list and asks Preferences for the option of the same index.
    for (int entry = 0; entry < m_generalOptions->count(); ++entry)
        m_generalOptions->item(entry)->setCheckState(m_preferences.generalOption(entry) ? Qt::Checked
                                                                                        : Qt::Unchecked);
}

void OptionsPage::showMenu()
{
    m_menuColor->setColorValue(m_preferences.menuColor());
    m_menuPosition->setIndex(m_preferences.menuPosition());
}

void OptionsPage::showCalendar()
{
    m_managementBarPos->setIndex(m_preferences.managementBarPosition());
    // readSettings keeps the stored day between 0 and 6, matching the seven entries of the box.
    m_firstWeekDay->setCurrentIndex(m_preferences.firstDayOfWeek());
}

void OptionsPage::showDialogColors()
{
    m_startColor->setColorValue(m_preferences.dialogStartColor());
    m_endColor->setColorValue(m_preferences.dialogEndColor());
}

void OptionsPage::showFramePattern()
{
    const int mode = m_preferences.frameMode();
    m_framePattern->setIndex(mode);
    // In Automatic mode the preview is hidden but not cleared.
    m_customPanel->setVisible(mode == Custom);
    m_openPattern->setEnabled(mode == Custom);
    const QString custom = m_folders.data + QLatin1String(CustomPatternFileName);
    // The preview is loaded only in Custom mode and only when the picture exists in the data
    // folder; otherwise it keeps what it showed before.
    if (mode == Custom && QFileInfo::exists(custom))
        showCustomPattern(custom);
}

void OptionsPage::showCustomPattern(const QString& file)
{
    // The custom picture is always stored as JPEG (see btnOpenPatternClick), which
    // LoadFramePattern decodes. A file that cannot be opened gives a null image and so an empty
    // preview.
    m_customPicture->setPixmap(QPixmap::fromImage(LoadFramePattern(file)));
}

// Each language by its own name ("Deutsch"), sorted; the entry keeps the script's file name.
void OptionsPage::listLanguages()
{
    m_languages->clear();
    // The path for an empty script name is used as the folder prefix for every file name listed.
    const QString folder = m_folders.languageScript(QString());
    // ListFolder gives one string with CRLF between names; empty parts are skipped, so a trailing
    // separator adds no entry.
    const QStringList scripts = ListFolder(m_folders.program + QStringLiteral("LScripts"))
                                    .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& fileName : scripts) {
        auto* item = new QListWidgetItem(ScriptLanguageName(folder + fileName), m_languages);
        // The file name rides in UserRole, so sorting by the shown name does not lose which script
        // an entry stands for.
        item->setData(Qt::UserRole, fileName);
    }
    // Sorts by the shown language name in ascending order.
    m_languages->sortItems();
}

// The entry of the preferences' file, without regard to case.
void OptionsPage::showLanguage()
{
    for (int row = 0; row < m_languages->count(); ++row) {
        const QString fileName = m_languages->item(row)->data(Qt::UserRole).toString();
        if (fileName.compare(m_preferences.languageFile(), Qt::CaseInsensitive) == 0) {
            // The first match wins. If none matches, for example when the stored name is empty,
            // the current row stays as it was.
            m_languages->setCurrentRow(row);
            return;
        }
    }
}

void OptionsPage::lbxGeneralOptionsClick()
{
    // currentRow is -1 when no entry is current.
    const int entry = m_generalOptions->currentRow();
    if (entry < 0)
        return;
    const QListWidgetItem* item = m_generalOptions->item(entry);
    const bool ticked = item->checkState() == Qt::Checked;
    // Only the startup entry does something beyond the preferences: it adds or removes the
    // autostart entry for the program folder.
    if (entry == ExecuteOnStartup) {
        if (ticked)
            EnableAutostart(m_folders.program);
        else
            DisableAutostart();
    }
    // Every entry, the startup entry included, is stored under its row index.
    m_preferences.setGeneralOption(entry, ticked);
}

bool OptionsPage::chooseColor(ColorSwatch* swatch)
{
    // The chooser opens at the swatch's current colour.
    QColorDialog dialog(ColorValue::toColor(swatch->colorValue()), this);
    dialog.setObjectName(QStringLiteral("dlgColor"));
    allowNative(dialog, QColorDialog::DontUseNativeDialog);
    // Cancel or an invalid colour returns false and leaves the swatch unchanged.
    if (Seam::exec(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return false;
    // The swatch shows the new colour at once; the caller then stores it in Preferences.
    swatch->setColorValue(ColorValue::fromColor(dialog.selectedColor()));
    return true;
}

void OptionsPage::shpMenuColorMouseDown()
{
    if (chooseColor(m_menuColor))
        m_preferences.setMenuColor(m_menuColor->colorValue());
}

void OptionsPage::shpStartColorMouseDown()
{
    if (chooseColor(m_startColor))
        m_preferences.setDialogColors(m_startColor->colorValue(), m_preferences.dialogEndColor());
}

void OptionsPage::shpEndColorMouseDown()
{
    if (chooseColor(m_endColor))
        m_preferences.setDialogColors(m_preferences.dialogStartColor(), m_endColor->colorValue());
}

void OptionsPage::rbxFramePatternClick(int mode)
{
    m_preferences.setFrameMode(mode);
}

void OptionsPage::btnOpenPatternClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOpenPattern"));
    // Only one existing file can be chosen; HideNameFilterDetails hides the patterns in the filter
    // list.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(patternFilter());
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    allowNative(dialog, QFileDialog::DontUseNativeDialog);
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // A file that does not decode would replace a good picture with an empty one.
    const QImage picture = LoadPatternPicture(dialog.selectedFiles().constFirst());
    if (picture.isNull())
        return;
    // Whatever the chosen format, the picture is written as JPEG under one fixed name in the data
    // folder.
    const QString target = m_folders.data + QString::fromLatin1(CustomPatternFileName);
    // SaveJpegFile throws AppError when encoding fails; then the preview and Preferences are not
    // touched.
    SaveJpegFile(picture, target);
    // The preview is reloaded from the saved file, so it shows what will be used.
    showCustomPattern(target);
    m_preferences.customPatternStored();
}

// The choice is written to diary.ini at once, by whoever keeps the settings file.
void OptionsPage::lbxLanguagesClick()
{
    // Without a current entry nothing is stored.
    if (const QListWidgetItem* item = m_languages->currentItem())
        m_preferences.setLanguageFile(item->data(Qt::UserRole).toString());
}

void OptionsPage::cmbFirstWeekDayClick()
{
    // The combo box index, 0 to 6, is stored as the first day of the week.
    m_preferences.setFirstDayOfWeek(m_firstWeekDay->currentIndex());
}

int OptionsPage::iconSet() const
{
    return m_icons->index();
}

void OptionsPage::setIconSet(int set)
{
    m_icons->setIndex(set);
}

void OptionsPage::rbxIconsClick(int set)
{
    // Fills the title and the three pictures from IconSets for the chosen set; unsaved edits of
    // the previous set are dropped here.
    m_iconTitle->setText(m_iconSets.title(set));
    for (int n = 1; n <= 3; ++n)
        DrawAttributeImage(m_iconSets.list(set), n, m_iconPictures[n - 1]);
}

void OptionsPage::btnOpenIcon1Click(int picture)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOpenIcon"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(iconFilter());
    allowNative(dialog, QFileDialog::DontUseNativeDialog);
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The file is read as BMP whatever its extension. A file that does not decode throws AppError,
    // and the picture stays as it was.
    const QImage bitmap(dialog.selectedFiles().constFirst(), "BMP");
    if (bitmap.isNull())
        throw AppError(Message(QStringLiteral("Bitmap image is not valid")));
    IconPicture* control = m_iconPictures[picture - 1];
    // The bitmap is painted over a copy of the shown picture, scaled into the square of
    // ImageList::Size pixels at its top left corner.
    QImage drawn = control->image();
    QPainter painter(&drawn);
    painter.drawImage(QRect(0, 0, ImageList::Size, ImageList::Size), bitmap);
    painter.end();
    control->setImage(drawn);
}

// A picture drawn from the list keeps its transparent pixels; an opened bitmap has none.
void OptionsPage::btnSaveIconClick()
{
    // Opened pictures and typed titles live only in the controls until this point.
    const int set = iconSet();
    m_iconSets.setTitle(set, m_iconTitle->text());
    for (int n = 1; n <= 3; ++n)
        m_iconSets.list(set).setPicture(n, m_iconPictures[n - 1]->image());
    // The title and the three pictures are handed to IconSets first, then the whole set is saved
    // into the data folder.
    m_iconSets.save(set, m_folders.data);
}
