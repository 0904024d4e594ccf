/*
 * Checks message lookup: Message and MessageText return text from the script set on
 * Language::active(). They fall back to the built-in text, the given default or the key itself,
 * and BuiltInMessage exposes the built-in catalogue. Scripts are small section-and-key files
 * written into one temporary directory, and init and cleanup clear the active script so each test
 * starts and ends with built-in texts. The tests show that the script is read again on every
 * lookup, that section and key names match regardless of case, and that FillPlaceholder fills only
 * the first %s.
 */
#include "common/Language.h"
#include "common/MessageText.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class TestMessageText : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test: the directory must exist and no script set by an earlier test may
    // still be in force.
    void init();
    // Clears the script after each test, including one that failed part way.
    void cleanup();

    void noScriptGivesDefaults();
    void missingScriptGivesDefaults();
    void emptyValueGivesEmptyText();
    void scriptIsReadAfreshEachCall();
    void twoArgumentFormDefaultsToKey();
    void unknownKeyShowsItself();
    void catalogueTexts_data();
    void catalogueTexts();
    void fillPlaceholder_data();
    void fillPlaceholder();

private:
    // Writes content to name inside m_dir and returns the path TestSupport::writeFile gives back,
    // which the tests hand to setScript; scriptIsReadAfreshEachCall relies on a second write
    // replacing the content.
    QString writeScript(const QString& name, const QByteArray& content);
    // One directory serves every test of the object, so a file name used by one test may already
    // exist in the next.
    QTemporaryDir m_dir;
};

void TestMessageText::init()
{
    QVERIFY(m_dir.isValid());
    Language::active().setScript(QString());
}

void TestMessageText::cleanup()
{
    Language::active().setScript(QString());
}

QString TestMessageText::writeScript(const QString& name, const QByteArray& content)
{
    return TestSupport::writeFile(m_dir.filePath(name), content);
}

void TestMessageText::noScriptGivesDefaults()
{
    // With no script, Message gives the built-in catalogue text.
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Are you sure?"));
    // The two-argument form gives the key when nothing is found.
    QCOMPARE(MessageText(QStringLiteral("Captions"), QStringLiteral("Day")), QStringLiteral("Day"));
    QCOMPARE(MessageText(QStringLiteral("Messages"), QStringLiteral("X"), QStringLiteral("default")),
             QStringLiteral("default"));
}

void TestMessageText::missingScriptGivesDefaults()
{
    // A script path that names no file behaves like no script.
    Language::active().setScript(m_dir.filePath(QStringLiteral("Missing.lng")));
    QCOMPARE(Message(QStringLiteral("NoMatch")), QStringLiteral("Sorry no match."));
}

void TestMessageText::emptyValueGivesEmptyText()
{
    // An empty value in the script is an answer of its own and wins over the built-in text, while
    // keys the script lacks still fall back.
    Language::active().setScript(writeScript(QStringLiteral("Empty.lng"), "[Messages]\r\nRUSure=\r\n"));
    QVERIFY(Message(QStringLiteral("RUSure")).isEmpty());
    QCOMPARE(Message(QStringLiteral("NoMatch")), QStringLiteral("Sorry no match."));
}

void TestMessageText::scriptIsReadAfreshEachCall()
{
    const QString german =
        writeScript(QStringLiteral("German.lng"), "[Messages]\r\nRUSure=Sind Sie sicher?\r\n");
    const QString french =
        writeScript(QStringLiteral("French.lng"), "[messages]\r\nrusure=\xCAtes-vous s\xFBr ?\r\n");
    Language::active().setScript(german);
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Sind Sie sicher?"));
    Language::active().setScript(french);
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Êtes-vous sûr ?"));
    // The script is not set again, so the new value can only be seen if each lookup reads the
    // file.
    writeScript(QStringLiteral("French.lng"), "[Messages]\r\nRUSure=Vraiment ?\r\n");
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Vraiment ?"));
}

void TestMessageText::twoArgumentFormDefaultsToKey()
{
    Language::active().setScript(writeScript(QStringLiteral("German.lng"), "[Captions]\r\nDay=Tag\r\n"));
    QCOMPARE(MessageText(QStringLiteral("Captions"), QStringLiteral("Day")), QStringLiteral("Tag"));
    QCOMPARE(MessageText(QStringLiteral("Captions"), QStringLiteral("Date")), QStringLiteral("Date"));
    // This key's built-in text is the key itself, so the answer is the same from the catalogue or
    // the key fallback.
    QCOMPARE(Message(QStringLiteral("Please enter text:")), QStringLiteral("Please enter text:"));
}

void TestMessageText::unknownKeyShowsItself()
{
    // An unknown key has no catalogue text, and Message then shows the key so the gap is visible.
    QVERIFY(BuiltInMessage(QStringLiteral("NoSuchKey")).isEmpty());
    QCOMPARE(Message(QStringLiteral("NoSuchKey")), QStringLiteral("NoSuchKey"));
}

void TestMessageText::catalogueTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes inside") << QStringLiteral("UserNotExists")
                                   << QStringLiteral("User \"%s\" does not exist. Do you want to create it?");
    QTest::newRow("long text")
        << QStringLiteral("AllInfoDeleted")
        << "Warning; All information of this user will be deleted. This action cannot "
           "be reversed. After this action, you will need to login again. Do you want to "
           "continue?";
    QTest::newRow("key with blanks") << QStringLiteral("Please enter text:")
                                     << QStringLiteral("Please enter text:");
    QTest::newRow("placeholder without quotes")
        << QStringLiteral("FileNotFound") << QStringLiteral("File %s not found!");
}

void TestMessageText::catalogueTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QCOMPARE(BuiltInMessage(key), text);
}

void TestMessageText::fillPlaceholder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    // The first %s takes the argument.
    QTest::newRow("one placeholder") << QStringLiteral("User \"%s\" does not exist.")
                                     << QStringLiteral("Anna")
                                     << QStringLiteral("User \"Anna\" does not exist.");
    QTest::newRow("translation dropped it")
        << QStringLiteral("Benutzer fehlt.") << QStringLiteral("Anna") << QStringLiteral("Benutzer fehlt.");
    // Only the first %s is replaced; the second stays as written.
    QTest::newRow("second placeholder kept as written")
        << QStringLiteral("%s and %s") << QStringLiteral("a") << QStringLiteral("a and %s");
    // Placeholders other than %s stay as written, and the %s after them is still filled.
    QTest::newRow("other placeholders kept as written")
        << QStringLiteral("%d files in %s") << QStringLiteral("C:") << QStringLiteral("%d files in C:");
    // %% becomes one percent sign.
    QTest::newRow("percent sign") << QStringLiteral("100%% of %s") << QStringLiteral("x")
                                  << QStringLiteral("100% of x");
    // The inserted argument is taken as written: its own %s and %% are not replaced again.
    QTest::newRow("argument is not scanned")
        << QStringLiteral("[%s]") << QStringLiteral("%s%%") << QStringLiteral("[%s%%]");
    // A percent sign with nothing after it stays.
    QTest::newRow("lone percent at the end")
        << QStringLiteral("50%") << QStringLiteral("x") << QStringLiteral("50%");
}

void TestMessageText::fillPlaceholder()
{
    QFETCH(QString, text);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    QCOMPARE(FillPlaceholder(text, argument), expected);
}

QTEST_GUILESS_MAIN(TestMessageText)
#include "tst_messagetext.moc"
