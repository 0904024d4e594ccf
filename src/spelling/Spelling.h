#pragma once

#include "spelling/PersonalWords.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class SpellChecker;

// The spelling check of the Diary page: the dictionary in use (the user's choice in diary.ini,
// else the one of the interface language), the words the account added and the words ignored
// in this run. Markers and menus ask it; it tells them when its answers change.
class Spelling : public QObject
{
    Q_OBJECT
public:
    // The account's word lists are kept in dataFolder. The choice is handed in (choose).
    explicit Spelling(const QString& dataFolder, QObject* parent = nullptr);
    ~Spelling() override;

    // The dictionaries installed in Dictionaries::folder() now.
    QStringList installed() const;
    // The stored choice: SpellingChoice::FollowLanguage, SpellingChoice::Off or a name.
    QString choice() const { return m_choice; }
    // The dictionary in use; empty when nothing is checked.
    QString dictionary() const { return m_dictionary; }
    bool isActive() const;

    // Checks with the choice from now on.
    void choose(const QString& choice);
    // After a login: the account's own word list.
    void setAccount(qint64 userId);
    // The account is deleted: its word list goes with it (raises AppError when it cannot).
    void forgetAccount(qint64 userId);
    // Follows a change of the interface language (when the choice follows it).
    void followLanguage();

    // Whether the word is misspelt; asks the dictionary when it does not know yet.
    bool isMisspelt(const QString& word);
    // The remembered answer only: false also when the dictionary was not asked yet.
    bool isKnown(const QString& word) const;
    QStringList suggestions(const QString& word);
    // Adds the word to the account's list (raises AppError when it cannot be written).
    void addToDictionary(const QString& word);
    // The word counts as correct until the program ends.
    void ignore(const QString& word);

    static constexpr int MostSuggestions = 7;

signals:
    // The answers changed: another dictionary, or a word added or ignored.
    void changed();

private:
    void openDictionary();

    QString m_dataFolder;
    bool m_hasAccount = false;
    QString m_choice;
    QString m_dictionary;
    std::unique_ptr<SpellChecker> m_checker;
    PersonalWords m_personal;
    QSet<QString> m_ignored;
};
