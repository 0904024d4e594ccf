/*
 * Tests the message, input and choice dialogs, the comma-list helpers, gradient painting and the
 * application's error guard, all without a person at the screen. Each test queues one or more
 * answers with Seam::answerNext before it opens a dialog, and the Seam hands the live QDialog to
 * the next answer when it shows it. Answers are composed from TestSupport pieces: inspectThen
 * reads the dialog first, typeText types into it, and the last piece closes it. The Seam also logs
 * every dialog it sees, so tests can check texts after the call returns. A fresh Environment is
 * made for each test and dropped after the answer check.
 */
#include "common/AppError.h"
#include "common/DialogLook.h"
#include "shell/Application.h"
#include "support/TestSupport.h"
#include "widgets/CommaList.h"
#include "widgets/Dialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace TestSupport;

// Registers the answer type with Qt's meta-type system, so choiceResult_data can keep a ready-made
// answer in a data column and choiceResult can fetch it with QFETCH.
Q_DECLARE_METATYPE(Seam::Answer)

namespace {

// What a test saw of a live dialog.
struct Look
{
    // Window title of the dialog at the moment the answer ran.
    QString title;
    QStringList buttons; // "objectName=caption", in creation order
};

// Builds an answer that first copies the dialog's title and buttons into look and then does
// answer. look is captured by reference, so it must outlive the dialog call. Each call appends to
// look.buttons and never clears it, so a Look reused for a second dialog holds both dialogs'
// buttons.
Answer recordLook(Look& look, Answer answer)
{
    return inspectThen(
        [&look](QDialog& dialog) {
            look.title = dialog.windowTitle();
            for (const QPushButton* button : dialog.findChildren<QPushButton*>())
                look.buttons.append(button->objectName() + QLatin1Char('=') + button->text());
        },
        answer);
}

// Turns a data-column word into an answer. The words "escape", "close" and "enter" map to keyboard
// or window actions. Any other word is taken as the objectName of the button to click, so "btnYes"
// clicks the Yes button.
Answer answerNamed(const QString& name)
{
    if (name == QLatin1String("escape"))
        return pressEscape();
    if (name == QLatin1String("close"))
        return closeWindow();
    if (name == QLatin1String("enter"))
        return [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); };
    return clickButton(name);
}

// Builds a QStringList from UTF-8 literals so that data rows can list expected entries briefly,
// including empty ones.
QStringList strings(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Shared by inputLayout and choiceWrapsLongPrompt. It must measure wider than 270 pixels in the
// dialog font: the input dialog then grows, and the choice dialog wraps it onto at least two
// lines.
const QString LongPrompt = QStringLiteral("Please enter a question which you can use to remember it:");

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messageLook_data();
    void messageLook();
    void messageResult_data();
    void messageResult();
    void messageUsesOptionCaptions();
    void messageTextIsPlain();
    void messageShape();
    void nonModalMessageReturnsAtOnce();

    void inputResult_data();
    void inputResult();
    void maskedInputShowsStars();
    void inputLayout_data();
    void inputLayout();

    void choiceResult_data();
    void choiceResult();
    void choiceWrapsLongPrompt();

    void splitCommaList_data();
    void splitCommaList();
    void joinCommaListRoundTrips_data();
    void joinCommaListRoundTrips();

    void paintGradient_data();
    void paintGradient();

    void guardShowsErrorBox_data();
    void guardShowsErrorBox();
    void guardRunsQuietlyWithoutError();
    void unansweredDialogDoesNotBlock();
    void answerThatLeavesDialogOpenDoesNotBlock();
    void openUrlIsRecorded();

private:
    std::unique_ptr<Environment> m_environment;
};

// Each test gets its own Environment. A test stops at once if the environment could not be set up.
void TestDialogs::init()
{
    m_environment = std::make_unique<Environment>();
    QVERIFY(m_environment->isValid());
}

// The unused-answer check runs while the environment still exists. An answer that was queued but
// never consumed therefore fails the test that queued it.
void TestDialogs::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_environment.reset();
}

