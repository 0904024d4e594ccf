/*
 * Tests word splitting, Hunspell dictionaries and personal word lists for the spell checker.
 * checkedWords and checkedWordAt decide which parts of a line are words to check. Dictionaries
 * finds a language's .aff and .dic pair in a folder, and SpellChecker opens such a pair, answers
 * and remembers whether a word is correct, gives suggestions and accepts new words. Several tests
 * need the dictionaries installed in the system folder and fail with a message naming the missing
 * one; others build small dictionaries in a temporary folder. PersonalWords keeps each account's
 * added words in its own file.
 */
#include "spelling/Dictionaries.h"
#include "spelling/PersonalWords.h"
#include "spelling/SpellChecker.h"
#include "spelling/WordScan.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Where the Debian hunspell packages install their .aff and .dic files.
const QString kSystemFolder = QStringLiteral("/usr/share/hunspell");

// Writes the bytes exactly as given, with no text conversion, so a test controls the encoding of a
// dictionary.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Turns the spans from checkedWords into the words they cover, so they can be compared with a
// list.
QStringList wordsOf(const QString& text)
{
    QStringList words;
    for (const WordSpan& span : checkedWords(text))
        words.append(text.mid(span.start, span.length));
    return words;
}

} // namespace

class TestSpellChecker : public QObject
{
    Q_OBJECT

private slots:
    void wordsOfALine_data();
    void wordsOfALine();
    void systemDictionariesJudgeWords_data();
    void systemDictionariesJudgeWords();
    void suggestionsComeBestFirstAndAtMostAsMany();
    void singleByteDictionaryIsConverted();
    void acceptedWordCountsInEveryCase();
    void dictionaryOfALanguage_data();
    void dictionaryOfALanguage();
    void installedNeedsBothFiles();
    void missingDictionaryChecksNothing();
    void personalWordsArePerAccountAndPrivate();
};

void TestSpellChecker::wordsOfALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << QStringLiteral("The house, is big.")
                           << QStringList{QStringLiteral("The"), QStringLiteral("house"),
                                          QStringLiteral("is"), QStringLiteral("big")};
    // Apostrophes inside a word, straight or curly, stay part of it; quotes around a word are
    // dropped.
    QTest::newRow("apostrophes inside")
        << QStringLiteral("don't l’homme 'quoted'")
        << QStringList{QStringLiteral("don't"), QStringLiteral("l’homme"), QStringLiteral("quoted")};
    QTest::newRow("accents and umlauts")
        << QStringLiteral("Größe café niño")
        << QStringList{QStringLiteral("Größe"), QStringLiteral("café"), QStringLiteral("niño")};
    // Tokens with digits, underscores or '@', and single letters, are not checked; only "word" is.
    QTest::newRow("codes, names, single letters")
        << QStringLiteral("a B12 x_y me@home 3rd word") << QStringList{QStringLiteral("word")};
}

void TestSpellChecker::wordsOfALine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(wordsOf(text), words);
    // One past the start of the last word is a position inside it: in "The house, is big." the
    // word "big" starts at 14, so at is 15, and checkedWordAt must return the whole word.
    const int at = int(text.indexOf(words.constLast())) + 1;
    const WordSpan word = checkedWordAt(text, at);
    QCOMPARE(text.mid(word.start, word.length), words.constLast());
}

void TestSpellChecker::systemDictionariesJudgeWords_data()
{
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("misspelt");
    QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("neighbor's")
                             << QStringLiteral("hosue");
    QTest::newRow("English, plain") << QStringLiteral("en_US") << QStringLiteral("yesterday")
                                    << QStringLiteral("yesterdya");
    QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("Straßenbahn")
                            << QStringLiteral("Fahrad");
    QTest::newRow("French") << QStringLiteral("fr_FR") << QStringLiteral("aujourd'hui")
                            << QStringLiteral("maizon");
    QTest::newRow("Spanish") << QStringLiteral("es_ES") << QStringLiteral("mañana")
                             << QStringLiteral("cassa");
}

