#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;

// One Hunspell dictionary with the words the user accepted on top. Hunspell works in the
// character set its dictionary declares (SET UTF-8, ISO8859-1, ...): words go to it and
// suggestions come back in that set. Every answer is remembered, so a word is looked up in
// the dictionary once.
class SpellChecker
{
public:
    // An unreadable or damaged dictionary gives a checker that is not open.
    SpellChecker(const QString& affixFile, const QString& wordFile);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool isOpen() const { return m_hunspell != nullptr; }
    // The character set the dictionary declares, as it writes it.
    QString encoding() const { return m_encoding; }

    bool isCorrect(const QString& word);
    // The remembered answer, without asking the dictionary.
    std::optional<bool> knownAnswer(const QString& word) const;
    // At most `most` replacements, the dictionary's best first.
    QStringList suggestions(const QString& word, int most);
    // From now on the word counts as correct (a word of the personal list, or ignored).
    void accept(const QString& word);

private:
    bool lookUp(const QString& word);
    std::optional<std::string> encoded(const QString& word);
    QString decoded(const std::string& bytes);

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_encoding;
    bool m_utf8 = true;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    QHash<QString, bool> m_answers;
    QSet<QString> m_accepted;
};