// The kind letter picks the look. "c" and "C" ask Yes/No under a Confirmation title. "w" and "W"
// show a Warning with OK. "i", and any letter not listed (the "x" row), fall back to Information
// with OK.
void TestDialogs::messageLook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");

    const QStringList yesNo{QStringLiteral("btnYes=Yes"), QStringLiteral("btnNo=No")};
    const QStringList ok{QStringLiteral("btnOK=OK")};
    QTest::newRow("c") << QStringLiteral("c") << QStringLiteral("Confirmation") << yesNo;
    QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("Confirmation") << yesNo;
    QTest::newRow("i") << QStringLiteral("i") << QStringLiteral("Information") << ok;
    QTest::newRow("w") << QStringLiteral("w") << QStringLiteral("Warning") << ok;
    QTest::newRow("W") << QStringLiteral("W") << QStringLiteral("Warning") << ok;
    QTest::newRow("other letter") << QStringLiteral("x") << QStringLiteral("Information") << ok;
}

void TestDialogs::messageLook()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    Look look;
    // Escape is enough to close every kind. The test only cares about what recordLook saw while
    // the dialog was open.
    Seam::answerNext(recordLook(look, pressEscape()));
    MessageDialog(QStringLiteral("Are you sure?"), QString(), kind);
    QCOMPARE(look.title, title);
    QCOMPARE(look.buttons, buttons);
}

// Enter acts as Yes on a confirmation. Escape and the close box give false on every kind, even on
// an information box whose only button is OK. Only a real Yes or OK gives true.
void TestDialogs::messageResult_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("result");

    QTest::newRow("yes") << QStringLiteral("c") << QStringLiteral("btnYes") << true;
    QTest::newRow("no") << QStringLiteral("c") << QStringLiteral("btnNo") << false;
    QTest::newRow("enter is yes") << QStringLiteral("c") << QStringLiteral("enter") << true;
    QTest::newRow("escape on confirmation") << QStringLiteral("c") << QStringLiteral("escape") << false;
    QTest::newRow("close box on confirmation") << QStringLiteral("C") << QStringLiteral("close") << false;
    QTest::newRow("ok") << QStringLiteral("i") << QStringLiteral("btnOK") << true;
    QTest::newRow("escape on information") << QStringLiteral("i") << QStringLiteral("escape") << false;
    QTest::newRow("close box on warning") << QStringLiteral("w") << QStringLiteral("close") << false;
}

void TestDialogs::messageResult()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(bool, result);
    Seam::answerNext(answerNamed(answer));
    QCOMPARE(MessageDialog(QStringLiteral("Text"), QString(), kind), result);
}

void TestDialogs::messageUsesOptionCaptions()
{
    // The language script translates only "Yes" and "Confirmation". "No" has no entry, so it keeps
    // its built-in caption. That shows captions fall back one by one, not as a whole set.
    m_environment->useLanguageScript(QStringLiteral("German.lng"),
                                     {{QStringLiteral("Captions"),
                                       {{QStringLiteral("Yes"), QStringLiteral("Ja")},
                                        {QStringLiteral("Confirmation"), QStringLiteral("Bestätigung")}}}});
    Look look;
    Seam::answerNext(recordLook(look, clickButton(QStringLiteral("btnYes"))));
    QVERIFY(MessageDialog(QStringLiteral("Sicher?"), QString(), QStringLiteral("c")));
    QCOMPARE(look.title, QStringLiteral("Bestätigung"));
    QCOMPARE(look.buttons, QStringList({QStringLiteral("btnYes=Ja"), QStringLiteral("btnNo=No")}));

    // The same look is reused, so its button list now holds both dialogs' buttons. Only the title
    // is checked after this call: a title given by the caller wins over the caption for the kind.
    Seam::answerNext(recordLook(look, clickButton(QStringLiteral("btnNo"))));
    MessageDialog(QStringLiteral("Text"), QStringLiteral("Own title"), QStringLiteral("c"));
    QCOMPARE(look.title, QStringLiteral("Own title"));
}

