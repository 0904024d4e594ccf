/*
 * Keeps one account's added words in memory and in a UTF-8 file named after the account's number.
 * The constructor loads the file, add rewrites the whole file before it changes the list in
 * memory, and removeOf deletes the file.
 */
#include "spelling/PersonalWords.h"

#include "common/WholeFile.h"

#include <QDir>
#include <QFile>

PersonalWords::PersonalWords(const QString& dataFolder, qint64 userId)
    : m_path(QDir(dataFolder).filePath(fileName(userId)))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Splitting on '\n' leaves carriage returns and spaces in place, and trimming removes them.
    // Blank lines and repeats are dropped, so "a\r\nb\n\na\n" gives [a, b].
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const QString word = QString::fromUtf8(line).trimmed();
            !word.isEmpty() && !m_words.contains(word))
            m_words.append(word);
}

QString PersonalWords::fileName(qint64 userId)
{
    return QStringLiteral("words-%1.txt").arg(userId);
}

bool PersonalWords::removeOf(const QString& dataFolder, qint64 userId)
{
    QFile file(QDir(dataFolder).filePath(fileName(userId)));
    // A file that is already gone counts as removed.
    return !file.exists() || file.remove();
}

void PersonalWords::add(const QString& word)
{
    // A list made by the default constructor has no path, so words added to it are neither written
    // nor kept.
    if (word.isEmpty() || contains(word) || m_path.isEmpty())
        return;
    // The change is made on a copy, and m_words takes it only after writeWholeFileOrFail has
    // returned.
    QStringList words = m_words;
    words.append(word);
    writeWholeFileOrFail(m_path, (words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    m_words = words;
}
