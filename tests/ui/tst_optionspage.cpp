#include "common/ColorValue.h"
#include "common/DialogOptions.h"
#include "common/IniFile.h"
#include "common/Language.h"
#include "diary/IconSets.h"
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
    void languageClickWritesSettingAtOnce();
    void positionsRunHandlersWhenSet();
    void everyControlHasAccessibleName();
    void fitsPageArea();

private:
    template <typename T> T* child(const QString& name) const
    {
        auto* found = m_page->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<TestSupport::Environment> m_env;
    std::unique_ptr<QTemporaryDir> m_config;
    Language m_language;
    std::unique_ptr<IconSets> m_sets;
    std::unique_ptr<OptionsPage> m_page;
};

void TestOptionsPage::init()
{
    m_env = std::make_unique<TestSupport::Environment>();
    QVERIFY(m_env->isValid());
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_sets = std::make_unique<IconSets>();
    m_page = std::make_unique<OptionsPage>(*m_sets, m_env->folders(), m_language, nullptr);
    m_page->resize(650, 560);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestOptionsPage::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_page.reset();
    m_config.reset();
    m_env.reset();
}

void TestOptionsPage::autostartFollowsTickOfEntry1()
{
    auto* list = child<QListWidget>(QStringLiteral("lbxGeneralOptions"));
    QSignalSpy clicked(m_page.get(), &OptionsPage::generalOptionClicked);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tickBoxOf(list, 1));
    QVERIFY(m_page->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(QFile::exists(AutostartEntryPath()));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tickBoxOf(list, 1));
    QVERIFY(!m_page->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(!QFile::exists(AutostartEntryPath()));

    // A click beside the tick box leaves the tick and still makes the entry follow it.
    m_page->setGeneralOption(OptionsPage::ExecuteOnStartup, true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(list, 1));
    QVERIFY(m_page->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(QFile::exists(AutostartEntryPath()));

    // Space on the focused entry toggles it as a click would.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!m_page->generalOption(OptionsPage::ExecuteOnStartup));
    QVERIFY(!QFile::exists(AutostartEntryPath()));

    // Other entries leave the autostart entry alone.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tickBoxOf(list, 0));
    QVERIFY(m_page->generalOption(OptionsPage::MinimizeToTray));
    QVERIFY(!QFile::exists(AutostartEntryPath()));
    QCOMPARE(clicked.size(), 5);
    QCOMPARE(clicked.last().at(0).toInt(), int(OptionsPage::MinimizeToTray));
}

void TestOptionsPage::swatchSetsDialogColor_data()
{
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<bool>("confirmed");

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
    const qint32 chosen = ColorValue::fromColor(QColor(10, 20, 30));
    Seam::answerNext(confirmed ? chooseColor(QColor(10, 20, 30)) : TestSupport::pressEscape());

    if (byKeyboard) {
        shape->setFocus();
        QTest::keyClick(shape, Qt::Key_Space);
    } else {
        QTest::mouseClick(shape, Qt::LeftButton);
    }

    QCOMPARE(Seam::pendingAnswers(), 0);
    const bool isStart = swatch == QStringLiteral("shpStartColor");
    const qint32 expectedStart = confirmed && isStart ? chosen : DefaultStartColor;
    const qint32 expectedEnd = confirmed && !isStart ? chosen : DefaultEndColor;
    QCOMPARE(DialogOptions().StartColor, expectedStart);
    QCOMPARE(DialogOptions().EndColor, expectedEnd);
    QCOMPARE(shape->colorValue(), isStart ? expectedStart : expectedEnd);
}

void TestOptionsPage::menuSwatchReportsColor()
{
    QSignalSpy changed(m_page.get(), &OptionsPage::menuColorChanged);
    Seam::answerNext(chooseColor(QColor(0, 0, 255)));

    QTest::mouseClick(child<ColorSwatch>(QStringLiteral("shpMenuColor")), Qt::LeftButton);

    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<qint32>(), 16711680);
    QCOMPARE(m_page->menuColor(), 16711680);
    QCOMPARE(DialogOptions().StartColor, DefaultStartColor);
}

void TestOptionsPage::customModeShowsPicturePanel()
{
    QSignalSpy changed(m_page.get(), &OptionsPage::framePatternChanged);
    auto* panel = child<QWidget>(QStringLiteral("pnlImgCustom"));
    auto* open = child<QToolButton>(QStringLiteral("btnOpenPattern"));
    QVERIFY(!panel->isVisible());
    QVERIFY(!open->isEnabled());

    clickRadio(child<QRadioButton>(QStringLiteral("rbxFramePattern1")));
    QVERIFY(panel->isVisible());
    QVERIFY(open->isEnabled());
    QCOMPARE(m_page->framePattern(), int(OptionsPage::Custom));

    clickRadio(child<QRadioButton>(QStringLiteral("rbxFramePattern0")));
    QVERIFY(!panel->isVisible());
    QVERIFY(!open->isEnabled());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), int(OptionsPage::Automatic));
}

