#pragma once

#include "rtf/Rtf.h"
#include "rtf/RtfReader.h"

// Collects only the text the parser reports, the way QTextDocument::toPlainText() shows it.
class RtfPlainTextSink final : public RtfSink
{
public:
    QString result() const { return m_text; }
    void reserve(qsizetype characters) { m_text.reserve(characters); }

    void text(const QString& text, const RtfCharState& chars) override;
    void paragraphStart() override { m_text += u'\n'; }
    void paragraphEnd(const RtfParaState&, const RtfCharState&) override {}
    void picture(const RtfReadPicture&, const RtfCharState&) override
    {
        m_text += QChar::ObjectReplacementCharacter;
    }
    void finish(const RtfParaState&, const RtfCharState&, bool) override {}

private:
    QString m_text;
};

// Whether the fast plain-text path gives the same text as the document: tables are left to the
// document, whose cell and row separators it must match.
bool plainTextNeedsDocument(QByteArrayView rtf);

// The plain text of `rtf` read in one pass over its bytes, the same text the parser gives, for
// what the program and common word processors write: text, formatting, paragraphs, hidden text,
// \u escapes, pictures, links, the font and colour tables, all in Windows-1252. Returns false,
// with `text` undefined, for anything else (tables, objects, other code pages, \bin data, a
// truncated document), which is left to the parser.
bool scanPlainText(QByteArrayView rtf, QString& text, Rtf::Letters letters = Rtf::Letters::AsWritten);
