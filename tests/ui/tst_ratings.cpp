/*
 * Tests the rating pictures: the icon-select dialog opened from AttributesPanel pictures and from
 * PickAttribute, its layout and translation, group captions linked to IconSets titles, and
 * opening, saving and reloading custom bitmaps through OptionsPage. Dialogs are answered ahead of
 * time through Seam, often with inspectThen, which runs checks on the open dialog before the
 * answer that closes it. Before each test, init makes a fresh Environment and IconSets and
 * activates an English script that names the bitmap filter. After each test, cleanup checks that
 * every queued answer was used.
 */
#include "common/AppError.h"
#include "common/Language.h"
#include "common/Preferences.h"
#include "ratings/AttributesPanel.h"
#include "ratings/IconPicture.h"
#include "ratings/IconSelectDialog.h"
#include "ratings/IconSets.h"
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

using namespace TestSupport;

namespace {

// Radio object names in dialog row order, so a row index picks its radio: 0 is rbtNothing, 3 is
// rbtBad.
const QStringList RadioNames = {QStringLiteral("rbtNothing"), QStringLiteral("rbtGood"),
                                QStringLiteral("rbtMedium"), QStringLiteral("rbtBad")};

// How the user leaves the icon dialog.
enum class Leave { Picture, Radio, CloseBox, Escape };

// Returns an answer that closes the dialog in the given way; row picks the picture or radio and is
// ignored for CloseBox and Escape.
Seam::Answer leaveDialog(Leave how, int row)
{
    return [how, row](QDialog& dialog) {
        switch (how) {
        case Leave::Picture: {
            FIND_CONTROL(IconPicture, picture, &dialog, QStringLiteral("imgIcon%1").arg(row));
            QTest::mouseClick(picture, Qt::LeftButton);
            break;
        }
        case Leave::Radio: {
            FIND_CONTROL(QRadioButton, radio, &dialog, RadioNames.at(row));
            // Clicks near the left end of the radio, on its button, not at its centre.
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

// The file chooser offers bitmaps only, under the caption of the language script.
Seam::Answer chooseBitmap(const QString& file)
{
    return inspectThen(
        [](QDialog& dialog) {
            auto* chooser = qobject_cast<QFileDialog*>(&dialog);
            QVERIFY(chooser);
            // The filter caption must come from the script's "Bitmap files" entry, which init sets
            // to Bitmaps.
            QCOMPARE(chooser->nameFilters(), QStringList{QStringLiteral("Bitmaps (*.bmp)")});
        },
        chooseFile(file));
}

// A 16 x 16 bitmap of four coloured quarters.
QImage quarters()
{
    // Each pixel takes one of four colours, chosen by whether x and y are below 8.
    QImage picture(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y,
                             x < 8 ? (y < 8 ? 0xFFE53935 : 0xFF43A047) : (y < 8 ? 0xFF1E88E5 : 0xFFFDD835));
    return picture;
}

QImage stretchedQuarters()
{
    // What the page must hold after opening the bitmap: the 16 x 16 quarters scaled to 32 x 32 and
    // converted to ARGB32.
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
    // Unlike the other fields, this one is made once with the test object and kept across test
    // functions.
    Preferences m_preferences;
};

void TestRatings::init()
{
    m_env = std::make_unique<Environment>();
    m_sets = std::make_unique<IconSets>();
    m_env->useLanguageScript(
        QStringLiteral("English.lng"),
        {{QStringLiteral("Captions"), {{QStringLiteral("Bitmap files"), QStringLiteral("Bitmaps")}}}});
}

void TestRatings::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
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
    // Columns: set, start index, how the dialog is left, row clicked (-1 when none) and expected
    // index. Leaving without a choice keeps the start, even a stored 7, which lies beyond the four
    // rows.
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
    // Only this set is changed; the loop at the end checks that the other two sets stay at 0.
    const auto attribute = AttributesPanel::Set(set);
    panel.setIndex(attribute, start);
    QSignalSpy picked(&panel, &AttributesPanel::picked);

    // Set inside the inspection, so the test can tell the checks really ran while the dialog was
    // open.
    bool markedOnOpen = false;
    Seam::answerNext(inspectThen(
        [&](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("FormIconSelect"));
            for (int r = 0; r < 4; ++r) {
                FIND_CONTROL(QRadioButton, radio, &dialog, RadioNames.at(r));
                // On open, only the radio of the start index is checked; with start 7 none is.
                QCOMPARE(radio->isChecked(), r == start);
            }
            markedOnOpen = true;
        },
        leaveDialog(how, row)));
    QTest::mouseClick(panel.picture(attribute), Qt::LeftButton);

    QVERIFY(markedOnOpen);
    // One click opens exactly one dialog.
    QCOMPARE(Seam::seenDialogs().size(), 1);
    QCOMPARE(panel.index(attribute), result);
    QCOMPARE(panel.picture(attribute)->image(), AttributeImage(m_sets->list(set), result));
    // picked fires once per dialog even when the index stays the same, as in the "same choice
    // again" and close-box rows, and it carries the set.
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
    // The key press goes to the focused widget, so the test waits until focus has really arrived.
    QTRY_VERIFY(weather->hasFocus());
    Seam::answerNext(leaveDialog(Leave::Radio, 3));
    // Space and Return on the focused picture both open the dialog; the queued radio answer at row
    // 3 then sets index 3.
    QTest::keyClick(weather, Qt::Key(key));
    QCOMPARE(panel.index(AttributesPanel::Weather), 3);
}

void TestRatings::dialogShowsListCentredOnWindow()
{
    QWidget window;
    window.setGeometry(120, 80, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The dialog is opened for a child widget but must centre on that child's top-level window.
    auto* child = new QWidget(&window);
    const ImageList& list = m_sets->list(IconSets::Weather);
    Seam::answerNext(inspectThen(
        [&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Select icon"));
            // Fixed 220 x 210 size; minimum equal to maximum makes it non-resizable.
            QCOMPARE(dialog.size(), QSize(220, 210));
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            QCOMPARE(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("Select icon"));
            // Centres may differ by one pixel after integer rounding.
            QVERIFY(qAbs(dialog.frameGeometry().center().x() - window.frameGeometry().center().x()) <= 1);
            QVERIFY(qAbs(dialog.frameGeometry().center().y() - window.frameGeometry().center().y()) <= 1);
            for (int i = 0; i < 4; ++i) {
                FIND_CONTROL(IconPicture, picture, &dialog, QStringLiteral("imgIcon%1").arg(i));
                // next is the following picture, or the last one itself when i is 3, so the
                // pictures must stand top to bottom.
                FIND_CONTROL(IconPicture, next, &dialog, QStringLiteral("imgIcon%1").arg(qMin(i + 1, 3)));
                QCOMPARE(picture->toolTip(), QStringLiteral("Click to select"));
                QCOMPARE(picture->image(), list.picture(i));
                QVERIFY(picture->y() < next->y() || i == 3);
            }
        },
        leaveDialog(Leave::Escape, -1)));
    // Escape keeps the index passed in, so PickAttribute returns 1.
    QCOMPARE(PickAttribute(list, 1, child), 1);
}

// The dialog is made for every pick: it shows the language active at that moment.
void TestRatings::dialogTranslatesItselfWhenShown()
{
    // The German script becomes active after init's English one; the dialog built for the next
    // pick must use it.
    m_env->useLanguageScript(QStringLiteral("German.lng"),
                             {{QStringLiteral("FormIconSelect"),
                               {{QStringLiteral("Caption"), QStringLiteral("Symbol")},
                                {QStringLiteral("rbtGood.Caption"), QStringLiteral("Gut")},
                                {QStringLiteral("imgIcon1.Hint"), QStringLiteral("Zum Wählen klicken")}}}});
    QString title;
    QString good;
    QString pictureName;
    Seam::answerNext([&](QDialog& dialog) {
        title = dialog.windowTitle();
        FIND_CONTROL(QRadioButton, radio, &dialog, QStringLiteral("rbtGood"));
        FIND_CONTROL(IconPicture, picture, &dialog, QStringLiteral("imgIcon1"));
        good = radio->text();
        // The picture's accessible name comes from the Gut radio caption and its tooltip from the
        // imgIcon1 hint.
        pictureName = picture->accessibleName() + QLatin1Char('/') + picture->toolTip();
        dialog.reject();
    });
    // The answer rejects the dialog; only the texts it captured are checked.
    PickAttribute(m_sets->list(0), 0);
    QCOMPARE(title, QStringLiteral("Symbol"));
    QCOMPARE(good, QStringLiteral("Gut"));
    QCOMPARE(pictureName, QStringLiteral("Gut/Zum Wählen klicken"));
}

void TestRatings::groupCaptionsFollowSetTitles()
{
    AttributesPanel panel(*m_sets, nullptr);
    FIND_CONTROL(QGroupBox, weather, &panel, QStringLiteral("gbxWeather"));
    FIND_CONTROL(IconPicture, weatherPicture, &panel, QStringLiteral("imgWeather"));
    FIND_CONTROL(QGroupBox, health, &panel, QStringLiteral("gbxHealth"));
    QCOMPARE(weather->title(), QStringLiteral("Weather"));
    QCOMPARE(weatherPicture->toolTip(), QStringLiteral("Click to change"));
    // Renaming through the panel writes the title into IconSets, and setTitle on IconSets updates
    // the panel's group box, so the link works both ways.
    panel.setCaption(AttributesPanel::Weather, QStringLiteral("Sky"));
    QCOMPARE(weather->title(), QStringLiteral("Sky"));
    QCOMPARE(m_sets->title(IconSets::Weather), QStringLiteral("Sky"));
    m_sets->setTitle(IconSets::Health, QStringLiteral("Body"));
    QCOMPARE(health->title(), QStringLiteral("Body"));
    QCOMPARE(panel.caption(AttributesPanel::Health), QStringLiteral("Body"));
}

void TestRatings::openedBitmapIsSavedAndLoadedAtRestart()
{
    const QString bitmapFile = m_env->dataFolder() + QStringLiteral("quarters.bmp");
    QVERIFY(quarters().save(bitmapFile, "BMP"));
    {
        OptionsPage page(m_preferences, *m_sets, m_env->folders(), nullptr);
        page.show();
        FIND_CONTROL(QRadioButton, weatherSet, &page, QStringLiteral("rbxIcons1"));
        FIND_CONTROL(QLineEdit, title, &page, QStringLiteral("edtTitle"));
        FIND_CONTROL(QToolButton, openPicture, &page, QStringLiteral("btnOpenIcon2"));
        FIND_CONTROL(IconPicture, picture, &page, QStringLiteral("imgIcon2"));
        FIND_CONTROL(QPushButton, saveSet, &page, QStringLiteral("btnSaveIcon"));
        // The page starts on the Mood set; rbxIcons1 switches it to Weather and shows that set's
        // title.
        QCOMPARE(page.iconSet(), int(IconSets::Mood));
        QTest::mouseClick(weatherSet, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(page.iconSet(), int(IconSets::Weather));
        QCOMPARE(title->text(), QStringLiteral("Weather"));

        Seam::answerNext(chooseBitmap(bitmapFile));
        QTest::mouseClick(openPicture, Qt::LeftButton);
        // The 16 x 16 bitmap is shown stretched to 32 x 32.
        QCOMPARE(picture->image(), stretchedQuarters());

        title->clear();
        QTest::keyClicks(title, QStringLiteral("Sky"));
        // Saved while the page exists; leaving the block then destroys the page.
        QTest::mouseClick(saveSet, Qt::LeftButton);
    }
    // Only the saved Weather set, number 1 as in rbxIcons1, gets a data file; sets 0 and 2 get
    // none.
    QVERIFY(QFile::exists(m_env->dataFolder() + QStringLiteral("ICONS1.DAT")));
    QVERIFY(!QFile::exists(m_env->dataFolder() + QStringLiteral("ICONS0.DAT")));
    QVERIFY(!QFile::exists(m_env->dataFolder() + QStringLiteral("ICONS2.DAT")));
    QCOMPARE(m_sets->title(IconSets::Weather), QStringLiteral("Sky"));

    IconSets restarted;
    // load must return an empty result for the saved file to count as read back.
    QVERIFY(restarted.load(m_env->dataFolder()).isEmpty());
    const ImageList builtIn = IconSets::builtInList(IconSets::Weather);
    const ImageList& loaded = restarted.list(IconSets::Weather);
    QCOMPARE(loaded.picture(2), stretchedQuarters());
    QCOMPARE(loaded.picture(1), builtIn.picture(1)); // untouched pictures keep their transparency
    QCOMPARE(loaded.picture(3), builtIn.picture(3));
    // After the reload, picture 0 is ImageList::emptyPicture.
    QCOMPARE(loaded.picture(0), ImageList::emptyPicture());
    // A set without a file comes back as the built-in list.
    QVERIFY(restarted.list(IconSets::Mood) == IconSets::builtInList(IconSets::Mood));

    // A page built over the reloaded sets shows the saved picture, which closes the round trip.
    OptionsPage page(m_preferences, restarted, m_env->folders(), nullptr);
    page.setIconSet(IconSets::Weather);
    FIND_CONTROL(IconPicture, picture, &page, QStringLiteral("imgIcon2"));
    QCOMPARE(picture->image(), stretchedQuarters());
}

void TestRatings::invalidBitmapKeepsPictures()
{
    const QString notBitmap =
        writeFile(m_env->dataFolder() + QStringLiteral("photo.bmp"), "this is no bitmap");
    OptionsPage page(m_preferences, *m_sets, m_env->folders(), nullptr);
    FIND_CONTROL(IconPicture, picture, &page, QStringLiteral("imgIcon3"));
    const QImage before = picture->image();
    Seam::answerNext(chooseBitmap(notBitmap));
    // Opening picture 3 is called directly; the unreadable file makes it throw AppError. The
    // picture stays as before, equal to picture 3 of Mood, the page's starting set.
    QVERIFY_THROWS_EXCEPTION(AppError, page.btnOpenIcon1Click(3));
    QCOMPARE(picture->image(), before);
    QCOMPARE(before, m_sets->list(IconSets::Mood).picture(3));
}

void TestRatings::setChoiceShowsItsTitleAndPictures()
{
    m_sets->setTitle(IconSets::Health, QStringLiteral("Body"));
    OptionsPage page(m_preferences, *m_sets, m_env->folders(), nullptr);
    page.setIconSet(IconSets::Health);
    FIND_CONTROL(QLineEdit, title, &page, QStringLiteral("edtTitle"));
    FIND_CONTROL(QToolButton, openPicture, &page, QStringLiteral("btnOpenIcon1"));
    FIND_CONTROL(QPushButton, saveSet, &page, QStringLiteral("btnSaveIcon"));
    QCOMPARE(title->text(), QStringLiteral("Body"));
    // Each of pictures 1 to 3 must show the matching image of the Health list.
    for (int n = 1; n <= 3; ++n) {
        FIND_CONTROL(IconPicture, picture, &page, QStringLiteral("imgIcon%1").arg(n));
        QCOMPARE(picture->image(), m_sets->list(IconSets::Health).picture(n));
    }
    QCOMPARE(openPicture->toolTip(), QStringLiteral("Open picture"));
    QCOMPARE(saveSet->toolTip(), QStringLiteral("Save data"));
}

// Supplies main, which creates the application and runs each private slot as a test.
QTEST_MAIN(TestRatings)
#include "tst_ratings.moc"
