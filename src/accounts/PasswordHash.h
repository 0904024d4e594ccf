#pragma once

#include <QByteArray>
#include <QString>

// StoredPassword, the value of T_USERS.PW, in its two forms:
//  - hash form: libsodium's Argon2id string ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"),
//    written for every password this program sets;
//  - legacy form: the Scramble of the password, found in databases written by older
//    installations; an empty (or NULL) value stands for the empty password.
// A legacy value holds only base64 characters and "=", so it never starts with "$".
//
// Passwords are used as the exact bytes typed. The hash form hashes the UTF-8 bytes, so
// any character the user can type is kept. Older installations scrambled the
// Windows-1252 bytes, so legacy values are compared with those; a password holding a
// character Windows-1252 has no byte for can never match a legacy value.
namespace PasswordHash {

// The hash form of a password (Argon2id, interactive limits, fresh random salt).
QString hashForm(const QString& password);

bool isHashForm(const QByteArray& stored);

// True when the typed password matches the stored value in either form.
bool matches(const QString& typed, const QByteArray& stored);

} // namespace PasswordHash