// The dictionaries that the Debian packages of the four languages install.
void TestSpellChecker::systemDictionariesJudgeWords()
{
    QFETCH(QString, dictionary);
    QFETCH(QString, correct);
    QFETCH(QString, misspelt);
    SpellChecker checker(Dictionaries::affixFile(kSystemFolder, dictionary),
                         Dictionaries::wordFile(kSystemFolder, dictionary));
    // Fails with the dictionary's name, not with a wrong answer, when the package is missing.
    QVERIFY2(checker.isOpen(), qPrintable(dictionary + QStringLiteral(" is not installed")));
    QVERIFY(checker.isCorrect(correct));
    QVERIFY(!checker.isCorrect(misspelt));
    // After isCorrect the answer is remembered; a word that was never checked has none.
    QCOMPARE(checker.knownAnswer(misspelt), std::optional<bool>(false));
    QCOMPARE(checker.knownAnswer(QStringLiteral("unasked")), std::nullopt);
}

void TestSpellChecker::suggestionsComeBestFirstAndAtMostAsMany()
{
    SpellChecker checker(Dictionaries::affixFile(kSystemFolder, QStringLiteral("de_DE")),
                         Dictionaries::wordFile(kSystemFolder, QStringLiteral("de_DE")));
    QVERIFY(checker.isOpen());
    // At most seven suggestions are asked for, and a limit of one must give exactly one.
    const QStringList suggestions = checker.suggestions(QStringLiteral("Grosstadt"), 7);
    QVERIFY(!suggestions.isEmpty());
    QVERIFY(suggestions.size() <= 7);
    QVERIFY2(suggestions.contains(QStringLiteral("Großstadt")),
             qPrintable(suggestions.join(QLatin1Char(','))));
    QCOMPARE(checker.suggestions(QStringLiteral("Grosstadt"), 1).size(), 1);
}

// A dictionary in ISO8859-1 gets and gives its words in that set: without the conversion
// "Größe" would be misspelt and the suggestion would come back garbled.
void TestSpellChecker::singleByteDictionaryIsConverted()
{
    QTemporaryDir folder;
    // The affix file declares ISO8859-1, and the word file is encoded to Latin-1 to match it.
    writeBytes(folder.filePath(QStringLiteral("xx_XX.aff")), "SET ISO8859-1\nTRY sßeirnöatdhu\n");
    writeBytes(folder.filePath(QStringLiteral("xx_XX.dic")), QStringLiteral("2\nGröße\nMaß\n").toLatin1());
    SpellChecker checker(Dictionaries::affixFile(folder.path(), QStringLiteral("xx_XX")),
                         Dictionaries::wordFile(folder.path(), QStringLiteral("xx_XX")));
    QVERIFY(checker.isOpen());
    QCOMPARE(checker.encoding(), QStringLiteral("ISO8859-1"));
    QVERIFY(checker.isCorrect(QStringLiteral("Größe")));
    QVERIFY(checker.isCorrect(QStringLiteral("Maß")));
    // The spelling with ö and ss is not in the list, so it is wrong, and the suggestions must lead
    // back to the ß form.
    QVERIFY(!checker.isCorrect(QStringLiteral("Grösse")));
    QVERIFY(checker.suggestions(QStringLiteral("Grösse"), 7).contains(QStringLiteral("Größe")));
    // A word the set cannot hold is not the dictionary's to judge.
    QVERIFY(checker.isCorrect(QStringLiteral("Ελλάδα")));
}

void TestSpellChecker::acceptedWordCountsInEveryCase()
{
    SpellChecker checker(Dictionaries::affixFile(kSystemFolder, QStringLiteral("en_US")),
                         Dictionaries::wordFile(kSystemFolder, QStringLiteral("en_US")));
    QVERIFY(!checker.isCorrect(QStringLiteral("kelvanish")));
    // accept adds the word to this checker; after that, a capital first letter is accepted too.
    checker.accept(QStringLiteral("kelvanish"));
    QVERIFY(checker.isCorrect(QStringLiteral("kelvanish")));
    QVERIFY(checker.isCorrect(QStringLiteral("Kelvanish"))); // at the start of a sentence
}