void TestOptionsPage::openedPictureIsStoredAsJpeg()
{
    QImage bitmap(48, 32, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGreen);
    const QString source = m_env->dataFolder() + QStringLiteral("frame.BMP");
    QVERIFY(bitmap.save(source, "BMP"));
    QSignalSpy changed(m_page.get(), &OptionsPage::customPatternChanged);
    m_page->setFramePattern(OptionsPage::Custom);
    Seam::answerNext(chooseFile(source));

    QTest::mouseClick(child<QToolButton>(QStringLiteral("btnOpenPattern")), Qt::LeftButton);

    const QString stored = m_env->dataFolder() + QStringLiteral("CustomPattern.jpg");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), stored);
    QCOMPARE(QImageReader(stored).format(), QByteArray("jpeg"));
    QCOMPARE(child<QLabel>(QStringLiteral("imgCustomPattern"))->pixmap().size(), QSize(48, 32));
}

void TestOptionsPage::unreadablePictureKeepsEarlierOne()
{
    const QString stored = m_env->dataFolder() + QStringLiteral("CustomPattern.jpg");
    QImage earlier(10, 10, QImage::Format_RGB32);
    earlier.fill(Qt::red);
    QVERIFY(earlier.save(stored, "JPG"));
    const QString broken = writeFile(m_env->dataFolder() + QStringLiteral("broken.jpg"), "not a picture");
    QSignalSpy changed(m_page.get(), &OptionsPage::customPatternChanged);
    m_page->setFramePattern(OptionsPage::Custom);
    Seam::answerNext(chooseFile(broken));

    QTest::mouseClick(child<QToolButton>(QStringLiteral("btnOpenPattern")), Qt::LeftButton);

    QCOMPARE(changed.size(), 0);
    QCOMPARE(QImage(stored).size(), QSize(10, 10));
}

void TestOptionsPage::languageClickWritesSettingAtOnce()
{
    auto* list = child<QListWidget>(QStringLiteral("lbxLanguages"));
    m_page->setLanguages({QStringLiteral("English.lng"), QStringLiteral("Deutsch.lng")});
    QVERIFY(m_page->selectLanguage(QStringLiteral("english.LNG")));
    QCOMPARE(list->currentRow(), 0);
    QSignalSpy chosen(m_page.get(), &OptionsPage::languageChosen);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());

    const IniFile settings(m_env->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(settings.readString(QStringLiteral("Language"), QStringLiteral("File"), QString()),
             QStringLiteral("Deutsch.lng"));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("Deutsch.lng"));
    QCOMPARE(m_language.script(), m_env->programFolder() + QStringLiteral("LScripts/Deutsch.lng"));
}

// At the settings load a selection has the effect of the user's choice.
void TestOptionsPage::positionsRunHandlersWhenSet()
{
    QSignalSpy menu(m_page.get(), &OptionsPage::menuPositionChanged);
    QSignalSpy bar(m_page.get(), &OptionsPage::managementBarPosChanged);
    QSignalSpy weekDay(m_page.get(), &OptionsPage::firstWeekDayChanged);

    m_page->setMenuPosition(OptionsPage::Right);
    m_page->setManagementBarPosition(OptionsPage::Left);
    m_page->setFirstWeekDay(0);

    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.at(0).at(0).toInt(), int(OptionsPage::Right));
    QVERIFY(child<QRadioButton>(QStringLiteral("rbxMenuPosition1"))->isChecked());
    QCOMPARE(bar.size(), 1);
    QCOMPARE(weekDay.size(), 1);

    clickRadio(child<QRadioButton>(QStringLiteral("rbxManagementBarPos1")));
    QCOMPARE(m_page->managementBarPosition(), int(OptionsPage::Right));
    QCOMPARE(bar.last().at(0).toInt(), int(OptionsPage::Right));
}

void TestOptionsPage::everyControlHasAccessibleName()
{
    const QList<QWidget*> widgets = m_page->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const bool operated = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QGroupBox*>(widget);
        if (!operated || widget->objectName().isEmpty())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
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
    QVERIFY(m_page->rect().contains(center->geometry()));
    for (QGroupBox* box : center->findChildren<QGroupBox*>()) {
        QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(box->objectName()));
        QVERIFY2(center->rect().contains(QRect(box->mapTo(center, QPoint()), box->size())),
                 qPrintable(box->objectName()));
    }
}

QTEST_MAIN(TestOptionsPage)
#include "tst_optionspage.moc"
