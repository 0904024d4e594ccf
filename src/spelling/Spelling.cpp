/*
 * Picks and opens the dictionary for the current choice, account and interface language, then
 * answers markers and menus through the open SpellChecker. openDictionary is the single place a
 * checker is built. choose, setAccount and language changes all lead to it, and it feeds the
 * account's personal words and this run's ignored words into each new checker. Nothing opens
 * before setAccount, and forgetAccount closes the checker and deletes the account's list. changed
 * is emitted when openDictionary switches dictionary and when a word is added or ignored.
 */
#include "spelling/Spelling.h"

#include "common/AppError.h"
#include "common/Language.h"
#include "common/MessageText.h"
#include "common/ScriptLanguage.h"
#include "spelling/Dictionaries.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellingChoice.h"

#include <QDir>

Spelling::Spelling(const QString& dataFolder, QObject* parent) : QObject(parent), m_dataFolder(dataFolder)
{
    // The dictionary opens at the login, in the language the window speaks by then.
    connect(&Language::active(), &Language::changed, this, &Spelling::followLanguage);
}

Spelling::~Spelling() = default;

QStringList Spelling::installed() const
{
    return Dictionaries::installedIn(Dictionaries::folder());
}

bool Spelling::isActive() const
{
    return m_checker != nullptr && m_checker->isOpen();
}

// The dictionary the choice names, or the interface language's; a chosen dictionary that is
// no longer installed falls back to the language's.
void Spelling::openDictionary()
{
    // Before the first login no account's words could go with it: it opens at the login.
    if (!m_hasAccount)
        return;
    QString wanted;
    // With Off, wanted stays empty, and the checker that is open is dropped below.
    if (m_choice != SpellingChoice::Off) {
        const QStringList available = installed();
        // A stored name is used only while it is installed. Otherwise forLanguage picks one for
        // the interface language; a chosen "de_AT" that was removed, for example, gives that
        // language's dictionary.
        wanted = available.contains(m_choice)
                     ? m_choice
                     : Dictionaries::forLanguage(ScriptLanguageCode(Language::active().script()), available);
        // Only the built-in texts, shown when the script is empty, fall back to English. Any other
        // interface language without a dictionary checks nothing.
        if (wanted.isEmpty() && Language::active().script().isEmpty())
            wanted = Dictionaries::forLanguage(QStringLiteral("en"), available); // the built-in texts
    }
    // No reopening and no changed signal when the same dictionary is wanted and open, or when none
    // is wanted and none is set.
    if (wanted == m_dictionary && (wanted.isEmpty() || m_checker))
        return;
    m_dictionary = wanted;
    // The old checker goes first, so its cached answers and accepted words never carry over to the
    // new one.
    m_checker.reset();
    if (!wanted.isEmpty()) {
        const QString folder = Dictionaries::folder();
        // A dictionary that fails to open still leaves a checker, but a closed one, so isActive
        // stays false.
        m_checker = std::make_unique<SpellChecker>(Dictionaries::affixFile(folder, wanted),
                                                   Dictionaries::wordFile(folder, wanted));
        // The personal and ignored words live here, not in the dictionary, so each new checker
        // must be given them again.
        for (const QString& word : m_personal.words())
            m_checker->accept(word);
        for (const QString& word : m_ignored)
            m_checker->accept(word);
    }
    emit changed();
}

void Spelling::choose(const QString& choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    openDictionary();
}

void Spelling::setAccount(qint64 userId)
{
    m_personal = PersonalWords(m_dataFolder, userId);
    m_hasAccount = true;
    // Ignored words belong to one account's session, so each login starts without them.
    m_ignored.clear();
    // The answers of the previous account's words go with its list.
    m_dictionary.clear();
    m_checker.reset();
    openDictionary();
}

void Spelling::forgetAccount(qint64 userId)
{
    // Memory is cleared before the file is touched, so none of the deleted account's words stay
    // loaded even when the removal fails. With m_hasAccount false, openDictionary does nothing
    // until the next login.
    m_personal = PersonalWords();
    m_ignored.clear();
    m_hasAccount = false;
    m_dictionary.clear();
    m_checker.reset();
    if (!PersonalWords::removeOf(m_dataFolder, userId))
        throw AppError(FillPlaceholder(Message(QStringLiteral("SpellWordsNotRemoved")),
                                       QDir(m_dataFolder).filePath(PersonalWords::fileName(userId))));
}

void Spelling::followLanguage()
{
    openDictionary();
}

bool Spelling::isMisspelt(const QString& word)
{
    // With no active checker, nothing is misspelt.
    return isActive() && !m_checker->isCorrect(word);
}

bool Spelling::isKnown(const QString& word) const
{
    // With no active checker, every word counts as known, so a marker never waits for answers that
    // cannot come.
    return !isActive() || m_checker->knownAnswer(word).has_value();
}

QStringList Spelling::suggestions(const QString& word)
{
    return isActive() ? m_checker->suggestions(word, MostSuggestions) : QStringList();
}

void Spelling::addToDictionary(const QString& word)
{
    // When the file cannot be written, add raises AppError before the checker accepts the word,
    // and no changed is emitted.
    m_personal.add(word);
    if (m_checker)
        m_checker->accept(word);
    emit changed();
}

void Spelling::ignore(const QString& word)
{
    m_ignored.insert(word);
    // A closed checker still takes the word, into its m_accepted and m_answers.
    if (m_checker)
        m_checker->accept(word);
    emit changed();
}
