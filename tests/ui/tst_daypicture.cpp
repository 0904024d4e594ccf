/*
 * Qt Test suite that drives the day-picture panel against a real diary database kept in a
 * temporary environment. init builds the environment, sets the session to user 1, opens the
 * database, creates the panel on it and loads the fixed day. Each test then calls the panel's
 * button handlers directly. Every dialog those handlers raise takes the next answer queued with
 * Seam::answerNext, in queue order. Results are read back from t_pics through rows() and from the
 * panel's shown picture. cleanup checks that every queued answer was used.
 */
#include "support/TestSupport.h"

#include "common/DaySerial.h"
#include "common/Jpeg.h"
#include "common/PrivateFiles.h"
#include "diary/DayPicture.h"
#include "diary/DayPicturePanel.h"
#include "storage/DiaryDatabase.h"
#include "storage/Session.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

namespace {

// Every test works on this one day; its t_pics key is DaySerial::fromDate of it.
const QDate Day(2024, 3, 15);

bool isWhite(const QImage& picture, int x, int y)
{
    return picture.pixel(x, y) == qRgb(255, 255, 255);
}

// One t_pics row as read by rows(); keyType holds SQLite's typeof(key), so a test can tell a key
// stored as text from one stored as a number.
struct PictureRow
{
    qint64 id = 0;
    QString key;
    QString keyType;
    QString userId;
    QString title;
    QByteArray data;
};

} // namespace

// The picture of the day on its panel, with a real database in a temporary data folder and
// every dialog answered through the Seam.
class TestDayPicture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addReplaceRetitleEnlargeRemove();
    void fitRectGeometry_data();
    void fitRectGeometry();
    void fitPictureDrawsOnWhite_data();
    void fitPictureDrawsOnWhite();
    void fileThatIsNoPictureChangesNothing_data();
    void fileThatIsNoPictureChangesNothing();
    void titleWithCharactersTheColumnCannotHoldIsAskedAgain();
    void titleAndEnlargeDoNothingOnADayWithoutPicture();
    void anotherUsersPictureIsNotShown();
    void buttonsAreAnnouncedByTheirHints();

private:
    QString writeJpeg(const QString& name, const QImage& picture) const;
    QString writeBitmap(const QString& name, const QImage& picture) const;
    QList<PictureRow> rows() const;
    void add(const QString& file);
    QLabel* titleLine() const
    {
        return TestSupport::control<QLabel>(m_panel.get(), QStringLiteral("lblDayPicTitle"));
    }

    std::unique_ptr<Environment> m_env;
    // Held by value and shared by all tests; init sets user 1 each time because one test switches
    // users.
    Session m_session;
    std::unique_ptr<DiaryDatabase> m_database;
    std::unique_ptr<DayPicturePanel> m_panel;
};

// The panel is built on *m_database and the database file lives in the environment's data folder,
// so these must be created in this order.
void TestDayPicture::init()
{
    m_env = std::make_unique<Environment>();
    m_session.setUser(1);
    m_database = DiaryDatabase::open(m_env->dataFolder() + QStringLiteral("diary.db"));
    m_panel = std::make_unique<DayPicturePanel>(*m_database, m_session, m_env->dataFolder(), nullptr);
    m_panel->LoadDayPicture(Day);
}

// Checking the answers first makes a test fail if it queued a dialog answer the panel never asked
// for. The teardown then runs in reverse of init: panel, then database, then environment.
void TestDayPicture::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_panel.reset();
    m_database.reset();
    m_env.reset();
}

QString TestDayPicture::writeJpeg(const QString& name, const QImage& picture) const
{
    return writeFile(m_env->programFolder() + name, Jpeg::encode(picture));
}

QString TestDayPicture::writeBitmap(const QString& name, const QImage& picture) const
{
    return writeFile(m_env->programFolder() + name, imageFile(picture, "BMP"));
}

// ORDER BY id makes first() the oldest row, and at(1) the row added after it.
QList<PictureRow> TestDayPicture::rows() const
{
    RowSet set = m_database->fetchRows(QStringLiteral(
        "SELECT id, key, typeof(key) AS keytype, userid, title, data FROM t_pics ORDER BY id"));
    QList<PictureRow> result;
    for (; !set.atEnd(); set.moveNext())
        result.append({set.textOf(QStringLiteral("id")).toLongLong(), set.textOf(QStringLiteral("key")),
                       set.textOf(QStringLiteral("keytype")), set.textOf(QStringLiteral("userid")),
                       set.textOf(QStringLiteral("title")), set.blobOf(QStringLiteral("data"))});
    return result;
}

