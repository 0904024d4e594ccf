#pragma once

#include <QString>
#include <QStringList>

// The words an account added to the dictionary: a private file in the data folder, one word
// a line in UTF-8, the same for every language. Each account has its own.
class PersonalWords
{
public:
    PersonalWords() = default;
    // Reads the list of the account; a missing file is an empty list.
    PersonalWords(const QString& dataFolder, qint64 userId);

    static QString fileName(qint64 userId);
    // With the account its list goes: a later account may be given the same number. False when
    // a list is left that cannot be removed.
    static bool removeOf(const QString& dataFolder, qint64 userId);

    const QStringList& words() const { return m_words; }
    bool contains(const QString& word) const { return m_words.contains(word); }
    // Adds the word and writes the list whole. Raises AppError "Unable to write to %s" when the
    // file cannot be written; the list then stays as it was.
    void add(const QString& word);

private:
    QString m_path;
    QStringList m_words;
};
