/*
 * Wraps one Hunspell dictionary. The constructor opens it and sets up converters for its declared
 * character set. Every word passes through encoded before Hunspell sees it, and suggestions come
 * back through decoded. isCorrect keeps each answer in m_answers. accept updates m_accepted, the
 * cached answer and Hunspell's own word list together, so all three agree. A checker whose files
 * are unreadable, or whose character set has no converter, keeps m_hunspell null; it then finds
 * every word correct and suggests nothing.
 */
#include "spelling/SpellChecker.h"

#include <QFile>
#include <QFileInfo>

#include <hunspell.hxx>

namespace {

// Hunspell's names for its character sets as the converters know them ("ISO8859-15" is
// "ISO-8859-15", "microsoft-cp1251" is "windows-1251").
QByteArray converterName(const QString& declared)
{
    // For example, " iso8859-15" becomes "ISO8859-15" and then "ISO-8859-15" once the dash goes in
    // at index 3. "MICROSOFT-CP1251" loses its first 12 characters and becomes "windows-1251". A
    // declared "utf-8" becomes "UTF-8".
    QString name = declared.trimmed().toUpper();
    if (name.startsWith(QStringLiteral("ISO8859")))
        name.insert(3, QLatin1Char('-'));
    else if (name.startsWith(QStringLiteral("MICROSOFT-CP")))
        name = QStringLiteral("windows-") + name.mid(12);
    return name.toLatin1();
}

} // namespace

SpellChecker::SpellChecker(const QString& affixFile, const QString& wordFile)
{
    // Both files are checked first, so Hunspell is never built on a missing file; the checker then
    // stays closed.
    if (!QFileInfo(affixFile).isReadable() || !QFileInfo(wordFile).isReadable())
        return;
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(affixFile).constData(),
                                               QFile::encodeName(wordFile).constData());
    m_encoding = QString::fromStdString(hunspell->get_dict_encoding());
    const QByteArray name = converterName(m_encoding);
    // UTF-8 dictionaries skip the converters and use QString's own UTF-8 conversion in both
    // directions.
    m_utf8 = name == "UTF-8";
    if (!m_utf8) {
        m_encoder = QStringEncoder(name.constData());
        m_decoder = QStringDecoder(name.constData());
        if (!m_encoder.isValid() || !m_decoder.isValid())
            return; // a character set nothing here can convert: no checking rather than wrong marks
    }
    // Hunspell is kept only once the converters work, and isOpen reports exactly this.
    m_hunspell = std::move(hunspell);
}

SpellChecker::~SpellChecker() = default;

std::optional<std::string> SpellChecker::encoded(const QString& word)
{
    if (m_utf8)
        return word.toStdString();
    // The reset clears any error or partial state left by an earlier word.
    m_encoder.resetState();
    const QByteArray bytes = m_encoder.encode(word);
    // A character the dictionary's set cannot hold gives no bytes; lookUp then calls the word
    // correct, and suggestions and accept skip Hunspell.
    if (m_encoder.hasError())
        return std::nullopt;
    return bytes.toStdString();
}

QString SpellChecker::decoded(const std::string& bytes)
{
    if (m_utf8)
        return QString::fromStdString(bytes);
    m_decoder.resetState();
    return m_decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::optional<bool> SpellChecker::knownAnswer(const QString& word) const
{
    const auto known = m_answers.constFind(word);
    if (known == m_answers.constEnd())
        return std::nullopt;
    return *known;
}

bool SpellChecker::isCorrect(const QString& word)
{
    const auto known = m_answers.constFind(word);
    if (known != m_answers.constEnd())
        return *known;
    // Only misses reach lookUp, and its answer is stored, so a word marked again and again costs
    // one Hunspell call.
    const bool correct = lookUp(word);
    m_answers.insert(word, correct);
    return correct;
}

// A word the dictionary's character set cannot hold is not the dictionary's to judge.
bool SpellChecker::lookUp(const QString& word)
{
    // Accepted words are answered without Hunspell, as is every word when the checker is closed.
    if (!m_hunspell || m_accepted.contains(word))
        return true;
    const std::optional<std::string> bytes = encoded(word);
    return !bytes || m_hunspell->spell(*bytes);
}

QStringList SpellChecker::suggestions(const QString& word, int most)
{
    QStringList found;
    const std::optional<std::string> bytes = encoded(word);
    // A closed checker or a word that cannot be encoded gives an empty list.
    if (!m_hunspell || !bytes)
        return found;
    for (const std::string& suggestion : m_hunspell->suggest(*bytes)) {
        // The loop stops at `most`, so with a `most` of 0 or less the list stays empty.
        if (found.size() >= most)
            break;
        found.append(decoded(suggestion));
    }
    return found;
}

void SpellChecker::accept(const QString& word)
{
    // Overwriting m_answers turns a word already cached as wrong into a correct one at once.
    m_accepted.insert(word);
    m_answers.insert(word, true);
    // Hunspell also knows it in its other forms of case ("Kelvana" at the start of a sentence).
    if (m_hunspell)
        if (const std::optional<std::string> bytes = encoded(word))
            m_hunspell->add(*bytes);
}
