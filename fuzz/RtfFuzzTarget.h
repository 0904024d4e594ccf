#pragma once

#include "rtf/Rtf.h"

#include <QTextCursor>
#include <QTextDocument>

// One run of everything that reads outside RTF: shared by the libFuzzer target and the replay test.
inline void fuzzRtfOnce(const QByteArray& input)
{
    QTextDocument doc;
    Rtf::read(input, doc);
    const QByteArray written = Rtf::write(doc);
    QTextDocument again;
    Rtf::read(written, again);
    (void)Rtf::plainText(input);
    QTextCursor cursor(&again);
    cursor.movePosition(QTextCursor::End);
    (void)Rtf::insertAtCursor(input, cursor);
}
