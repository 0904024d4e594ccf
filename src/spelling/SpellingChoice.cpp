/*
 * Reads and writes the spelling choice under Spelling/Dictionary in an IniFile; when the key is
 * missing, the choice follows the language.
 */
#include "spelling/SpellingChoice.h"

#include "common/IniFile.h"

namespace SpellingChoice {

QString read(const IniFile& ini)
{
    return ini.readString(QStringLiteral("Spelling"), QStringLiteral("Dictionary"), FollowLanguage).trimmed();
}

void write(IniFile& ini, const QString& choice)
{
    ini.writeString(QStringLiteral("Spelling"), QStringLiteral("Dictionary"), choice);
}

} // namespace SpellingChoice
