/*
 * Drives the main window through the export and import dialogs and checks what reaches disk and
 * the database. Each test gets a fresh fixture with the clock pinned to kToday. It logs in and
 * stores entries straight through the database. It then queues one answer per expected dialog with
 * Seam::answerNext, in the order the dialogs will open, before clicking the button that opens the
 * first one. Cleanup checks that every queued answer was used. Data rows vary the export format,
 * the import rule for days that already have an entry, and the shipped language script.
 */
#include "support/MainWindowFixture.h"

#include "accounts/UsersPage.h"
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/IniFile.h"
#include "exchange/ExchangeDialogs.h"
#include "ratings/IconSets.h"
#include "reports/ListPage.h"
#include "rtf/Rtf.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using namespace TestSupport;

namespace {

const QString kUser = QStringLiteral("mover");
const QString kPassword = QStringLiteral("secret");
// Pinned as today in init, so the file names the import test writes for the day before, the day
// itself and the day after line up with kToday.addDays(-1) and kToday.
const QDate kToday(2024, 3, 10);

// Loads the HTML into a QTextDocument and writes that document with Rtf::write, giving the bytes
// that store scrambles into a diary row.
QByteArray rtfOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return Rtf::write(document);
}

// Stops the whole run with qFatal when no child of that type and name exists, so a renamed control
// fails at once instead of being dereferenced as null.
template <typename Control> Control* control(QDialog& dialog, const QString& name)
{
    auto* found = dialog.findChild<Control*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace

// Moving in and out through the windows: the List page's and the User page's export, the
// User page's import with its preview and its rule for days that have an entry.
class TestExchangePages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listPageExportsTheSpan_data();
    void listPageExportsTheSpan();
    void exportIntoAFolderWithFilesAsksFirst();
    void importShowsPreviewAndKeepsOrTakesDays_data();
    void importShowsPreviewAndKeepsOrTakesDays();
    void shippedScriptsTranslateTheDialogs_data();
    void shippedScriptsTranslateTheDialogs();

private:
    void loginShown();
    void store(const QDate& day, const QString& title, const QString& html);
    QString bodyShown() const;

    // Made anew in init and dropped in cleanup, so each test and each data row gets its own
    // fixture.
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Set only by loginShown, so every test must call that before touching the window.
    MainWindow* m_window = nullptr;
};

void TestExchangePages::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // The date is fixed before any window starts, so everything the window derives from today
    // matches kToday.
    Clock::setFixedToday(kToday);
}

void TestExchangePages::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    Clock::setFixedToday(QDate());
}

void TestExchangePages::loginShown()
{
    // Resources are copied before startShown, so they are already in place when the window starts;
    // the login then makes m_window usable.
    m_fixture->copyShippedResources();
    m_window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(kUser, kPassword);
}

void TestExchangePages::store(const QDate& day, const QString& title, const QString& html)
{
    // Writes the row with the insertDiaryEntry statement, bypassing the editor. The values are the
    // day as its DaySerial number, the title, the HTML turned into RTF and scrambled as stored
    // text, the logged-in user's id, and then fixed integers in the statement's order.
    m_window->database().runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
         BoundValue::storedText(Scrambler::scramble(rtfOf(html))),
         BoundValue::integer(m_window->session().userId()), BoundValue::integer(1), BoundValue::integer(2),
         BoundValue::integer(3), BoundValue::integer(-16777211)});
}

QString TestExchangePages::bodyShown() const
{
    // Plain text of the window's redDayText control; the import test polls it to see the imported
    // day on the Diary page.
    return control<QTextEdit>(m_window, QStringLiteral("redDayText"))->toPlainText();
}

// Each row picks a format by its ExportDialog value, which is also the combo box index the answer
// steps to. target is the path the file chooser returns, and written is the file read back
// afterwards. For Markdown the target is a folder, and the one day in the span becomes
// days/2024-03-02.md.
void TestExchangePages::listPageExportsTheSpan_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Markdown") << int(ExportDialog::Markdown) << "days"
                              << "days/2024-03-02.md" << QByteArray("Inside");
    QTest::newRow("plain text") << int(ExportDialog::PlainText) << "diary.txt"
                                << "diary.txt" << QByteArray("2024-03-02  Inside");
    QTest::newRow("HTML") << int(ExportDialog::Html) << "diary.html"
                          << "diary.html" << QByteArray("<time datetime=\"2024-03-02\">");
    QTest::newRow("PDF") << int(ExportDialog::Pdf) << "diary.pdf"
                         << "diary.pdf" << QByteArray("%PDF");
}