void TestDialogs::messageTextIsPlain()
{
    // The text mixes markup tags, quotes and an ampersand. A rich-text label would render or
    // swallow parts of it, so the check needs both the label's format and the logged text to stay
    // exactly as given.
    const QString text = QStringLiteral("User \"<b>Anna</b> & Co\" does not exist.");
    Qt::TextFormat format = Qt::AutoText;
    Seam::answerNext(inspectThen(
        [&format](QDialog& dialog) {
            FIND_CONTROL(QLabel, textControl, &dialog, QStringLiteral("text"));
            format = textControl->textFormat();
        },
        clickButton(QStringLiteral("btnOK"))));
    MessageDialog(text, QString(), QStringLiteral("i"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(Seam::seenDialogs().last().text, text);
}

// White window, gradient behind every child, centred, above other windows, text wrapped
// to half the screen.
void TestDialogs::messageShape()
{
    // The sentence is repeated six times so that, once limited to half the screen width, the label
    // needs more than two lines. The height check below relies on that.
    const QString text =
        QStringLiteral("Warning; All information of this user will be deleted. ").repeated(6);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Seam::answerNext(inspectThen(
        [&](QDialog& dialog) {
            QCOMPARE(dialog.palette().color(QPalette::Window), QColor(Qt::white));
            QCOMPARE(dialog.palette().color(QPalette::WindowText), QColor(Qt::black));
            QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            // One pixel of slack in each direction, because centring halves odd sizes with integer
            // division.
            QVERIFY(qAbs(dialog.geometry().center().x() - screen.center().x()) <= 1);
            QVERIFY(qAbs(dialog.geometry().center().y() - screen.center().y()) <= 1);
            FIND_CONTROL(QLabel, background, &dialog, QStringLiteral("background"));
            QVERIFY(background);
            QCOMPARE(background->geometry(), dialog.rect());
            // The background is the dialog's first child. Qt paints earlier siblings below later
            // ones, so the gradient stays behind the text, the icon and the button.
            QCOMPARE(dialog.children().indexOf(background), 0);
            QCOMPARE(background->pixmap().toImage().pixel(0, 0), qRgb(255, 255, 0));
            FIND_CONTROL(QLabel, label, &dialog, QStringLiteral("text"));
            QVERIFY(label->width() <= screen.width() / 2);
            QVERIFY(label->height() > 2 * label->fontMetrics().height());
            FIND_CONTROL(QLabel, icon, &dialog, QStringLiteral("icon"));
            QVERIFY(icon->pixmap().width() > 0);
            FIND_CONTROL(QPushButton, ok, &dialog, QStringLiteral("btnOK"));
            QVERIFY(ok->y() > label->geometry().bottom());
            // The OK button sits below the text and is centred across the dialog, within one pixel
            // for odd widths.
            QVERIFY(qAbs(ok->geometry().center().x() - dialog.width() / 2) <= 1);
        },
        clickButton(QStringLiteral("btnOK"))));
    MessageDialog(text, QString(), QStringLiteral("w"));
}

void TestDialogs::nonModalMessageReturnsAtOnce()
{
    // The doubled letter "ii" asks for a non-modal information box. No answer is queued: the call
    // returns true at once and leaves the box open, and the Seam still logs it once.
    QVERIFY(MessageDialog(QStringLiteral("Saved."), QString(), QStringLiteral("ii")));
    QCOMPARE(Seam::seenDialogs().size(), 1);
    QDialog* open = nullptr;
    // The open box is found among the visible top-level dialogs. If there were several, the last
    // one in the list would be kept.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            open = dialog;
    QVERIFY(open);
    QCOMPARE(open->windowTitle(), QStringLiteral("Information"));
    // A QPointer turns null only when the dialog object is destroyed. QTRY_VERIFY polls the event
    // loop until that happens, so the test proves the box deletes itself after OK, not merely
    // hides.
    QPointer<QDialog> watched(open);
    FIND_CONTROL(QPushButton, btnOK, open, QStringLiteral("btnOK"));
    QTest::mouseClick(btnOK, Qt::LeftButton);
    QTRY_VERIFY(!watched);
}

// Cancel, Escape and the close box all return an empty string even after typing. OK with nothing
// typed also returns empty, so a caller cannot tell an empty OK from a cancel by the result.
void TestDialogs::inputResult_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("result");

    QTest::newRow("ok") << QStringLiteral("Anna") << QStringLiteral("btnOK") << QStringLiteral("Anna");
    QTest::newRow("enter") << QStringLiteral("my title") << QStringLiteral("enter")
                           << QStringLiteral("my title");
    QTest::newRow("cancel after typing")
        << QStringLiteral("Anna") << QStringLiteral("btnCancel") << QString();
    QTest::newRow("escape after typing") << QStringLiteral("Anna") << QStringLiteral("escape") << QString();
    QTest::newRow("close box after typing") << QStringLiteral("Anna") << QStringLiteral("close") << QString();
    QTest::newRow("ok with nothing typed") << QString() << QStringLiteral("btnOK") << QString();
}

void TestDialogs::inputResult()
{
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QString, result);
    Look look;
    // The answer types the text first and then performs the named action. recordLook wraps both,
    // so the title and buttons are read before any typing.
    Seam::answerNext(recordLook(look, typeText(typed, answerNamed(then))));
    QCOMPARE(InputDialog(QStringLiteral("Please enter title:"), QString(), false), result);
    QCOMPARE(look.title, QStringLiteral("Input"));
    QCOMPARE(look.buttons, QStringList({QStringLiteral("btnOK=OK"), QStringLiteral("btnCancel=Cancel")}));
}

