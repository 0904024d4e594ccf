/*
 * Checks the interface translation: language scripts, INI files with one section per form and keys
 * such as "control.Caption", are written into the program folder or taken from the shipped ones,
 * then the window starts and its texts are compared. Some tests switch language at run time
 * through the Options page's language list and check that every page changes together, while
 * missing keys keep their earlier text. Error dialogs are answered through queued `Seam` answers,
 * and `seenTexts` returns the messages shown so far, so a test can demand exactly one error or
 * none. The last test reads each shipped script directly and checks its encoding, line ends, and
 * that every key exists for the window, the icon dialog, messages, captions and months.
 */
#include "support/MainWindowFixture.h"

#include "common/Clock.h"
#include "common/DialogLook.h"
#include "common/IniFile.h"
#include "common/Language.h"
#include "common/MessageText.h"
#include "ratings/IconSelectDialog.h"
#include "ratings/IconSets.h"
#include "settings/OptionsPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "widgets/FormTranslation.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

// The message that a faulty script produces; `shortListStopsTheTranslationThere` expects it as the
// only text shown.
const QString TranslationError = QStringLiteral("Error in Translation script!");
// The scripts `shippedScriptIsComplete` checks, one data row each.
const QStringList ShippedScripts{QStringLiteral("English.lng"), QStringLiteral("German.lng"),
                                 QStringLiteral("French.lng"), QStringLiteral("Spanish.lng")};

// Translated group titles come back padded with one space on each side, so callers either compare
// against " Day " or trim.
QString groupTitle(QWidget* window, const QString& name)
{
    return control<QGroupBox>(window, name)->title();
}

// Each radio button is named after its group plus an index, and receives one item of the group's
// ".Items" list.
QString radioText(QWidget* window, const QString& name)
{
    return control<QRadioButton>(window, name)->text();
}

// Reads from the LScripts folder under `KELVANA_RESOURCES`, not from the fixture's program folder.
QString shippedScript(const QString& fileName)
{
    return QStringLiteral(KELVANA_RESOURCES) + QStringLiteral("/LScripts/") + fileName;
}

} // namespace

// The interface languages: the form translation on the real window and the shipped scripts.
class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void translatesControlsByName();
    void shortListStopsTheTranslationThere();
    void switchKeepsTextsTheNewScriptLacks();
    void fileThatIsNoScriptChangesNothing_data();
    void fileThatIsNoScriptChangesNothing();
    void utf8ScriptIsReadAsUtf8();
    void defaultTitleFollowsLanguage_data();
    void defaultTitleFollowsLanguage();
    void ratingTitlesAgreeEverywhere_data();
    void ratingTitlesAgreeEverywhere();
    void ratingTitlesFollowALanguageSwitch();
    void shippedScriptIsComplete_data();
    void shippedScriptIsComplete();

private:
    // Logs in and shows the Options page through the side menu, as the user gets there.
    void openOptionsPage();
    // Clicks the entry of the language list that reads fileName.
    void chooseLanguage(const QString& fileName);

    // Recreated for every test in `init`, so scripts, settings and windows don't leak between
    // tests.
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestLanguages::init()
{
    Clock::setFixedToday(QDate(2026, 12, 15)); // a Tuesday
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestLanguages::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    Clock::setFixedToday(QDate());
}

void TestLanguages::openOptionsPage()
{
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    MainWindow* window = m_fixture->window();
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuOptions")), Qt::LeftButton);
    QVERIFY(window->optionsPage()->isVisible());
    // `seenTexts` in the calling test then reports only the dialogs shown after the Options page
    // opened.
    Seam::clearLog(); // the dialogs of the login
}