// The span of the two calendars, not the days outside it.
void TestExchangePages::listPageExportsTheSpan()
{
    QFETCH(int, format);
    QFETCH(QString, target);
    QFETCH(QString, written);
    QFETCH(QByteArray, expected);
    loginShown();
    // The entry on 1 March lies before the span set below and the one on 2 March inside it, so
    // only "Inside" may reach the output.
    store(QDate(2024, 3, 1), QStringLiteral("Before"), QStringLiteral("<p>Outside</p>"));
    store(QDate(2024, 3, 2), QStringLiteral("Inside"), QStringLiteral("<p>Inside <b>the</b> span</p>"));
    QTest::mouseClick(m_window->sideMenu()->entry(SideMenu::List), Qt::LeftButton, {}, QPoint(2, 2));
    ListPage* page = m_window->listPage();
    page->calStart()->SetDate(QDate(2024, 3, 2));
    page->calEnd()->SetDate(QDate(2024, 3, 5));
    // For Markdown the chooser returns a folder, so the folder has to exist before the export
    // runs.
    const QString path = QDir(m_fixture->dataFolder()).filePath(target);
    if (format == ExportDialog::Markdown)
        QVERIFY(QDir().mkpath(path)); // made in the folder chooser

    // Answers are queued in the order the dialogs open: the export dialog itself, then the file
    // chooser, then the closing message confirmed with btnOK.
    Seam::answerNext([format](QDialog& dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("FormExport"));
        auto* formats = control<QComboBox>(dialog, QStringLiteral("cmbExportFormat"));
        formats->setFocus();
        // Home selects index 0 and each Down press moves one entry on, so pressing Down format
        // times lands on the index equal to the enum value.
        QTest::keyClick(formats, Qt::Key_Home);
        for (int step = 0; step < format; ++step)
            QTest::keyClick(formats, Qt::Key_Down);
        QCOMPARE(formats->currentIndex(), format);
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnExportStart")), Qt::LeftButton);
    });
    Seam::answerNext(chooseFile(path));
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    QTest::mouseClick(page->exportButton(), Qt::LeftButton);

    // The failure message shows the first 300 bytes of the file, so a wrong format can be seen in
    // the test log.
    const QByteArray bytes = readFile(QDir(m_fixture->dataFolder()).filePath(written));
    QVERIFY2(bytes.contains(expected), bytes.left(300).constData());
    // For PDF only the header is checked; the check that the text outside the span is absent runs
    // for the other formats.
    if (format != ExportDialog::Pdf)
        QVERIFY(!bytes.contains("Outside"));
    // Holds for every row: no Markdown file is made for 1 March, which lies before the span.
    QVERIFY(!QFileInfo::exists(QDir(m_fixture->dataFolder()).filePath(QStringLiteral("days/2024-03-01.md"))));
}

void TestExchangePages::exportIntoAFolderWithFilesAsksFirst()
{
    loginShown();
    store(QDate(2024, 3, 2), QStringLiteral("Mine"), QStringLiteral("<p>New text</p>"));
    const QString folder = QDir(m_fixture->dataFolder()).filePath(QStringLiteral("notes"));
    // Fills the target folder with a file named after the stored day, so that the export would
    // overwrite it.
    writeFile(folder + QStringLiteral("/2024-03-02.md"), "someone's own note");
    QTest::mouseClick(m_window->sideMenu()->entry(SideMenu::Users), Qt::LeftButton, {}, QPoint(2, 2));

    // The export dialog's answer presses start and then rejects the dialog. The chooser then
    // returns the prefilled folder, and the warning about existing files is answered with btnNo.
    Seam::answerNext([](QDialog& dialog) {
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnExportStart")), Qt::LeftButton);
        dialog.reject();
    });
    Seam::answerNext(chooseFile(folder));
    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    FIND_CONTROL(QPushButton, exportAll, m_window->usersPage(), QStringLiteral("btnExportAll"));
    QTest::mouseClick(exportAll, Qt::LeftButton);

    // The warning about a folder that already holds files must be among the texts seen during the
    // test.
    QVERIFY(seenTexts().join(QLatin1Char('\n')).contains(QStringLiteral("already holds files")));
    // Answering No leaves the prefilled file byte for byte as it was.
    QCOMPARE(readFile(folder + QStringLiteral("/2024-03-02.md")), QByteArray("someone's own note"));
}

// rule names the radio button clicked in the import dialog. todayText is what the Diary page must
// show for kToday, which has an entry both in the database and in the imported folder.
void TestExchangePages::importShowsPreviewAndKeepsOrTakesDays_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("todayText");
    QTest::newRow("keep ours") << "rbtImportKeep"
                               << "Our day";
    QTest::newRow("take theirs") << "rbtImportTake"
                                 << "Their day";
}