void TestDialogs::maskedInputShowsStars()
{
    QString shown;
    const auto readShown = [&shown](QDialog& dialog) {
        FIND_CONTROL(QLineEdit, editControl, &dialog, QStringLiteral("edit"));
        shown = editControl->displayText();
    };
    // The order is: type "secret", read what the edit shows, then click OK. The display is
    // therefore read while all six characters are in the field.
    Seam::answerNext(
        typeText(QStringLiteral("secret"), inspectThen(readShown, clickButton(QStringLiteral("btnOK")))));
    QCOMPARE(InputDialog(QStringLiteral("Please enter password for new user:"), QString(), true),
             QStringLiteral("secret"));
    // Six masked characters for six typed ones. The call itself still returns the real text.
    QCOMPARE(shown, QStringLiteral("******"));
}

void TestDialogs::inputLayout_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("wide");
    QTest::newRow("short prompt") << QStringLiteral("Please enter title:") << false;
    QTest::newRow("prompt wider than 270") << LongPrompt << true;
}

// The window is 300 wide unless the prompt is wider than 270; then it grows with the prompt.
void TestDialogs::inputLayout()
{
    QFETCH(QString, prompt);
    QFETCH(bool, wide);
    Seam::answerNext(inspectThen(
        [wide](QDialog& dialog) {
            FIND_CONTROL(QLabel, label, &dialog, QStringLiteral("text"));
            FIND_CONTROL(QLineEdit, edit, &dialog, QStringLiteral("edit"));
            FIND_CONTROL(QPushButton, ok, &dialog, QStringLiteral("btnOK"));
            FIND_CONTROL(QPushButton, cancel, &dialog, QStringLiteral("btnCancel"));
            QCOMPARE(label->width() > 270, wide);
            // Worked example: a prompt label 320 wide gives a window of 342 and an edit of 317. A
            // short prompt keeps the window at 300 and the edit at 270. In both cases the edit
            // starts at x 10.
            QCOMPARE(dialog.width(), wide ? label->width() + 22 : 300);
            QCOMPARE(edit->geometry().left(), 10);
            QCOMPARE(edit->width(), wide ? label->width() - 3 : 270);
            QCOMPARE(edit->y(), label->y() + label->height() + 20);
            QCOMPARE(ok->y(), edit->y() + edit->height() + 20);
            QCOMPARE(cancel->y(), ok->y());
            // OK ends 10 pixels left of the window's centre and Cancel starts 10 pixels right of
            // it. With a 300 window and a 75-wide OK, OK sits at x 65 and Cancel at x 160.
            QCOMPARE(ok->x(), dialog.width() / 2 - ok->width() - 10);
            QCOMPARE(cancel->x(), dialog.width() / 2 + 10);
            QCOMPARE(dialog.height(), edit->y() + 100);
            // Unlike the message box, the input dialog is not kept above other windows. The edit
            // has the focus, so typing goes straight into it.
            QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QCOMPARE(dialog.focusWidget(), edit);
        },
        pressEscape()));
    InputDialog(prompt, QString(), false);
}

