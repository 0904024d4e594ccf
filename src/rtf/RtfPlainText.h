#pragma once

#include "rtf/Rtf.h"

#include <QByteArrayView>
#include <QString>

// Whether the fast plain-text path gives the same text as the document: tables are left to the
// document, whose cell and row separators it must match.
bool plainTextNeedsDocument(QByteArrayView rtf);

// The plain text of `rtf` read in one pass over its bytes, the same text the parser gives, for
// what the program and common word processors write: text, formatting, paragraphs, hidden text,
// \u escapes, pictures, links, the font and colour tables, all in Windows-1252. Returns false,
// with `text` undefined, for anything else (tables, objects, other code pages, \bin data, a
// truncated document), which is left to the parser.
bool scanPlainText(QByteArrayView rtf, QString& text, Rtf::Letters letters = Rtf::Letters::AsWritten);
