/*
 * Builds one QString from parser callbacks. Each paragraph start adds a newline and each picture
 * adds U+FFFC, while text passes through text(). Paragraph ends and finish add nothing, and
 * result() returns the accumulated text.
 */
#pragma once

#include "rtf/RtfReader.h"

#include <QString>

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