void TestLanguages::chooseLanguage(const QString& fileName)
{
    // The match uses the file name kept under `Qt::UserRole`, not the shown text; exactly one
    // entry must match, so a duplicate or absent file fails here.
    auto* list = control<QListWidget>(m_fixture->window(), QStringLiteral("lbxLanguages"));
    // The list shows each language by its own name and keeps the script's file name.
    QList<QListWidgetItem*> found;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == fileName)
            found.append(list->item(row));
    }
    QCOMPARE(found.size(), 1);
    // The item is scrolled into view first, so its visual rectangle lies inside the viewport when
    // the click lands on it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void TestLanguages::translatesControlsByName()
{
    // Covers each kind of key: "Caption" alone sets the window title, ".Caption" a control's text,
    // ".Hint" its tooltip, and ".Items" a comma-separated list; one key is even left with an empty
    // value.
    m_fixture->environment().writeLanguageScript(
        QStringLiteral("English.lng"),
        {{QStringLiteral("FormMain"),
          {{QStringLiteral("Caption"), QStringLiteral("My diary")},
           {QStringLiteral("gbxDate.Caption"), QStringLiteral("Day")},
           {QStringLiteral("btnLastYear.Hint"), QStringLiteral("Back a year")},
           {QStringLiteral("tabFavourites.Caption"), QStringLiteral("Marked")},
           {QStringLiteral("lblUserName.Caption"), QStringLiteral("Name")},
           {QStringLiteral("rbxMenuPosition.Items"), QStringLiteral("West,East,North")},
           {QStringLiteral("cmbFirstWeekDay.Items"), QStringLiteral("Su,Mo,Tu,We,Th,Fr,Sa")},
           {QStringLiteral("lbxGeneralOptions.Caption"), QString()}}}});
    // The setting picks index 1, so the translated weekday list must keep that selection and show
    // "Mo".
    m_fixture->writeSetting(QStringLiteral("Calendar"), QStringLiteral("First day of week"),
                            QStringLiteral("1"));
    MainWindow* window = m_fixture->start();

    QCOMPARE(window->windowTitle(), QStringLiteral("My diary"));
    QCOMPARE(groupTitle(window, QStringLiteral("gbxDate")), QStringLiteral(" Day "));
    auto* lastYear = control<QAbstractButton>(window, QStringLiteral("btnLastYear"));
    QCOMPARE(lastYear->toolTip(), QStringLiteral("Back a year"));
    // One ".Hint" sets both the tooltip and the accessible name.
    QCOMPARE(lastYear->accessibleName(), QStringLiteral("Back a year"));
    auto* tabs = control<QTabWidget>(window, QStringLiteral("pgcDiaryLists"));
    // A tab is found by its page's object name, and its caption becomes the tab text.
    QCOMPARE(tabs->tabText(tabs->indexOf(control<QWidget>(window, QStringLiteral("tabFavourites")))),
             QStringLiteral("Marked"));
    QCOMPARE(control<QLabel>(window, QStringLiteral("lblUserName"))->text(), QStringLiteral("Name"));
    QCOMPARE(radioText(window, QStringLiteral("rbxMenuPosition0")), QStringLiteral("West"));
    QCOMPARE(radioText(window, QStringLiteral("rbxMenuPosition1")), QStringLiteral("East"));
    auto* firstDay = control<QComboBox>(window, QStringLiteral("cmbFirstWeekDay"));
    // All seven items replace the list, and the stored index still selects the second one.
    QCOMPARE(firstDay->count(), 7);
    QCOMPARE(firstDay->currentIndex(), 1);
    QCOMPARE(firstDay->currentText(), QStringLiteral("Mo"));
}