// Queues the file-chooser answer before the click, because the handler opens the chooser
// synchronously.
void TestDayPicture::add(const QString& file)
{
    Seam::answerNext(chooseFile(file));
    m_panel->btnAddPicOfDayClick();
}

void TestDayPicture::addReplaceRetitleEnlargeRemove()
{
    QCOMPARE(m_panel->pictureId(), 0);
    QVERIFY(m_panel->shownPicture().isNull());

    add(writeJpeg(QStringLiteral("wide.jpg"), gradient(400, 100)));
    QCOMPARE(rows().size(), 1);
    const PictureRow added = rows().first();
    QCOMPARE(added.key, QString::number(DaySerial::fromDate(Day)));
    QCOMPARE(added.keyType, QStringLiteral("text"));
    QCOMPARE(added.userId, QStringLiteral("1"));
    QCOMPARE(Jpeg::decode(added.data).size(), QSize(400, 100));
    QCOMPARE(m_panel->pictureId(), added.id);
    const QImage& shown = m_panel->shownPicture();
    // The shown picture is the 145x80 box. A 400x100 source fitted into it covers rows 22 to 57,
    // with white above and below, as the probes at column 72 show.
    QCOMPARE(shown.size(), QSize(145, 80));
    QVERIFY(isWhite(shown, 72, 21) && !isWhite(shown, 72, 22) && !isWhite(shown, 72, 57) &&
            isWhite(shown, 72, 58));

    Seam::answerNext(typeAndAccept(QStringLiteral("Anna's \"big\" day")));
    m_panel->btnEnterTitleClick();
    QCOMPARE(rows().first().title, QStringLiteral("Anna's \"big\" day"));
    QCOMPARE(titleLine()->text(), QStringLiteral("Anna's \"big\" day"));

    // Escape cancels the title dialog, so the stored title must stay as it was.
    Seam::answerNext(pressEscape());
    m_panel->btnEnterTitleClick();
    QCOMPARE(rows().first().title, QStringLiteral("Anna's \"big\" day"));

    // A second add on the same day replaces the data in the existing row: the id and title are
    // kept. The stored bytes still decode as JPEG although the source was a BMP. A 100x400 source
    // fills columns 62 to 81.
    add(writeBitmap(QStringLiteral("Tall.BMP"), gradient(100, 400)));
    QCOMPARE(rows().size(), 1);
    const PictureRow replaced = rows().first();
    QCOMPARE(replaced.id, added.id);
    QCOMPARE(replaced.title, QStringLiteral("Anna's \"big\" day"));
    QCOMPARE(Jpeg::decode(replaced.data).size(), QSize(100, 400));
    QVERIFY(isWhite(m_panel->shownPicture(), 61, 40) && !isWhite(m_panel->shownPicture(), 62, 40) &&
            !isWhite(m_panel->shownPicture(), 81, 40) && isWhite(m_panel->shownPicture(), 82, 40));

    // A link planted where older versions wrote the picture is never written through.
    const QString precious = m_env->dataFolder() + QStringLiteral("precious.txt");
    writeFile(precious, "precious");
    QVERIFY(QFile::link(precious, m_env->dataFolder() + QStringLiteral("PicOfDay.jpg")));
    // Enlarging writes the stored bytes to PicOfDay.jpg in the private work folder, not to the
    // data folder, and opens that file as a local URL.
    m_panel->btnEnlargePicClick();
    QCOMPARE(readFile(precious), QByteArray("precious"));
    const QString enlarged = PrivateFiles::workFolder() + QStringLiteral("PicOfDay.jpg");
    QFile file(enlarged);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), replaced.data);
    QCOMPARE(Seam::openedUrls(), QList<QUrl>{QUrl::fromLocalFile(enlarged)});

    // Answering No to the confirmation must leave the row in place.
    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    m_panel->btnDelPicOfDayClick();
    QCOMPARE(rows().size(), 1);

    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    m_panel->btnDelPicOfDayClick();
    QVERIFY(rows().isEmpty());
    QCOMPARE(m_panel->pictureId(), 0);
    QVERIFY(m_panel->shownPicture().isNull());
    QVERIFY(titleLine()->text().isEmpty());
    QCOMPARE(Seam::seenDialogs().last().text, QStringLiteral("Are you sure?"));
}