void TestDialogs::choiceResult_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("result");

    // Three entries. The last one is quoted because it contains a blank, which checks that the
    // choice list uses the same splitting as SplitCommaList.
    const QString scripts = QStringLiteral("English.lng,German.lng,\"My Own.lng\"");
    // An empty list still opens the dialog. OK then returns an empty string.
    QTest::newRow("empty list, ok") << QString() << clickButton(QStringLiteral("btnOK")) << QString();
    QTest::newRow("first entry is selected")
        << scripts << clickButton(QStringLiteral("btnOK")) << QStringLiteral("English.lng");
    QTest::newRow("chosen entry") << scripts << chooseEntry(QStringLiteral("German.lng"))
                                  << QStringLiteral("German.lng");
    QTest::newRow("quoted entry") << scripts << chooseEntry(QStringLiteral("My Own.lng"))
                                  << QStringLiteral("My Own.lng");
    QTest::newRow("escape") << scripts << pressEscape() << QString();
    QTest::newRow("close box") << scripts << closeWindow() << QString();
}

void TestDialogs::choiceResult()
{
    QFETCH(QString, items);
    QFETCH(Answer, answer);
    QFETCH(QString, result);
    Look look;
    Seam::answerNext(recordLook(look, answer));
    QCOMPARE(ChoiceDialog(QStringLiteral("Please select language:"), items), result);
    QCOMPARE(look.title, QStringLiteral("Input"));
    // The choice dialog has only an OK button. Leaving it by Escape or the close box returns an
    // empty string instead.
    QCOMPARE(look.buttons, QStringList{QStringLiteral("btnOK=OK")});
}

// Unlike the input dialog, the choice dialog keeps its width of 300 and wraps a long prompt onto
// two or more lines.
void TestDialogs::choiceWrapsLongPrompt()
{
    Seam::answerNext(inspectThen(
        [](QDialog& dialog) {
            FIND_CONTROL(QLabel, label, &dialog, QStringLiteral("text"));
            FIND_CONTROL(QListWidget, list, &dialog, QStringLiteral("list"));
            FIND_CONTROL(QPushButton, ok, &dialog, QStringLiteral("btnOK"));
            QCOMPARE(dialog.width(), 300);
            QVERIFY(label->width() <= 270);
            QVERIFY(label->height() >= 2 * label->fontMetrics().height());
            // The list is a fixed 270 by 80 box, 20 pixels below the label's bottom edge.
            QCOMPARE(list->geometry(), QRect(10, label->y() + label->height() + 20, 270, 80));
            QCOMPARE(ok->y(), list->y() + 80 + 20);
            // OK is centred with a 5-pixel shift to the left. A 75-wide button gives 150 - 37 - 5
            // = 108.
            QCOMPARE(ok->x(), 300 / 2 - ok->width() / 2 - 5);
            QCOMPARE(dialog.height(), list->y() + 80 + 80);
            // OK starts with the focus and the list follows it in the tab order, so Enter takes
            // the preselected entry.
            QCOMPARE(dialog.focusWidget(), ok);
            QCOMPARE(ok->nextInFocusChain(), list);
        },
        clickButton(QStringLiteral("btnOK"))));
    QCOMPARE(ChoiceDialog(LongPrompt, QStringLiteral("a")), QStringLiteral("a"));
}