// The controls before the faulty one are translated, the ones after it keep their texts.
void TestLanguages::shortListStopsTheTranslationThere()
{
    // "West" is only one item for a group whose second button exists, so translation stops there;
    // the two keys after it are present yet not applied.
    m_fixture->environment().writeLanguageScript(
        QStringLiteral("English.lng"),
        {{QStringLiteral("FormMain"),
          {{QStringLiteral("Caption"), QStringLiteral("My diary")},
           {QStringLiteral("gbxDate.Caption"), QStringLiteral("Day")},
           {QStringLiteral("rbxMenuPosition.Items"), QStringLiteral("West")},
           {QStringLiteral("rbxManagementBarPos.Caption"), QStringLiteral("Calendar side")},
           {QStringLiteral("gbxOtherUsers.Caption"), QStringLiteral("Others")}}}});
    // The error dialog appears during start, so its OK is queued before `start`.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    MainWindow* window = m_fixture->start();

    // Exactly one dialog was shown, and it was the translation error.
    QCOMPARE(seenTexts(), QStringList{TranslationError});
    QCOMPARE(window->windowTitle(), QStringLiteral("My diary"));
    QCOMPARE(groupTitle(window, QStringLiteral("gbxDate")), QStringLiteral(" Day "));
    QCOMPARE(radioText(window, QStringLiteral("rbxMenuPosition0")), QStringLiteral("West"));
    // The second button keeps its own text "Right", since the short list gave it none.
    QCOMPARE(radioText(window, QStringLiteral("rbxMenuPosition1")), QStringLiteral("Right"));
    // Keeps the form's built-in caption exactly, without the space padding that translated titles
    // get.
    QCOMPARE(groupTitle(window, QStringLiteral("rbxManagementBarPos")),
             QStringLiteral("Managment bar position"));
    QCOMPARE(groupTitle(window, QStringLiteral("gbxOtherUsers")), QStringLiteral("Other users"));
}

// Everything the new script has changes at once, the dialog captions too; a text the script
// lacks keeps the one shown before.
void TestLanguages::switchKeepsTextsTheNewScriptLacks()
{
    // The shipped English script is active at start; Partial.lng is written next to it and is only
    // chosen later.
    m_fixture->copyShippedResources();
    m_fixture->environment().writeLanguageScript(
        QStringLiteral("Partial.lng"),
        {{QStringLiteral("FormMain"), {{QStringLiteral("gbxOtherUsers.Caption"), QStringLiteral("Andere")}}},
         {QStringLiteral("Messages"), {{QStringLiteral("RUSure"), QStringLiteral("Sicher?")}}},
         {QStringLiteral("Captions"), {{QStringLiteral("Yes"), QStringLiteral("Ja")}}}});
    m_fixture->startShown();
    openOptionsPage();
    MainWindow* window = m_fixture->window();
    // The shipped script's caption, padded, is the baseline that must survive the switch.
    QCOMPARE(groupTitle(window, QStringLiteral("rbxManagementBarPos")),
             QStringLiteral(" Calendar bar position "));

    chooseLanguage(QStringLiteral("Partial.lng"));

    QCOMPARE(groupTitle(window, QStringLiteral("gbxOtherUsers")), QStringLiteral(" Andere "));
    // Partial.lng has no key for this group, so it keeps the text shown before the switch, not the
    // form's built-in one.
    QCOMPARE(groupTitle(window, QStringLiteral("rbxManagementBarPos")),
             QStringLiteral(" Calendar bar position "));
    // The Messages and Captions sections switch at the same moment; "No" is missing from the
    // script and stays as it was.
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Sicher?"));
    QCOMPARE(DialogLook::caption("Yes"), QStringLiteral("Ja"));
    QCOMPARE(DialogLook::caption("No"), QStringLiteral("No"));
    // The choice is written to diary.ini at once, under [Language] File.
    const IniFile settings(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(settings.readString(QStringLiteral("Language"), QStringLiteral("File"), QString()),
             QStringLiteral("Partial.lng"));
}

void TestLanguages::fileThatIsNoScriptChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    // The start of a PNG file: signature, then the header chunk's length, name, width and height.
    QTest::newRow("a picture") << QByteArrayLiteral("\x89PNG\r\n\x1a\n"
                                                    "\0\0\0\rIHDR"
                                                    "\0\0\0\x01"
                                                    "\0\0\0\x01");
    // Each row is a file that yields no usable form texts: empty, with only other sections, with
    // keys for controls that don't exist, or with malformed lines.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other sections only") << QByteArray("[Fonts]\r\nName=Arial\r\n");
    QTest::newRow("keys of unknown controls") << QByteArray("[FormMain]\r\nbtnNothing.Caption=X\r\n"
                                                            "gbxNowhere.Items=a,b\r\n");
    QTest::newRow("lines without sections") << QByteArray("gbxOtherUsers.Caption=X\r\n= \r\n[\r\n");
}