// Worked case for the wide row: the scale is 145/400, so the height is 36.25 and rounds to 36, and
// y = (80-36)/2 = 22. The side offset drops any half: 62.5 gives 62, 32.5 gives 32 and 41.5 gives
// 41. The fitted length rounds to nearest, as the 16.5 and 16.4 rows show. A picture with zero
// width gives a null rect.
void TestDayPicture::fitRectGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("wide 400x100: 36.25 high") << QSize(400, 100) << QSize(145, 80) << QRect(0, 22, 145, 36);
    QTest::newRow("tall 100x400: 20 wide") << QSize(100, 400) << QSize(145, 80) << QRect(62, 0, 20, 80);
    QTest::newRow("same proportions: full width")
        << QSize(290, 160) << QSize(145, 80) << QRect(0, 0, 145, 80);
    QTest::newRow("square") << QSize(1, 1) << QSize(145, 80) << QRect(32, 0, 80, 80);
    QTest::newRow("width 16.5 rounds up") << QSize(33, 16) << QSize(100, 8) << QRect(41, 0, 17, 8);
    QTest::newRow("height 16.5 rounds up") << QSize(16, 33) << QSize(8, 100) << QRect(0, 41, 8, 17);
    QTest::newRow("width 16.4 rounds down") << QSize(41, 20) << QSize(100, 8) << QRect(42, 0, 16, 8);
    QTest::newRow("photograph") << QSize(6000, 4000) << QSize(145, 80) << QRect(12, 0, 120, 80);
    QTest::newRow("empty picture") << QSize(0, 10) << QSize(145, 80) << QRect();
}

void TestDayPicture::fitRectGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QRect, expected);
    QCOMPARE(DayPicture::FitRect(picture, box), expected);
}

void TestDayPicture::fitPictureDrawsOnWhite_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("wide") << QSize(400, 100) << QRect(0, 22, 145, 36);
    QTest::newRow("tall") << QSize(100, 400) << QRect(62, 0, 20, 80);
}

void TestDayPicture::fitPictureDrawsOnWhite()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    // Every pixel must be white exactly when it lies outside the drawn rect. This holds only
    // because the gradient has no pure white pixel inside the picture. The result is always RGB888
    // at the box size.
    const QImage fitted = DayPicture::FitPicture(gradient(picture.width(), picture.height()), 145, 80);
    QCOMPARE(fitted.size(), QSize(145, 80));
    QCOMPARE(fitted.format(), QImage::Format_RGB888);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 145; ++x)
            QVERIFY2(isWhite(fitted, x, y) != drawn.contains(x, y),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
}

// Each row gives bytes that do not decode under their file extension, including mismatched
// formats, truncated files and an empty file.
void TestDayPicture::fileThatIsNoPictureChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray jpeg = Jpeg::encode(gradient(320, 240));
    const QByteArray bitmap = imageFile(gradient(64, 64), "BMP");
    const QByteArray png = imageFile(gradient(64, 64), "PNG");
    QTest::newRow("text named .jpg") << QStringLiteral("notes.jpg") << QByteArray("Dear diary,\n");
    QTest::newRow("truncated JPEG") << QStringLiteral("cut.jpg") << jpeg.left(jpeg.size() * 2 / 3);
    QTest::newRow("empty file") << QStringLiteral("empty.jpg") << QByteArray();
    QTest::newRow("BMP named .jpg") << QStringLiteral("bitmap.jpg") << bitmap;
    QTest::newRow("JPEG named .bmp") << QStringLiteral("photo.bmp") << jpeg;
    QTest::newRow("PNG named .bmp") << QStringLiteral("png.bmp") << png;
    QTest::newRow("truncated BMP") << QStringLiteral("cut.bmp") << bitmap.left(bitmap.size() / 2);
}

void TestDayPicture::fileThatIsNoPictureChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // A valid picture goes in first, so the test can show that the failed add leaves that row, the
    // shown image and the id untouched.
    add(writeJpeg(QStringLiteral("good.jpg"), gradient(400, 100)));
    const QList<PictureRow> before = rows();
    const QImage shownBefore = m_panel->shownPicture();
    QCOMPARE(before.size(), 1);

    const QString file = writeFile(m_env->programFolder() + name, bytes);
    Seam::answerNext(chooseFile(file));
    // The second answer dismisses the warning, whose text names the file in native separators.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    m_panel->btnAddPicOfDayClick();

    const QString message = Seam::seenDialogs().last().text;
    QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
    QCOMPARE(Seam::seenDialogs().last().title, QStringLiteral("Warning"));
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().first().data, before.first().data);
    QCOMPARE(m_panel->shownPicture(), shownBefore);
    QCOMPARE(m_panel->pictureId(), before.first().id);
}