// The preview names each day and whether it has an entry, and what could not be converted;
// the Diary page shows the imported days at once.
void TestExchangePages::importShowsPreviewAndKeepsOrTakesDays()
{
    QFETCH(QString, rule);
    QFETCH(QString, todayText);
    loginShown();
    store(kToday, QStringLiteral("Ours"), QStringLiteral("<p>Our day</p>"));
    const QString folder = QDir(m_fixture->dataFolder()).filePath(QStringLiteral("from"));
    // Three files are written. 9 March has front matter that sets title and mood and has no entry
    // yet. 10 March clashes with the stored day. 11 March holds a 0xff byte, so it is not valid
    // UTF-8 and must show up among the problems rather than the days.
    writeFile(folder + QStringLiteral("/2024-03-09.md"),
              "---\ntitle: Yesterday\nmood: 1\n---\nTheir *yesterday*\n");
    writeFile(folder + QStringLiteral("/2024-03-10.md"), "# Theirs\n\nTheir day\n");
    writeFile(folder + QStringLiteral("/2024-03-11.md"), QByteArray("bad \xff bytes"));
    QTest::mouseClick(m_window->sideMenu()->entry(SideMenu::Users), Qt::LeftButton, {}, QPoint(2, 2));

    // The chooser is opened from inside this answer by btnImportChoose, so the chooser's answer
    // queued next is used while this one is still running. The btnOK answer is used after the
    // import starts.
    Seam::answerNext([rule](QDialog& dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("FormImport"));
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnImportChoose")), Qt::LeftButton);
        auto* preview = control<QListWidget>(dialog, QStringLiteral("lvwImportPreview"));
        // Two rows, not three: the file that cannot be read is reported only in memImportProblems.
        QCOMPARE(preview->count(), 2);
        QCOMPARE(preview->item(0)->text(), QStringLiteral("2024-03-09  Yesterday  (new)"));
        QCOMPARE(preview->item(1)->text(), QStringLiteral("2024-03-10  Theirs  (has an entry already)"));
        QVERIFY(control<QPlainTextEdit>(dialog, QStringLiteral("memImportProblems"))
                    ->toPlainText()
                    .startsWith(QLatin1String("2024-03-11.md: The file is not UTF-8 text")));
        auto* choice = control<QRadioButton>(dialog, rule);
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2)); // on its circle
        QVERIFY(choice->isChecked());
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnImportStart")), Qt::LeftButton);
    });
    // Consumed by the chooser that btnImportChoose opens, not by the import button below.
    Seam::answerNext(chooseFile(folder));
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    FIND_CONTROL(QPushButton, import, m_window->usersPage(), QStringLiteral("btnImport"));
    QTest::mouseClick(import, Qt::LeftButton);

    // Only 9 March is new under either rule, so the summary counts 1 new day whether the clashing
    // day was kept or taken.
    QVERIFY(seenTexts().join(QLatin1Char('\n')).contains(QStringLiteral("Imported: 1 new days")));
    // Polled, because the Diary page may update after the click returns; the expected text depends
    // on the rule the row chose.
    QTRY_COMPARE(bodyShown(), todayText);
    // Yesterday is 9 March, the one new day. Its title and mood come from the front matter, not
    // from the Markdown body.
    const RowSet yesterday = m_window->database().fetchRows(
        Statements::entryOfDay(DaySerial::fromDate(kToday.addDays(-1)), m_window->session().userId()));
    QCOMPARE(yesterday.textOf(QStringLiteral("title")), QStringLiteral("Yesterday"));
    QCOMPARE(yesterday.textOf(QStringLiteral("mood")), QStringLiteral("1"));
}

void TestExchangePages::shippedScriptsTranslateTheDialogs_data()
{
    QTest::addColumn<QString>("script");
    for (const char* name : {"English.lng", "German.lng", "French.lng", "Spanish.lng"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every text of both dialogs has its key in every shipped script.
void TestExchangePages::shippedScriptsTranslateTheDialogs()
{
    QFETCH(QString, script);
    loginShown();
    // Reads the script from the resource folder, the same copy that each data row names.
    const IniFile file(QStringLiteral(KELVANA_RESOURCES "/LScripts/") + script);
    // The dialogs are only constructed and never shown; their object names select the script's
    // sections.
    ExportDialog exportDialog(m_window->database(), 1, 0, 0, m_window->iconSets(), {}, nullptr);
    ImportDialog importDialog(m_window->database(), 1, nullptr);
    QStringList missing;
    for (QDialog* dialog : {static_cast<QDialog*>(&exportDialog), static_cast<QDialog*>(&importDialog)}) {
        const QHash<QString, QString> values = file.readSection(dialog->objectName());
        for (const FormText& text : FormTexts(*dialog)) {
            // The key is lowered before the lookup, so the hash readSection returns must hold
            // lower-case keys. An empty value counts the same as an absent key.
            const QString value = values.value(text.key.toLower());
            if (value.isEmpty())
                missing.append(dialog->objectName() + QLatin1Char('/') + text.key);
            else if (text.key.endsWith(QLatin1String(".Items")))
                QCOMPARE(value.count(QLatin1Char(',')), text.text.count(QLatin1Char(',')));
        }
    }
    // All gaps of both dialogs are collected first and reported together in one failure message.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestExchangePages)
#include "tst_exchangepages.moc"