void TestLanguages::fileThatIsNoScriptChangesNothing()
{
    QFETCH(QByteArray, content);
    m_fixture->copyShippedResources();
    // It is named .txt and still appears in the list, since `chooseLanguage` demands exactly one
    // entry for it.
    writeFile(m_fixture->environment().programFolder() + QStringLiteral("LScripts/Other.txt"), content);
    m_fixture->startShown();
    openOptionsPage();
    MainWindow* window = m_fixture->window();
    // The window's texts before the choice, compared one by one afterwards.
    const QList<FormText> before = FormTexts(*window);

    chooseLanguage(QStringLiteral("Other.txt"));
    // Unlike a short ".Items" list, a file with nothing usable shows no error at all.
    QCOMPARE(seenTexts(), QStringList());
    QCOMPARE(FormTexts(*window).size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(FormTexts(*window).at(i).text, before.at(i).text);

    // The list still works.
    chooseLanguage(QStringLiteral("German.lng"));
    QCOMPARE(window->language().weekDayNames().value(2), QStringLiteral("Dienstag"));
}

// Editors on this desktop save UTF-8; such a script shows its letters, not their bytes.
void TestLanguages::utf8ScriptIsReadAsUtf8()
{
    const QString german = QStringLiteral("Größe für Übersicht");
    // The script is written with a UTF-8 byte order mark in front, and must come out as the
    // original letters, without mangled bytes or the mark itself.
    QByteArray script = "[FormMain]\r\ngbxOtherUsers.Caption=" + german.toUtf8() + "\r\n";
    writeFile(m_fixture->environment().programFolder() + QStringLiteral("LScripts/English.lng"),
              "\xEF\xBB\xBF" + script);
    MainWindow* window = m_fixture->start();
    QCOMPARE(groupTitle(window, QStringLiteral("gbxOtherUsers")),
             QLatin1Char(' ') + german + QLatin1Char(' '));
}

void TestLanguages::defaultTitleFollowsLanguage_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("weekDay");
    QTest::newRow("English") << QStringLiteral("English.lng") << QStringLiteral("Tuesday, ");
    QTest::newRow("German") << QStringLiteral("German.lng") << QStringLiteral("Dienstag, ");
    QTest::newRow("French") << QStringLiteral("French.lng") << QStringLiteral("Mardi, ");
    QTest::newRow("Spanish") << QStringLiteral("Spanish.lng") << QStringLiteral("Martes, ");
}

void TestLanguages::defaultTitleFollowsLanguage()
{
    QFETCH(QString, script);
    QFETCH(QString, weekDay);
    m_fixture->copyShippedResources();
    // The language is set in the settings before start, so the default day title uses it from the
    // first login.
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), script);
    m_fixture->startShown();
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    const QString title =
        control<QPlainTextEdit>(m_fixture->window(), QStringLiteral("memDayTitle"))->toPlainText();
    // With today pinned in `init`, the title must begin with that weekday in the chosen language,
    // followed by a comma.
    QVERIFY2(title.startsWith(weekDay), qPrintable(title));
}

// One title per rating set, the same on the Diary page, the List page's columns, the Options
// page and in reports (which read IconSets::title). Older starts stored the caption of their
// language: such a title follows the language; a title the user chose stays in every language.
void TestLanguages::ratingTitlesAgreeEverywhere_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");
    const QStringList english{QStringLiteral("Mood"), QStringLiteral("Weather"), QStringLiteral("Health")};
    const QStringList german{QStringLiteral("Stimmung"), QStringLiteral("Wetter"),
                             QStringLiteral("Gesundheit")};
    QTest::newRow("English titles of an earlier start, German now")
        << QStringLiteral("German.lng") << english << german;
    QTest::newRow("German titles, English now") << QStringLiteral("English.lng") << german << english;
    QTest::newRow("nothing stored, German") << QStringLiteral("German.lng") << QStringList() << german;
    QTest::newRow("the user's own title stays")
        << QStringLiteral("German.lng")
        << QStringList{QStringLiteral("Feelings"), QStringLiteral("Weather"), QStringLiteral("Health")}
        << QStringList{QStringLiteral("Feelings"), QStringLiteral("Wetter"), QStringLiteral("Gesundheit")};
}

