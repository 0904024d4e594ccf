#pragma once

#include <QString>

class IniFile;

// The dictionary the user chose in the editor options, kept in diary.ini under
// "Spelling" / "Dictionary": empty (or missing, as older installations write it) follows the
// interface language, "off" checks nothing, anything else names a dictionary.
namespace SpellingChoice {

inline const QString FollowLanguage;
inline const QString Off = QStringLiteral("off");

QString read(const IniFile& ini);
// Written at the moment of the choice. A failed write raises AppError "Unable to write to %s".
void write(IniFile& ini, const QString& choice);

} // namespace SpellingChoice
