#pragma once

#include <QByteArray>
#include <QString>

// Stored text (database columns, diary.ini, language scripts, help outlines) is
// single-byte Windows-1252. Every conversion between those bytes and QString goes
// through here, so that all 256 byte values read back and are written back unchanged.
namespace Cp1252 {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// True when every character of text has a Windows-1252 byte, so encode() loses nothing.
bool canEncode(const QString& text);

// Decoding and encoding in another code page by its Windows number (RTF \ansicpg, \fcharset).
// Unknown code pages fall back to Windows-1252.
QString decode(const QByteArray& bytes, int codePage);
QByteArray encode(const QString& text, int codePage);

} // namespace Cp1252