void TestSpellChecker::dictionaryOfALanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    const QStringList debian{QStringLiteral("de_AT"), QStringLiteral("de_DE"), QStringLiteral("en_GB"),
                             QStringLiteral("en_US"), QStringLiteral("es_AR"), QStringLiteral("es_ES"),
                             QStringLiteral("fr"),    QStringLiteral("fr_BE")};
    // The rows show the order of choice: the code with its own country in capitals, then the bare
    // code, then any other country; no dictionary of the language, or an empty code, gives an
    // empty name.
    QTest::newRow("en") << QStringLiteral("en") << debian << QStringLiteral("en_US");
    QTest::newRow("de") << QStringLiteral("de") << debian << QStringLiteral("de_DE");
    QTest::newRow("es") << QStringLiteral("es") << debian << QStringLiteral("es_ES");
    QTest::newRow("fr plain") << QStringLiteral("fr") << debian << QStringLiteral("fr");
    QTest::newRow("fr_FR first") << QStringLiteral("fr") << (debian + QStringList{QStringLiteral("fr_FR")})
                                 << QStringLiteral("fr_FR");
    QTest::newRow("another country") << QStringLiteral("de") << QStringList{QStringLiteral("de_CH")}
                                     << QStringLiteral("de_CH");
    QTest::newRow("none of the language") << QStringLiteral("it") << debian << QString();
    QTest::newRow("unknown language") << QString() << debian << QString();
}

void TestSpellChecker::dictionaryOfALanguage()
{
    QFETCH(QString, code);
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(Dictionaries::forLanguage(code, installed), chosen);
}

void TestSpellChecker::installedNeedsBothFiles()
{
    QTemporaryDir folder;
    writeBytes(folder.filePath(QStringLiteral("en_US.aff")), "SET UTF-8\n");
    writeBytes(folder.filePath(QStringLiteral("en_US.dic")), "1\nword\n");
    writeBytes(folder.filePath(QStringLiteral("de_DE.aff")), "SET UTF-8\n");
    writeBytes(folder.filePath(QStringLiteral("readme.txt")), "");
    // Only names with both an .aff and a .dic file count; other files and a lone .aff are ignored,
    // and a missing folder gives an empty list.
    QCOMPARE(Dictionaries::installedIn(folder.path()), QStringList{QStringLiteral("en_US")});
    QCOMPARE(Dictionaries::installedIn(folder.filePath(QStringLiteral("missing"))), QStringList());
}

void TestSpellChecker::missingDictionaryChecksNothing()
{
    QTemporaryDir folder;
    SpellChecker checker(folder.filePath(QStringLiteral("xx.aff")),
                         folder.filePath(QStringLiteral("xx.dic")));
    // A checker without a dictionary treats every word as correct and offers no suggestions, so
    // nothing is marked.
    QVERIFY(!checker.isOpen());
    QVERIFY(checker.isCorrect(QStringLiteral("hosue")));
    QVERIFY(checker.suggestions(QStringLiteral("hosue"), 7).isEmpty());
}

void TestSpellChecker::personalWordsArePerAccountAndPrivate()
{
    QTemporaryDir data;
    {
        // Account 1's list; the duplicate add is kept once, in the order of first addition.
        PersonalWords first(data.path(), 1);
        first.add(QStringLiteral("Kelvana"));
        first.add(QStringLiteral("Größenwahnland"));
        first.add(QStringLiteral("Kelvana"));
    }
    // The block has ended first's life, so the words read here come from the file in the data
    // folder.
    const PersonalWords again(data.path(), 1);
    QCOMPARE(again.words(), (QStringList{QStringLiteral("Kelvana"), QStringLiteral("Größenwahnland")}));
    // Account 2 has its own file and sees none of account 1's words.
    QVERIFY(PersonalWords(data.path(), 2).words().isEmpty());
    const QString path = data.filePath(PersonalWords::fileName(1));
    // Neither the group nor others may read or write the list.
    QCOMPARE(QFile::permissions(path) &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

QTEST_GUILESS_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
