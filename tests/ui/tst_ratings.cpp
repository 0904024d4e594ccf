#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/Language.h"
#include "diary/AttributesPanel.h"
#include "diary/IconSelectDialog.h"
#include "diary/IconSets.h"
#include "settings/OptionsPage.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

const QStringList RadioNames = {u"rbtNothing"_s, u"rbtGood"_s, u"rbtMedium"_s, u"rbtBad"_s};

// How the user leaves the icon dialog.
enum class Leave { Picture, Radio, CloseBox, Escape };

Seam::Answer leaveDialog(Leave how, int row)
{
    return [how, row](QDialog& dialog) {
        switch (how) {
        case Leave::Picture:
            QTest::mouseClick(dialog.findChild<IconPicture*>(u"imgIcon%1"_s.arg(row)), Qt::LeftButton);
            break;
        case Leave::Radio: {
            auto* radio = dialog.findChild<QRadioButton*>(RadioNames.at(row));
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
            break;
        }
        case Leave::CloseBox:
            dialog.close();
            break;
        case Leave::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        }
    };
}

Seam::Answer chooseFile(const QString& file)
{
    return [file](QDialog& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY(chooser);
        QCOMPARE(chooser->nameFilters(), QStringList{u"Bitmaps (*.bmp)"_s});
        chooser->selectFile(file);
        dialog.accept();
    };
}

// A 16 x 16 bitmap of four coloured quarters.
QImage quarters()
{
    QImage picture(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y,
                             x < 8 ? (y < 8 ? 0xFFE53935 : 0xFF43A047) : (y < 8 ? 0xFF1E88E5 : 0xFFFDD835));
    return picture;
}

QImage stretchedQuarters()
{
    return quarters().scaled(32, 32).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestRatings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pictureClickPicksThroughDialog_data();
    void pictureClickPicksThroughDialog();
    void keyboardOpensDialog_data();
    void keyboardOpensDialog();
    void dialogShowsListCentredOnWindow();
    void dialogTranslatesItselfWhenShown();
    void groupCaptionsFollowSetTitles();
    void openedBitmapIsSavedAndLoadedAtRestart();
    void invalidBitmapKeepsPictures();
    void setChoiceShowsItsTitleAndPictures();

private:
    std::unique_ptr<Environment> m_env;
    std::unique_ptr<IconSets> m_sets;
    Language m_language;
};

void TestRatings::init()
{
    m_env = std::make_unique<Environment>();
    m_sets = std::make_unique<IconSets>();
    m_env->useLanguageScript(u"English.lng"_s, {{u"Captions"_s, {{u"Bitmap files"_s, u"Bitmaps"_s}}}});
}

void TestRatings::cleanup()
{
    QCOMPARE(Seam::unansweredDialogs().size(), 0);
    TFormIconSelect::setFormTranslator({});
    m_sets.reset();
    m_env.reset();
}

void TestRatings::pictureClickPicksThroughDialog_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("start");
    QTest::addColumn<Leave>("how");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("result");
    QTest::newRow("bad picture") << 0 << 0 << Leave::Picture << 3 << 3;
    QTest::newRow("good radio") << 1 << 3 << Leave::Radio << 1 << 1;
    QTest::newRow("nothing picture") << 2 << 2 << Leave::Picture << 0 << 0;
    QTest::newRow("same choice again") << 1 << 2 << Leave::Radio << 2 << 2;
    QTest::newRow("close box keeps 2") << 0 << 2 << Leave::CloseBox << -1 << 2;
    QTest::newRow("escape keeps 2") << 2 << 2 << Leave::Escape << -1 << 2;
    QTest::newRow("stored 7 kept") << 0 << 7 << Leave::CloseBox << -1 << 7;
    QTest::newRow("stored 7 replaced") << 0 << 7 << Leave::Picture << 1 << 1;
}