void TestDialogs::splitCommaList_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("entries");

    // Blanks outside quotes end an entry just as a comma does. Blanks next to a comma do not add
    // an empty entry, and a string of blanks alone gives no entries. Two commas in a row, or a
    // trailing comma, do give an empty entry. Inside quotes, a doubled quote stands for one quote,
    // and an unclosed quote takes the rest of the string.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList();
    QTest::newRow("plain") << QStringLiteral("a,b,c") << strings({"a", "b", "c"});
    QTest::newRow("blanks separate outside quotes") << QStringLiteral("a b,c") << strings({"a", "b", "c"});
    QTest::newRow("blanks around commas") << QStringLiteral(" a , b ") << strings({"a", "b"});
    QTest::newRow("quoted with comma and blank") << QStringLiteral("\"a, b\",c") << strings({"a, b", "c"});
    QTest::newRow("doubled quotes") << QStringLiteral("\"say \"\"hi\"\"\",x") << strings({"say \"hi\"", "x"});
    QTest::newRow("empty middle entry") << QStringLiteral("a,,b") << strings({"a", "", "b"});
    QTest::newRow("trailing comma") << QStringLiteral("a,") << strings({"a", ""});
    QTest::newRow("empty quoted") << QStringLiteral("\"\"") << strings({""});
    QTest::newRow("unclosed quote runs to the end") << QStringLiteral("\"a,b") << strings({"a,b"});
}

void TestDialogs::splitCommaList()
{
    QFETCH(QString, items);
    QFETCH(QStringList, entries);
    QCOMPARE(SplitCommaList(items), entries);
}

void TestDialogs::joinCommaListRoundTrips_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("joined");
    // Entries holding a blank, a comma or a quote are written quoted, with inner quotes doubled.
    QTest::newRow("plain") << strings({"English.lng", "German.lng"})
                           << QStringLiteral("English.lng,German.lng");
    QTest::newRow("needs quotes") << strings({"My Own.lng", "a,b", "say \"hi\""})
                                  << QStringLiteral("\"My Own.lng\",\"a,b\",\"say \"\"hi\"\"\"");
    // A lone empty entry must be written as a quoted empty string, because an empty string splits
    // into no entries at all. Empty entries next to others can stay bare, since the commas mark
    // them.
    QTest::newRow("lone empty entry") << strings({""}) << QStringLiteral("\"\"");
    QTest::newRow("empty entries") << strings({"", "a", ""}) << QStringLiteral(",a,");
    QTest::newRow("no entries") << QStringList() << QString();
}

void TestDialogs::joinCommaListRoundTrips()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, joined);
    QCOMPARE(JoinCommaList(entries), joined);
    QCOMPARE(SplitCommaList(joined), entries);
}

// The rows fit colour = start + (end - start) * y / height for each channel, rounded half to even.
// For example, 0 to 10 over 4 lines gives 2.5, shown as 2, at y 1, and 7.5, shown as 8, at y 3.
// The last line is therefore one step short of end. In the colour value the low byte is red:
// 0x00C864 ends at red 100 and green 200, and halfway down that is red 50, green 100. The negative
// rows check that system colour values are resolved to the colours the row names give.
void TestDialogs::paintGradient_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("y");
    QTest::addColumn<QRgb>("colour");

    QTest::newRow("system start colour paints yellow") << -16777211 << 0 << 50 << 0 << qRgb(255, 255, 0);
    QTest::newRow("system end colour ends in fuchsia") << 0 << -1 << 4 << 2 << qRgb(128, 0, 128);
    QTest::newRow("height 1 shows the start colour") << 0x0000FF << 0xFF0000 << 1 << 0 << qRgb(255, 0, 0);
    QTest::newRow("low byte is red, high byte blue") << 0xFF0000 << 0xFF0000 << 10 << 9 << qRgb(0, 0, 255);
    QTest::newRow("half rounds down to even") << 0 << 10 << 4 << 1 << qRgb(2, 0, 0);
    QTest::newRow("half rounds up to even") << 0 << 10 << 4 << 3 << qRgb(8, 0, 0);
    QTest::newRow("falling component") << 10 << 0 << 4 << 1 << qRgb(8, 0, 0);
    QTest::newRow("last line one step short of the end") << 0 << 0xFFFFFF << 2 << 1 << qRgb(128, 128, 128);
    QTest::newRow("middle line") << 0x000000 << 0x00C864 << 100 << 50 << qRgb(50, 100, 0);
}

