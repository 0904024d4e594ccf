#pragma once

#include <QString>

// The dictionary the user chose in the editor options (Preferences::spellingDictionary):
// empty follows the interface language, "off" checks nothing, anything else names a dictionary.
namespace SpellingChoice {

inline const QString FollowLanguage;
inline const QString Off = QStringLiteral("off");

} // namespace SpellingChoice
