/*
 * Drives the options page with simulated mouse and keyboard input and checks that each control
 * writes its value into Preferences, emits the matching change signal, and also shows values set
 * on Preferences directly. Before every test function, init builds a fresh environment, a
 * temporary XDG config folder, icon sets, preferences and a shown 650 x 560 page. After it,
 * cleanup first checks that every queued dialog answer was used and then releases the page,
 * preferences, config folder and environment. Modal colour and file dialogs are answered in
 * advance through Seam::answerNext, so each answer must be queued before the click that opens its
 * dialog.
 */
#include "common/ColorValue.h"
#include "common/DialogLook.h"
#include "common/Preferences.h"
#include "ratings/IconSets.h"
#include "settings/OptionsPage.h"
#include "support/TestSupport.h"
#include "transfer/FileOps.h"
#include "widgets/ColorSwatch.h"

#include <QAccessible>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

using namespace TestSupport;

namespace {

// Where the tick box of a list entry is drawn.
QPoint tickBoxOf(QListWidget* list, int row)
{
    // Builds a view-item style option like the one the list paints with, so the style computes the
    // same check-indicator rectangle; the centre of that rectangle is the click target.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(list->item(row));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list->item(row)->text();
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

void clickRadio(QRadioButton* button)
{
    // Only the round button and its caption take the click, not the rest of the row.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Picks a point 10 pixels in from the right edge of the entry, vertically centred, so the click
// hits the entry itself but not its tick box.
QPoint textOf(QListWidget* list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    return {rect.right() - 10, rect.center().y()};
}

} // namespace

class TestOptionsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void autostartFollowsTickOfEntry1();
    void swatchSetsDialogColor_data();
    void swatchSetsDialogColor();
    void menuSwatchReportsColor();
    void customModeShowsPicturePanel();
    void openedPictureIsStoredAsJpeg();
    void unreadablePictureKeepsEarlierOne();
    void languagesListedByOwnName();
    void controlsShowPreferences();
    void everyControlHasAccessibleName();
    void fitsPageArea();

private:
    template <typename T> T* child(const QString& name) const
    {
        return TestSupport::control<T>(m_page.get(), name);
    }

    std::unique_ptr<TestSupport::Environment> m_env;
    // XDG_CONFIG_HOME points at this folder; cleanup releases it only after the page and
    // preferences are gone.
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<IconSets> m_sets;
    std::unique_ptr<OptionsPage> m_page;
};

void TestOptionsPage::init()
{
    m_env = std::make_unique<TestSupport::Environment>();
    QVERIFY(m_env->isValid());
    m_config = std::make_unique<QTemporaryDir>();
    // Set before Preferences and the page are built, so anything read or written under the config
    // home starts from an empty folder in each test.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_sets = std::make_unique<IconSets>();
    m_preferences = std::make_unique<Preferences>();
    // The page works on the same Preferences and IconSets the tests inspect, so checks on
    // m_preferences see what the controls wrote.
    m_page = std::make_unique<OptionsPage>(*m_preferences, *m_sets, m_env->folders(), nullptr);
    m_page->resize(650, 560);
    m_page->show();
    // Item rectangles and style geometry used for the clicks are only reliable once the window is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestOptionsPage::cleanup()
{
    // A queued answer left unused means the expected dialog never opened, and that fails the test.
    VERIFY_ALL_ANSWERS_USED();
    m_page.reset();
    m_preferences.reset();
    m_config.reset();
    m_env.reset();
}

void TestOptionsPage::autostartFollowsTickOfEntry1()
{
    auto* list = child<QListWidget>(QStringLiteral("lbxGeneralOptions"));
    QSignalSpy clicked(m_preferences.get(), &Preferences::generalOptionsChanged);

    // Entry 1 holds ExecuteOnStartup: the first click on its tick stores true and creates the
    // autostart entry, and the second click on the same point undoes both.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tickBoxOf(list, 1));
    QVERIFY(m_preferences->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(QFile::exists(AutostartEntryPath()));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tickBoxOf(list, 1));
    QVERIFY(!m_preferences->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(!QFile::exists(AutostartEntryPath()));

    // A click beside the tick box leaves the tick and still makes the entry follow it.
    m_preferences->setGeneralOption(OptionsPage::ExecuteOnStartup, true);
    // Setting the preference directly must update the tick without any click.
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(list, 1));
    QVERIFY(m_preferences->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(QFile::exists(AutostartEntryPath()));

    // Space on the focused entry toggles it as a click would.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!m_preferences->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(!QFile::exists(AutostartEntryPath()));

    // Other entries leave the autostart entry alone.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tickBoxOf(list, 0));
    QVERIFY(m_preferences->generalOption(OptionsPage::MinimizeToTray));
    QVERIFY(!QFile::exists(AutostartEntryPath()));
    // Five signals: two tick clicks, the direct setGeneralOption, the Space key and the tick of
    // entry 0. The click beside the tick adds none, and the last signal carries the index of the
    // option that changed.
    QCOMPARE(clicked.size(), 5);
    QCOMPARE(clicked.last().at(0).toInt(), int(OptionsPage::MinimizeToTray));
}

void TestOptionsPage::swatchSetsDialogColor_data()
{
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<bool>("confirmed");

    // Four rows: each swatch by mouse, the end swatch by the Space key, and a start pick that
    // Escape cancels.
    QTest::newRow("start, mouse") << QStringLiteral("shpStartColor") << false << true;
    QTest::newRow("end, mouse") << QStringLiteral("shpEndColor") << false << true;
    QTest::newRow("end, keyboard") << QStringLiteral("shpEndColor") << true << true;
    QTest::newRow("start, cancelled") << QStringLiteral("shpStartColor") << false << false;
}

void TestOptionsPage::swatchSetsDialogColor()
{
    QFETCH(QString, swatch);
    QFETCH(bool, byKeyboard);
    QFETCH(bool, confirmed);
    auto* shape = child<ColorSwatch>(swatch);
    // Packed value of the colour the queued picker answer will choose; a confirmed row must store
    // exactly this.
    const qint32 chosen = ColorValue::fromColor(QColor(10, 20, 30));
    // The picker opens modally inside the click or key press, so its answer has to be waiting
    // beforehand.
    Seam::answerNext(confirmed ? chooseColor(QColor(10, 20, 30)) : TestSupport::pressEscape());

    if (byKeyboard) {
        shape->setFocus();
        QTest::keyClick(shape, Qt::Key_Space);
    } else {
        QTest::mouseClick(shape, Qt::LeftButton);
    }

    // No answer left means the queued dialog did open and was answered.
    QCOMPARE(Seam::pendingAnswers(), 0);
    const bool isStart = swatch == QStringLiteral("shpStartColor");
    // For the "end, keyboard" row isStart is false, so start must stay DefaultStartColor while end
    // becomes chosen; for the cancelled row both stay at their defaults.
    const qint32 expectedStart = confirmed && isStart ? chosen : DefaultStartColor;
    const qint32 expectedEnd = confirmed && !isStart ? chosen : DefaultEndColor;
    QCOMPARE(m_preferences->dialogStartColor(), expectedStart);
    QCOMPARE(m_preferences->dialogEndColor(), expectedEnd);
    // Each swatch shows the value of its own preference, picked or default.
    QCOMPARE(shape->colorValue(), isStart ? expectedStart : expectedEnd);
}

void TestOptionsPage::menuSwatchReportsColor()
{
    QSignalSpy changed(m_preferences.get(), &Preferences::menuChanged);
    Seam::answerNext(chooseColor(QColor(0, 0, 255)));

    QTest::mouseClick(child<ColorSwatch>(QStringLiteral("shpMenuColor")), Qt::LeftButton);

    // One menuChanged per pick.
    QCOMPARE(changed.size(), 1);
    // The picked colour arrives as a packed integer. The dialog start colour keeps its default, so
    // the menu swatch writes only its own preference.
    QCOMPARE(m_preferences->menuColor(), 16711680);
    QCOMPARE(m_preferences->dialogStartColor(), DefaultStartColor);
}

void TestOptionsPage::customModeShowsPicturePanel()
{
    QSignalSpy changed(m_preferences.get(), &Preferences::framePatternChanged);
    auto* panel = child<QWidget>(QStringLiteral("pnlImgCustom"));
    auto* open = child<QToolButton>(QStringLiteral("btnOpenPattern"));
    // In the page's starting frame mode the picture panel is hidden and its open button disabled.
    QVERIFY(!panel->isVisible());
    QVERIFY(!open->isEnabled());

    clickRadio(child<QRadioButton>(QStringLiteral("rbxFramePattern1")));
    QVERIFY(panel->isVisible());
    QVERIFY(open->isEnabled());
    QCOMPARE(m_preferences->frameMode(), int(OptionsPage::Custom));

    clickRadio(child<QRadioButton>(QStringLiteral("rbxFramePattern0")));
    QVERIFY(!panel->isVisible());
    QVERIFY(!open->isEnabled());
    // One frame-pattern signal per radio switch, so two in all.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(m_preferences->frameMode(), int(OptionsPage::Automatic));
}

void TestOptionsPage::openedPictureIsStoredAsJpeg()
{
    QImage bitmap(48, 32, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGreen);
    // The source is a BMP file with an upper-case extension; the copy in the data folder must come
    // out as JPEG under a fixed name.
    const QString source = m_env->dataFolder() + QStringLiteral("frame.BMP");
    QVERIFY(bitmap.save(source, "BMP"));
    // Custom mode is set directly so the open button is enabled before it is clicked.
    m_preferences->setFrameMode(OptionsPage::Custom);
    QSignalSpy changed(m_preferences.get(), &Preferences::framePatternChanged);
    Seam::answerNext(chooseFile(source));

    QTest::mouseClick(child<QToolButton>(QStringLiteral("btnOpenPattern")), Qt::LeftButton);

    const QString stored = m_env->dataFolder() + QStringLiteral("CustomPattern.jpg");
    QCOMPARE(changed.size(), 1);
    // The stored copy must read as JPEG, and the preview label must show the picture at its 48 x
    // 32 size.
    QCOMPARE(QImageReader(stored).format(), QByteArray("jpeg"));
    QCOMPARE(child<QLabel>(QStringLiteral("imgCustomPattern"))->pixmap().size(), QSize(48, 32));
}

void TestOptionsPage::unreadablePictureKeepsEarlierOne()
{
    const QString stored = m_env->dataFolder() + QStringLiteral("CustomPattern.jpg");
    QImage earlier(10, 10, QImage::Format_RGB32);
    earlier.fill(Qt::red);
    QVERIFY(earlier.save(stored, "JPG"));
    // A .jpg name with text content, so loading it as a picture fails.
    const QString broken = writeFile(m_env->dataFolder() + QStringLiteral("broken.jpg"), "not a picture");
    m_preferences->setFrameMode(OptionsPage::Custom);
    QSignalSpy changed(m_preferences.get(), &Preferences::framePatternChanged);
    Seam::answerNext(chooseFile(broken));

    QTest::mouseClick(child<QToolButton>(QStringLiteral("btnOpenPattern")), Qt::LeftButton);

    // A failed load emits no frame-pattern change and leaves the earlier 10 x 10 picture in place.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(QImage(stored).size(), QSize(10, 10));
}

// Each language is listed by its own name; the choice is the script's file name.
void TestOptionsPage::languagesListedByOwnName()
{
    // Two language scripts whose Name entries differ from their file names.
    m_env->writeLanguageScript(
        QStringLiteral("English.lng"),
        {{QStringLiteral("Language"), {{QStringLiteral("Name"), QStringLiteral("English")}}}});
    m_env->writeLanguageScript(
        QStringLiteral("German.lng"),
        {{QStringLiteral("Language"), {{QStringLiteral("Name"), QStringLiteral("Deutsch")}}}});
    // This page is built after the scripts are written, while the fixture's page was built before
    // them.
    OptionsPage page(*m_preferences, *m_sets, m_env->folders(), nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    FIND_CONTROL(QListWidget, list, &page, QStringLiteral("lbxLanguages"));
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    // Sorted by file name, English.lng would come first; Deutsch before English shows that rows
    // follow the shown names.
    QCOMPARE(list->item(0)->text(), QStringLiteral("Deutsch"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("English"));
    // The stored name differs from English.lng only in case yet selects row 1, so the match
    // ignores case.
    m_preferences->setLanguageFile(QStringLiteral("english.LNG"));
    QCOMPARE(list->currentRow(), 1);
    QSignalSpy chosen(m_preferences.get(), &Preferences::languageChanged);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());

    QCOMPARE(chosen.size(), 1);
    // Clicking row 0 stores the script's file name, German.lng, not its shown name, and emits
    // languageChanged once.
    QCOMPARE(m_preferences->languageFile(), QStringLiteral("German.lng"));
}

// What the preferences hold is what the controls show, also when set elsewhere (the start).
void TestOptionsPage::controlsShowPreferences()
{
    // One setValues call, as at start-up, must reach every control: Right checks radio index 1,
    // firstDayOfWeek 2 selects combo index 2, and NoExitDialog ticks the row equal to its enum
    // value.
    StoredSettings values;
    values.menuPosition = OptionsPage::Right;
    values.managementBarPosition = OptionsPage::Right;
    values.firstDayOfWeek = 2;
    values.generalOptions[OptionsPage::NoExitDialog] = true;
    values.menuColor = 255;
    m_preferences->setValues(values);

    QVERIFY(child<QRadioButton>(QStringLiteral("rbxMenuPosition1"))->isChecked());
    QVERIFY(child<QRadioButton>(QStringLiteral("rbxManagementBarPos1"))->isChecked());
    QCOMPARE(child<QComboBox>(QStringLiteral("cmbFirstWeekDay"))->currentIndex(), 2);
    QCOMPARE(child<QListWidget>(QStringLiteral("lbxGeneralOptions"))
                 ->item(OptionsPage::NoExitDialog)
                 ->checkState(),
             Qt::Checked);
    QCOMPARE(child<ColorSwatch>(QStringLiteral("shpMenuColor"))->colorValue(), 255);

    QSignalSpy calendar(m_preferences.get(), &Preferences::calendarChanged);
    // Moving the management bar back to Left counts as a calendar change, so calendarChanged fires
    // once.
    clickRadio(child<QRadioButton>(QStringLiteral("rbxManagementBarPos0")));
    QCOMPARE(m_preferences->managementBarPosition(), int(OptionsPage::Left));
    QCOMPARE(calendar.size(), 1);
}

void TestOptionsPage::everyControlHasAccessibleName()
{
    const QList<QWidget*> widgets = m_page->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Only widgets a user can reach (any focus policy but NoFocus) and group boxes are
        // checked; unnamed internal widgets are skipped.
        const bool operated = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QGroupBox*>(widget);
        if (!operated || widget->objectName().isEmpty())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        // The object name is the failure message, so the widget at fault is identified.
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
    }
    // Named for what they are; the hint stays the description.
    QAccessibleInterface* startColor =
        QAccessible::queryAccessibleInterface(child<ColorSwatch>(QStringLiteral("shpStartColor")));
    QCOMPARE(startColor->text(QAccessible::Name), QStringLiteral("Dialog start color"));
    QCOMPARE(startColor->text(QAccessible::Description), QStringLiteral("Click to change"));
    QCOMPARE(QAccessible::queryAccessibleInterface(child<QToolButton>(QStringLiteral("btnOpenPattern")))
                 ->text(QAccessible::Name),
             QStringLiteral("Open frame picture"));
    QCOMPARE(QAccessible::queryAccessibleInterface(child<QToolButton>(QStringLiteral("btnOpenIcon2")))
                 ->text(QAccessible::Name),
             QStringLiteral("Open picture 2"));
}

void TestOptionsPage::fitsPageArea()
{
    auto* center = child<QWidget>(QStringLiteral("pnlOptionsCenter"));
    // At the 650 x 560 size set in init, the centre panel must lie wholly inside the page.
    QVERIFY(m_page->rect().contains(center->geometry()));
    for (QGroupBox* box : center->findChildren<QGroupBox*>()) {
        // Each group box must be at least as tall as its minimum size hint, and its rectangle,
        // mapped into the centre panel's coordinates, must lie inside that panel.
        QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(box->objectName()));
        QVERIFY2(center->rect().contains(QRect(box->mapTo(center, QPoint()), box->size())),
                 qPrintable(box->objectName()));
    }
}

// QTEST_MAIN supplies main, creating the application object the widgets need and running each
// private slot as a test.
QTEST_MAIN(TestOptionsPage)
#include "tst_optionspage.moc"
