#pragma once

#include <QString>

// T_USERS.NAME and QUESTION hold Windows-1252 text. A character without a Windows-1252
// byte would be changed on the way into the database, and two different names could
// then meet in the same stored name. So such characters are refused where they are
// typed, and nothing reaches a statement that the column cannot hold as it is.
namespace StorableText {

bool isStorable(const QString& text);
// The text without the characters that cannot be stored.
QString storablePart(const QString& text);

} // namespace StorableText