void TestLanguages::ratingTitlesAgreeEverywhere()
{
    QFETCH(QString, script);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);
    m_fixture->copyShippedResources();
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), script);
    // Writes "Title" under [Icon1] to [Icon3] for as many titles as the row gives; the empty row
    // writes none.
    for (int set = 0; set < stored.size(); ++set)
        m_fixture->writeSetting(QStringLiteral("Icon%1").arg(set + 1), QStringLiteral("Title"), stored[set]);
    MainWindow* window = m_fixture->start();

    const QStringList groups{QStringLiteral("gbxMood"), QStringLiteral("gbxWeather"),
                             QStringLiteral("gbxHealth")};
    auto* list = control<QTableWidget>(window, QStringLiteral("sgrList"));
    // All three places must agree for each set: `IconSets::title`, the Diary page's group box, and
    // the List page's columns 3 to 5.
    for (int set = 0; set < 3; ++set) {
        QCOMPARE(window->iconSets().title(set), shown[set]);
        QCOMPARE(groupTitle(window, groups[set]).trimmed(), shown[set]);
        QCOMPARE(list->horizontalHeaderItem(3 + set)->text(), shown[set]);
    }
    // The Options page's title editor shows the first set's title.
    QCOMPARE(control<QLineEdit>(window, QStringLiteral("edtTitle"))->text(), shown[0]);

    // The window is shown and then closed, and the stored title for set 1 must afterwards equal
    // the shown one, in the current language.
    window->show();
    window->close();
    const IniFile settings(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(settings.readString(QStringLiteral("Icon1"), QStringLiteral("Title"), QString()), shown[0]);
}

// A language chosen on the Options page retitles the sets that follow the language, on every
// page at once; a title the user chose stays.
void TestLanguages::ratingTitlesFollowALanguageSwitch()
{
    m_fixture->copyShippedResources();
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"),
                            QStringLiteral("English.lng"));
    m_fixture->writeSetting(QStringLiteral("Icon2"), QStringLiteral("Title"), QStringLiteral("Sky"));
    MainWindow* window = m_fixture->startShown();
    auto* languages = control<QListWidget>(window, QStringLiteral("lbxLanguages"));
    // The German entry is matched by either a German or an English display name, since the list
    // shows each language by its own name.
    QList<QListWidgetItem*> german = languages->findItems(QStringLiteral("Deutsch"), Qt::MatchStartsWith);
    german += languages->findItems(QStringLiteral("German"), Qt::MatchStartsWith);
    QVERIFY(!german.isEmpty());
    languages->setCurrentItem(german.first());
    // The click handler is called directly after setting the current item, with the same effect as
    // a user's click.
    window->optionsPage()->lbxLanguagesClick();

    auto* list = control<QTableWidget>(window, QStringLiteral("sgrList"));
    QCOMPARE(groupTitle(window, QStringLiteral("gbxMood")).trimmed(), QStringLiteral("Stimmung"));
    QCOMPARE(list->horizontalHeaderItem(3)->text(), QStringLiteral("Stimmung"));
    QCOMPARE(control<QLineEdit>(window, QStringLiteral("edtTitle"))->text(), QStringLiteral("Stimmung"));
    // "Sky" was stored as the user's own title, so it stays while the other sets follow the
    // language.
    QCOMPARE(groupTitle(window, QStringLiteral("gbxWeather")).trimmed(), QStringLiteral("Sky"));
    QCOMPARE(list->horizontalHeaderItem(4)->text(), QStringLiteral("Sky"));
    QCOMPARE(window->iconSets().title(IconSets::Health), QStringLiteral("Gesundheit"));
}

void TestLanguages::shippedScriptIsComplete_data()
{
    QTest::addColumn<QString>("fileName");
    // `qPrintable` gives each row its file name as its tag.
    for (const QString& fileName : ShippedScripts)
        QTest::newRow(qPrintable(fileName)) << fileName;
}

