#pragma once

#include <QByteArray>
#include <QFont>
#include <QTextOption>

#include <future>
#include <memory>

class QTextDocument;

// A body read on another core. The Save command knows the RTF it is about to store: the
// reload's document is built from it while the row is being written.
//
// The document is made in the reading thread and handed to the GUI thread before it is taken;
// one that is never taken is deleted here. Destruction waits for the reading to end.
class BodyPreread
{
public:
    BodyPreread(const QByteArray& rtf, const QFont& defaultFont, const QTextOption& textOption);
    ~BodyPreread();
    BodyPreread(const BodyPreread&) = delete;
    BodyPreread& operator=(const BodyPreread&) = delete;

    // An empty body: the editor's default font, and its text option taken over before the text
    // goes in (set afterwards by the control, it costs a relayout).
    static std::unique_ptr<QTextDocument> newDocument(const QFont& defaultFont,
                                                      const QTextOption& textOption);

    // The RTF being read: the reload takes the document only when the stored body equals it.
    const QByteArray& rtf() const { return m_rtf; }
    // Waits for the reading; what it threw is thrown here.
    std::unique_ptr<QTextDocument> take();

private:
    QByteArray m_rtf;
    std::future<std::unique_ptr<QTextDocument>> m_document;
};
