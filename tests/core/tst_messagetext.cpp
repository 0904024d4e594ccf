#include "common/MessageText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMessageText : public QObject
{
    Q_OBJECT

private slots:
    void init();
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
    QString writeScript(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

void TestMessageText::init()
{
    QVERIFY(m_dir.isValid());
    SetActiveLanguageScript(QString());
}

void TestMessageText::cleanup()
{
    SetActiveLanguageScript(QString());
}

QString TestMessageText::writeScript(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the script");
    return path;
}

void TestMessageText::noScriptGivesDefaults()
{
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Are you sure?"));
    QCOMPARE(MessageText(QStringLiteral("Captions"), QStringLiteral("Day")), QStringLiteral("Day"));
    QCOMPARE(MessageText(QStringLiteral("Messages"), QStringLiteral("X"), QStringLiteral("default")),
             QStringLiteral("default"));
}

void TestMessageText::missingScriptGivesDefaults()
{
    SetActiveLanguageScript(m_dir.filePath(QStringLiteral("Missing.lng")));
    QCOMPARE(Message(QStringLiteral("NoMatch")), QStringLiteral("Sorry no match."));
}

void TestMessageText::emptyValueGivesEmptyText()
{
    SetActiveLanguageScript(writeScript(QStringLiteral("Empty.lng"), "[Messages]\r\nRUSure=\r\n"));
    QVERIFY(Message(QStringLiteral("RUSure")).isEmpty());
    QCOMPARE(Message(QStringLiteral("NoMatch")), QStringLiteral("Sorry no match."));
}

void TestMessageText::scriptIsReadAfreshEachCall()
{
    const QString german =
        writeScript(QStringLiteral("German.lng"), "[Messages]\r\nRUSure=Sind Sie sicher?\r\n");
    const QString french =
        writeScript(QStringLiteral("French.lng"), "[messages]\r\nrusure=\xCAtes-vous s\xFBr ?\r\n");
    SetActiveLanguageScript(german);
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Sind Sie sicher?"));
    SetActiveLanguageScript(french);
    QCOMPARE(Message(QStringLiteral("RUSure")), QString::fromUtf8("Êtes-vous sûr ?"));
    writeScript(QStringLiteral("French.lng"), "[Messages]\r\nRUSure=Vraiment ?\r\n");
    QCOMPARE(Message(QStringLiteral("RUSure")), QStringLiteral("Vraiment ?"));
}

void TestMessageText::twoArgumentFormDefaultsToKey()
{
    SetActiveLanguageScript(writeScript(QStringLiteral("German.lng"), "[Captions]\r\nDay=Tag\r\n"));
    QCOMPARE(MessageText(QStringLiteral("Captions"), QStringLiteral("Day")), QStringLiteral("Tag"));
    QCOMPARE(MessageText(QStringLiteral("Captions"), QStringLiteral("Date")), QStringLiteral("Date"));
    QCOMPARE(Message(QStringLiteral("Please enter text:")), QStringLiteral("Please enter text:"));
}

void TestMessageText::unknownKeyShowsItself()
{
    QVERIFY(BuiltInMessage(QStringLiteral("NoSuchKey")).isEmpty());
    QCOMPARE(Message(QStringLiteral("NoSuchKey")), QStringLiteral("NoSuchKey"));
}

void TestMessageText::catalogueTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes inside") << "UserNotExists"
                                   << "User \"%s\" does not exist. Do you want to create it?";
    QTest::newRow("long text")
        << "AllInfoDeleted"
        << "Warning; All information of this user will be deleted. This action cannot "
           "be reversed. After this action, you will need to login again. Do you want to "
           "continue?";
    QTest::newRow("key with blanks") << "Please enter text:"
                                     << "Please enter text:";
    QTest::newRow("placeholder without quotes") << "FileNotFound"
                                                << "File %s not found!";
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
    QTest::newRow("one placeholder") << "User \"%s\" does not exist."
                                     << "Anna"
                                     << "User \"Anna\" does not exist.";
    QTest::newRow("translation dropped it") << "Benutzer fehlt."
                                            << "Anna"
                                            << "Benutzer fehlt.";
    QTest::newRow("second placeholder kept as written") << "%s and %s"
                                                        << "a"
                                                        << "a and %s";
    QTest::newRow("other placeholders kept as written") << "%d files in %s"
                                                        << "C:"
                                                        << "%d files in C:";
    QTest::newRow("percent sign") << "100%% of %s"
                                  << "x"
                                  << "100% of x";
    QTest::newRow("argument is not scanned") << "[%s]"
                                             << "%s%%"
                                             << "[%s%%]";
    QTest::newRow("lone percent at the end") << "50%"
                                             << "x"
                                             << "50%";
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
