/*
 * Reads RTF into a document on a thread started at construction. The document moves to the
 * application's thread before take returns it, and the destructor waits for the reading.
 */
#include "diary/BodyPreread.h"

#include "rtf/Rtf.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QThread>

namespace {

std::unique_ptr<QTextDocument> readDocument(const QByteArray& rtf, const QFont& defaultFont,
                                            const QTextOption& textOption, QThread* guiThread)
{
    auto document = BodyPreread::newDocument(defaultFont, textOption);
    Rtf::read(rtf, *document);
    // Only the thread a document lives in can give it away; its lists and tables go with it.
    document->moveToThread(guiThread);
    return document;
}

} // namespace

// m_rtf is declared before m_document, so it is set before the reading starts; the application
// object must already exist.
BodyPreread::BodyPreread(const QByteArray& rtf, const QFont& defaultFont, const QTextOption& textOption)
    : m_rtf(rtf), m_document(std::async(std::launch::async, readDocument, m_rtf, defaultFont, textOption,
                                        QCoreApplication::instance()->thread()))
{
}

std::unique_ptr<QTextDocument> BodyPreread::newDocument(const QFont& defaultFont,
                                                        const QTextOption& textOption)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(defaultFont);
    document->setDefaultTextOption(textOption);
    return document;
}

BodyPreread::~BodyPreread()
{
    if (m_document.valid())
        m_document.wait();
}

std::unique_ptr<QTextDocument> BodyPreread::take()
{
    // Call at most once: get() leaves the future invalid, which the destructor checks.
    return m_document.get();
}