void TestDayPicture::titleWithCharactersTheColumnCannotHoldIsAskedAgain()
{
    // Three answers are queued in order: the typed title, OK on the message that rejects it, and
    // an inspection of the text offered when the dialog is asked again.
    add(writeJpeg(QStringLiteral("good.jpg"), gradient(40, 40)));
    // Key clicks carry Latin-1 only; a pasted text reaches the field the same way.
    Seam::answerNext([](QDialog& dialog) {
        FIND_CONTROL(QLineEdit, editControl, &dialog, QStringLiteral("edit"));
        editControl->setText(QStringLiteral("Tea \u2615 time \u20ac"));
        clickButton(QStringLiteral("btnOK"))(dialog);
    });
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    QString offered;
    Seam::answerNext(inspectThen(
        [&offered](QDialog& dialog) {
            FIND_CONTROL(QLineEdit, editControl, &dialog, QStringLiteral("edit"));
            offered = editControl->text();
        },
        clickButton(QStringLiteral("btnOK"))));
    m_panel->btnEnterTitleClick();
    // The text offered again has the characters the column cannot hold removed: U+2615 is dropped
    // and U+20AC stays. That text is then accepted and stored.
    QCOMPARE(offered, QStringLiteral("Tea  time \u20ac"));
    QCOMPARE(rows().first().title, QStringLiteral("Tea  time \u20ac"));
    QCOMPARE(titleLine()->text(), QStringLiteral("Tea  time \u20ac"));
}

void TestDayPicture::titleAndEnlargeDoNothingOnADayWithoutPicture()
{
    // The work folder is not inside the per-test environment, so a file left by the enlarge test
    // would make the final check meaningless.
    QFile::remove(PrivateFiles::workFolder() + QStringLiteral("PicOfDay.jpg")); // an earlier test's
    m_panel->btnEnterTitleClick();
    m_panel->btnEnlargePicClick();
    // Without a picture, neither handler shows a dialog, opens a URL or writes a file.
    QVERIFY(Seam::seenDialogs().isEmpty());
    QVERIFY(Seam::openedUrls().isEmpty());
    QVERIFY(!QFile::exists(PrivateFiles::workFolder() + QStringLiteral("PicOfDay.jpg")));
}

void TestDayPicture::anotherUsersPictureIsNotShown()
{
    // Rows belong to the session's user. User 2 adds and titles a picture, then user 1 reloads the
    // same day and sees none of it.
    m_session.setUser(2);
    m_panel->LoadDayPicture(Day);
    add(writeJpeg(QStringLiteral("theirs.jpg"), gradient(50, 50)));
    Seam::answerNext(typeAndAccept(QStringLiteral("Theirs")));
    m_panel->btnEnterTitleClick();

    m_session.setUser(1);
    m_panel->LoadDayPicture(Day);
    QCOMPARE(m_panel->pictureId(), 0);
    QVERIFY(m_panel->shownPicture().isNull());
    QVERIFY(titleLine()->text().isEmpty());

    // User 1's add creates a second row rather than replacing user 2's row, which keeps its title
    // and 50x50 data.
    add(writeJpeg(QStringLiteral("mine.jpg"), gradient(60, 30)));
    QCOMPARE(rows().size(), 2);
    QCOMPARE(rows().at(0).userId, QStringLiteral("2"));
    QCOMPARE(rows().at(0).title, QStringLiteral("Theirs"));
    QCOMPARE(Jpeg::decode(rows().at(0).data).size(), QSize(50, 50));
    QCOMPARE(m_panel->pictureId(), rows().at(1).id);
}

void TestDayPicture::buttonsAreAnnouncedByTheirHints()
{
    const QMap<QString, QString> hints{
        {QStringLiteral("btnAddPicOfDay"), QStringLiteral("Add picture")},
        {QStringLiteral("btnEnterTitle"), QStringLiteral("Edit picture title")},
        {QStringLiteral("btnEnlargePic"), QStringLiteral("Enlarge picture")},
        {QStringLiteral("btnDelPicOfDay"), QStringLiteral("Remove picture")}};
    for (auto hint = hints.cbegin(); hint != hints.cend(); ++hint) {
        FIND_CONTROL(QToolButton, button, m_panel, hint.key());
        QCOMPARE(button->toolTip(), hint.value());
        QCOMPARE(button->accessibleName(), hint.value());
        QVERIFY(!button->icon().isNull());
    }
    // The accessible name follows the tooltip: changing the hint afterwards changes what is
    // announced.
    FIND_CONTROL(QToolButton, add, m_panel, QStringLiteral("btnAddPicOfDay"));
    add->setToolTip(QStringLiteral("Bild hinzuf\u00fcgen"));
    QCOMPARE(add->accessibleName(), QStringLiteral("Bild hinzuf\u00fcgen"));
    FIND_CONTROL(QLabel, imgDayPic, m_panel, QStringLiteral("imgDayPic"));
    // The picture label has the same 145x80 box that the fitting tests use.
    QCOMPARE(imgDayPic->size(), QSize(145, 80));
}

QTEST_MAIN(TestDayPicture)
#include "tst_daypicture.moc"