// Every text the window and the icon dialog show, every message, caption and month has its
// key in every shipped script, and a script translates the whole window without an error.
void TestLanguages::shippedScriptIsComplete()
{
    QFETCH(QString, fileName);
    const QString path = shippedScript(fileName);
    const QByteArray bytes = readFile(path);
    QVERIFY(!bytes.isEmpty());
    // No byte order mark, and the counts of "\r\n" and '\n' are equal, so every line feed is part
    // of a CRLF.
    QVERIFY2(!bytes.contains("\xEF\xBB\xBF") && bytes.count("\r\n") == bytes.count('\n'),
             "a script is Windows-1252 with CRLF line ends");
    // The decode runs only to set `hasError`; its text is unused.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    Q_UNUSED(decoded);
    // A script passes if it is not valid UTF-8 or is pure ASCII; a file that decodes as UTF-8 and
    // has bytes above 0x7F fails.
    QVERIFY2(utf8.hasError() || !std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }),
             "the script is UTF-8, not Windows-1252");

    const IniFile script(path);
    MainWindow* window = m_fixture->start();
    IconSets sets;
    // An icon dialog for set 0 is built without a parent, so that its texts can be checked like
    // the window's.
    IconSelectDialog dialog(sets.list(0), 0, nullptr);
    QStringList missing;
    // Looks up each text of a form in the section named after its object name; an empty value
    // counts as missing, and an ".Items" value must have as many commas as the built-in list.
    const auto checkForm = [&](QWidget& form) {
        const QHash<QString, QString> values = script.readSection(form.objectName());
        for (const FormText& text : FormTexts(form)) {
            // Keys are looked up in lower case, so the script's spelling of a key's case doesn't
            // matter.
            const QString value = values.value(text.key.toLower());
            if (value.isEmpty())
                missing.append(form.objectName() + QLatin1Char('/') + text.key);
            else if (text.key.endsWith(QLatin1String(".Items")))
                QCOMPARE(value.count(QLatin1Char(',')), text.text.count(QLatin1Char(',')));
        }
    };
    checkForm(*window);
    checkForm(dialog);
    const QHash<QString, QString> messages = script.readSection(QStringLiteral("Messages"));
    for (const QString& key : MessageKeys()) {
        const QString value = messages.value(key.toLower());
        if (value.isEmpty())
            missing.append(QStringLiteral("Messages/") + key);
        // A translated message must have as many "%s" as the built-in one; the expression then
        // rejects any other "%" sequence, such as "%d".
        const qsizetype placeholders = BuiltInMessage(key).count(QStringLiteral("%s"));
        QVERIFY2(value.count(QStringLiteral("%s")) == placeholders, qPrintable(key));
        QVERIFY2(!value.contains(QRegularExpression(QStringLiteral("%[^s%]"))), qPrintable(key));
    }
    const QHash<QString, QString> captions = script.readSection(QStringLiteral("Captions"));
    // These caption keys are checked one by one; the comma inside "Bitmap files," and "Files," is
    // part of the key.
    for (const char* key :
         {"OK", "Cancel", "Yes", "No", "Information", "Confirmation", "Warning", "Input", "Day", "Date",
          "Content", "Bitmap files,", "JPEG files", "Bitmap files", "Files,"}) {
        if (captions.value(QString::fromLatin1(key).toLower()).isEmpty())
            missing.append(QStringLiteral("Captions/") + QString::fromLatin1(key));
    }
    // All twelve month names must exist under [MonthNames], as Month1 to Month12.
    for (int month = 1; month <= 12; ++month) {
        if (script.readString(QStringLiteral("MonthNames"), QStringLiteral("Month%1").arg(month), QString())
                .isEmpty())
            missing.append(QStringLiteral("MonthNames/Month%1").arg(month));
    }
    // Everything missing is reported in one failure, so a single run lists every gap in the
    // script.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));

    // Finally the script is made active and both forms are translated; both calls must succeed
    // without any dialog.
    Language::active().setScript(path);
    QVERIFY(TranslateForm(*window));
    QVERIFY(TranslateForm(dialog));
    QCOMPARE(seenTexts(), QStringList());
}

// Runs the test class with a `QApplication`, which the windows, dialogs and widgets require.
QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