void TestDialogs::paintGradient()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, height);
    QFETCH(int, y);
    QFETCH(QRgb, colour);
    QLabel picture;
    // The picture is 7 wide. Checking column 0 and column 6 shows that each line is one colour
    // across the whole width.
    picture.resize(7, height);
    PaintGradient(&picture, start, end);
    const QImage image = picture.pixmap().toImage();
    QCOMPARE(image.size(), QSize(7, height));
    QCOMPARE(image.pixel(0, y), colour);
    QCOMPARE(image.pixel(6, y), colour);
}

void TestDialogs::guardShowsErrorBox_data()
{
    QTest::addColumn<bool>("appError");
    QTest::newRow("AppError") << true;
    QTest::newRow("other exception") << false;
}

void TestDialogs::guardShowsErrorBox()
{
    QFETCH(bool, appError);
    // The OK caption is translated, so the test can see that the error box uses the language
    // script's captions.
    m_environment->useLanguageScript(
        QStringLiteral("German.lng"),
        {{QStringLiteral("Captions"), {{QStringLiteral("OK"), QStringLiteral("Gut")}}}});
    Look look;
    Seam::answerNext(recordLook(look, clickButton(QStringLiteral("btnOK"))));
    // guard returns false when the call throws. Both the program's own AppError and a standard
    // exception end in one error box showing the exception's message.
    const bool ran = Application::guard([appError] {
        if (appError)
            throw AppError(QStringLiteral("Unable to write to /data/diary.ini"));
        throw std::runtime_error("Unable to write to /data/diary.ini");
    });
    QVERIFY(!ran);
    QCOMPARE(look.title, QStringLiteral("Kelvana"));
    QVERIFY(look.buttons.contains(QStringLiteral("btnOK=Gut")));
    QCOMPARE(Seam::seenDialogs().last().text, QStringLiteral("Unable to write to /data/diary.ini"));
}

void TestDialogs::guardRunsQuietlyWithoutError()
{
    int runs = 0;
    // Without an exception the call runs exactly once, guard returns true, and no dialog is shown.
    QVERIFY(Application::guard([&runs] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(Seam::seenDialogs().isEmpty());
}

// No answer is queued. Both modal calls return their cancel results, false and an empty string,
// instead of waiting for input. The Seam logs both dialogs as unanswered, in the order they were
// shown.
void TestDialogs::unansweredDialogDoesNotBlock()
{
    QVERIFY(!MessageDialog(QStringLiteral("Are you sure?"), QString(), QStringLiteral("c")));
    QCOMPARE(InputDialog(QStringLiteral("Please enter title:"), QString(), false), QString());
    QCOMPARE(Seam::unansweredDialogs().size(), 2);
    QCOMPARE(Seam::unansweredDialogs().first().text, QStringLiteral("Are you sure?"));
    QCOMPARE(Seam::unansweredDialogs().last().title, QStringLiteral("Input"));
    // Clears the log, so the two unanswered dialogs this test expects are not left over for
    // cleanup's check.
    Seam::clearLog();
}

void TestDialogs::answerThatLeavesDialogOpenDoesNotBlock()
{
    // An answer that leaves the dialog open does not hang the call. The dialog still counts as
    // unanswered, and the confirmation returns false.
    Seam::answerNext([](QDialog&) {});
    QVERIFY(!MessageDialog(QStringLiteral("Are you sure?"), QString(), QStringLiteral("c")));
    QCOMPARE(Seam::unansweredDialogs().size(), 1);
    Seam::clearLog();
}

void TestDialogs::openUrlIsRecorded()
{
    // The Seam reports success and logs the address instead of handing it to a browser.
    QVERIFY(Seam::openUrl(QUrl(QStringLiteral("https://example.org/setup"))));
    QCOMPARE(Seam::openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/setup"))});
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