void TestRatings::pictureClickPicksThroughDialog()
{
    QFETCH(int, set);
    QFETCH(int, start);
    QFETCH(Leave, how);
    QFETCH(int, row);
    QFETCH(int, result);
    AttributesPanel panel(*m_sets, nullptr);
    panel.show();
    const auto attribute = AttributesPanel::Set(set);
    panel.setIndex(attribute, start);
    QSignalSpy picked(&panel, &AttributesPanel::picked);

    bool markedOnOpen = false;
    Seam::answerNext(inspectThen(
        [&](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), u"FormIconSelect"_s);
            for (int r = 0; r < 4; ++r)
                QCOMPARE(dialog.findChild<QRadioButton*>(RadioNames.at(r))->isChecked(), r == start);
            markedOnOpen = true;
        },
        leaveDialog(how, row)));
    QTest::mouseClick(panel.picture(attribute), Qt::LeftButton);

    QVERIFY(markedOnOpen);
    QCOMPARE(Seam::seenDialogs().size(), 1);
    QCOMPARE(panel.index(attribute), result);
    QCOMPARE(panel.picture(attribute)->image(), AttributeImage(m_sets->list(set), result));
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().value<AttributesPanel::Set>(), attribute);
    for (int other = 0; other < 3; ++other)
        if (other != set)
            QCOMPARE(panel.index(AttributesPanel::Set(other)), 0);
}

void TestRatings::keyboardOpensDialog_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
}

void TestRatings::keyboardOpensDialog()
{
    QFETCH(int, key);
    AttributesPanel panel(*m_sets, nullptr);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    IconPicture* weather = panel.picture(AttributesPanel::Weather);
    weather->setFocus();
    QTRY_VERIFY(weather->hasFocus());
    Seam::answerNext(leaveDialog(Leave::Radio, 3));
    QTest::keyClick(weather, Qt::Key(key));
    QCOMPARE(panel.index(AttributesPanel::Weather), 3);
}

void TestRatings::dialogShowsListCentredOnWindow()
{
    QWidget window;
    window.setGeometry(120, 80, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* child = new QWidget(&window);
    const ImageList& list = m_sets->list(IconSets::Weather);
    Seam::answerNext(inspectThen(
        [&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), u"Select icon"_s);
            QCOMPARE(dialog.size(), QSize(220, 210));
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            QCOMPARE(dialog.findChild<QGroupBox*>()->title(), u"Select icon"_s);
            QVERIFY(qAbs(dialog.frameGeometry().center().x() - window.frameGeometry().center().x()) <= 1);
            QVERIFY(qAbs(dialog.frameGeometry().center().y() - window.frameGeometry().center().y()) <= 1);
            for (int i = 0; i < 4; ++i) {
                auto* picture = dialog.findChild<IconPicture*>(u"imgIcon%1"_s.arg(i));
                QCOMPARE(picture->toolTip(), u"Click to select"_s);
                QCOMPARE(picture->image(), list.picture(i));
                QVERIFY(picture->y() <
                            dialog.findChild<IconPicture*>(u"imgIcon%1"_s.arg(qMin(i + 1, 3)))->y() ||
                        i == 3);
            }
        },
        leaveDialog(Leave::Escape, -1)));
    QCOMPARE(PickAttribute(list, 1, child), 1);
}

// The dialog is made for every pick: it shows the language active at that moment.
void TestRatings::dialogTranslatesItselfWhenShown()
{
    QStringList translated;
    TFormIconSelect::setFormTranslator([&](QWidget& form) { translated.append(form.objectName()); });
    Seam::answerNext(leaveDialog(Leave::CloseBox, -1));
    PickAttribute(m_sets->list(0), 0);
    QCOMPARE(translated, QStringList{u"FormIconSelect"_s});
}

void TestRatings::groupCaptionsFollowSetTitles()
{
    AttributesPanel panel(*m_sets, nullptr);
    auto* weather = panel.findChild<QGroupBox*>(u"gbxWeather"_s);
    QCOMPARE(weather->title(), u"Weather"_s);
    QCOMPARE(panel.findChild<IconPicture*>(u"imgWeather"_s)->toolTip(), u"Click to change"_s);
    panel.setCaption(AttributesPanel::Weather, u"Sky"_s);
    QCOMPARE(weather->title(), u"Sky"_s);
    QCOMPARE(m_sets->title(IconSets::Weather), u"Sky"_s);
    m_sets->setTitle(IconSets::Health, u"Body"_s);
    QCOMPARE(panel.findChild<QGroupBox*>(u"gbxHealth"_s)->title(), u"Body"_s);
    QCOMPARE(panel.caption(AttributesPanel::Health), u"Body"_s);
}

void TestRatings::openedBitmapIsSavedAndLoadedAtRestart()
{
    const QString bitmapFile = m_env->dataFolder() + u"quarters.bmp"_s;
    QVERIFY(quarters().save(bitmapFile, "BMP"));
    {
        OptionsPage page(*m_sets, m_env->folders(), m_language, nullptr);
        page.show();
        QCOMPARE(page.iconSet(), int(IconSets::Mood));
        QTest::mouseClick(page.findChild<QRadioButton*>(u"rbxIcons1"_s), Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(page.iconSet(), int(IconSets::Weather));
        auto* title = page.findChild<QLineEdit*>(u"edtTitle"_s);
        QCOMPARE(title->text(), u"Weather"_s);

        Seam::answerNext(chooseFile(bitmapFile));
        QTest::mouseClick(page.findChild<QToolButton*>(u"btnOpenIcon2"_s), Qt::LeftButton);
        QCOMPARE(page.findChild<IconPicture*>(u"imgIcon2"_s)->image(), stretchedQuarters());

        title->clear();
        QTest::keyClicks(title, u"Sky"_s);
        QTest::mouseClick(page.findChild<QPushButton*>(u"btnSaveIcon"_s), Qt::LeftButton);
    }
    QVERIFY(QFile::exists(m_env->dataFolder() + u"ICONS1.DAT"_s));
    QVERIFY(!QFile::exists(m_env->dataFolder() + u"ICONS0.DAT"_s));
    QVERIFY(!QFile::exists(m_env->dataFolder() + u"ICONS2.DAT"_s));
    QCOMPARE(m_sets->title(IconSets::Weather), u"Sky"_s);

    IconSets restarted;
    QVERIFY(restarted.load(m_env->dataFolder()).isEmpty());
    const ImageList builtIn = IconSets::builtInList(IconSets::Weather);
    const ImageList& loaded = restarted.list(IconSets::Weather);
    QCOMPARE(loaded.picture(2), stretchedQuarters());
    QCOMPARE(loaded.picture(1), builtIn.picture(1)); // untouched pictures keep their transparency
    QCOMPARE(loaded.picture(3), builtIn.picture(3));
    QCOMPARE(loaded.picture(0), ImageList::emptyPicture());
    QVERIFY(restarted.list(IconSets::Mood) == IconSets::builtInList(IconSets::Mood));

    OptionsPage page(restarted, m_env->folders(), m_language, nullptr);
    page.setIconSet(IconSets::Weather);
    QCOMPARE(page.findChild<IconPicture*>(u"imgIcon2"_s)->image(), stretchedQuarters());
}

void TestRatings::invalidBitmapKeepsPictures()
{
    const QString notBitmap = m_env->dataFolder() + u"photo.bmp"_s;
    QFile file(notBitmap);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no bitmap");
    file.close();
    OptionsPage page(*m_sets, m_env->folders(), m_language, nullptr);
    auto* picture = page.findChild<IconPicture*>(u"imgIcon3"_s);
    const QImage before = picture->image();
    Seam::answerNext(chooseFile(notBitmap));
    QVERIFY_THROWS_EXCEPTION(AppError, page.btnOpenIcon1Click(3));
    QCOMPARE(picture->image(), before);
    QCOMPARE(before, m_sets->list(IconSets::Mood).picture(3));
}

void TestRatings::setChoiceShowsItsTitleAndPictures()
{
    m_sets->setTitle(IconSets::Health, u"Body"_s);
    OptionsPage page(*m_sets, m_env->folders(), m_language, nullptr);
    page.setIconSet(IconSets::Health);
    QCOMPARE(page.findChild<QLineEdit*>(u"edtTitle"_s)->text(), u"Body"_s);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(page.findChild<IconPicture*>(u"imgIcon%1"_s.arg(n))->image(),
                 m_sets->list(IconSets::Health).picture(n));
    QCOMPARE(page.findChild<QToolButton*>(u"btnOpenIcon1"_s)->toolTip(), u"Open picture"_s);
    QCOMPARE(page.findChild<QPushButton*>(u"btnSaveIcon"_s)->toolTip(), u"Save data"_s);
}

QTEST_MAIN(TestRatings)
#include "tst_ratings.moc"
