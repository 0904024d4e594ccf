#include "diary/DayTextEdit.h"

#include "common/MessageText.h"
#include "diary/DayEditor.h"
#include "rtf/Rtf.h"
#include "rtf/RtfPictures.h"
#include "spelling/Spelling.h"
#include "spelling/SpellingMarker.h"
#include "spelling/SpellingMenu.h"
#include "widgets/Dialogs.h"
#include "widgets/WaitCursor.h"

#include <QAbstractTextDocumentLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUuid>

namespace {

const QStringList& rtfMimeTypes()
{
    static const QStringList types{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                   QStringLiteral("text/richtext")};
    return types;
}

// Web addresses and file links as the rich-text control detects them: a scheme or "www."
// up to the next blank, without the punctuation that ends a sentence.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:(?:https?|ftp|file|mailto|news):|www\\.)\\S*[^\\s.,;:!?'\")\\]]"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Marks the links of the text in the way they are shown, over the marks of misspelt words (a
// document has room for one marker); the text itself and its undo history stay untouched.
class LinkMarker : public SpellingMarker
{
public:
    using SpellingMarker::SpellingMarker;

protected:
    void highlightBlock(const QString& text) override
    {
        SpellingMarker::highlightBlock(text);
        if (!text.contains(QLatin1Char(':')) && !text.contains(QStringLiteral("www."), Qt::CaseInsensitive))
            return;
        QTextCharFormat link;
        link.setForeground(QColor(Qt::blue));
        link.setFontUnderline(true);
        for (auto match = linkPattern().globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            setFormat(int(found.capturedStart()), int(found.capturedLength()), link);
        }
    }
};

// A document for pasted HTML that fetches nothing: no remote pictures or style sheets, no
// local files. Only pictures carried inside the HTML (data: addresses) are read.
class DetachedDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource || name.scheme() != QStringLiteral("data"))
            return {};
        const QByteArray address = name.toString(QUrl::FullyEncoded).toLatin1();
        const qsizetype comma = address.indexOf(',');
        if (comma < 0 || !address.left(comma).endsWith(";base64"))
            return {};
        // Decoded no larger than a picture of a day is kept: a few bytes may hold a huge picture.
        const QImage picture = RtfPictures::decodeAtMost(
            QByteArray::fromBase64(QByteArray::fromPercentEncoding(address.mid(comma + 1))),
            DayTextEdit::LargestPictureSide);
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
};

QImage keptPicture(const QImage& picture)
{
    if (picture.width() <= DayTextEdit::LargestPictureSide &&
        picture.height() <= DayTextEdit::LargestPictureSide)
        return picture;
    return picture.scaled(DayTextEdit::LargestPictureSide, DayTextEdit::LargestPictureSide,
                          Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A picture in the form it is stored: encoded once here, so that saving the day later writes
// the stored group as it is.
QTextImageFormat storedPictureFormat(QTextDocument& doc, const QImage& kept, QSizeF shown)
{
    const QString name = QStringLiteral("picture:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), kept);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    format.setProperty(Rtf::RawGroupProperty, RtfPictures::compactGroupOf(kept, shown));
    format.setProperty(Rtf::RawSizeProperty, shown);
    return format;
}

} // namespace

DayTextEdit::DayTextEdit(QWidget* parent) : QTextEdit(parent)
{
    viewport()->setMouseTracking(true);
    followDocument();
    // The spelling marks follow what comes into view.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DayTextEdit::markInView);
}

void DayTextEdit::followDocument()
{
    delete m_marker;
    auto* marker = new LinkMarker(document(), m_spelling);
    marker->setView([this] {
        return std::pair(cursorForPosition(QPoint(0, 0)).position(),
                         cursorForPosition(QPoint(viewport()->width(), viewport()->height())).position());
    });
    m_marker = marker;
}

void DayTextEdit::setSpelling(Spelling* spelling)
{
    m_spelling = spelling;
    followDocument();
}

// The usual menu, with the spelling entries on top when the click hit a misspelt word. It
// opens without blocking, like the menus of the window.
void DayTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint inDocument =
        event->pos() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    auto* menu = createStandardContextMenu(inDocument);
    menu->setObjectName(QStringLiteral("mnuDayText"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_spelling && !isReadOnly())
        addSpellingEntries(*menu, *this, event->pos(), *m_spelling);
    menu->popup(event->globalPos());
    event->accept();
}

void DayTextEdit::markInView()
{
    if (auto* marker = qobject_cast<SpellingMarker*>(m_marker.data()))
        marker->viewChanged();
}

void DayTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    markInView();
}

void DayTextEdit::insertPicture(const QImage& picture)
{
    if (picture.isNull())
        return;
    insertKeepingDayStorable(0, [&] { insertPictureAtCaret(picture); });
}

void DayTextEdit::insertPictureAtCaret(const QImage& picture)
{
    const WaitCursor wait;
    const QImage kept = keptPicture(picture);
    QSizeF shown = kept.size();
    const qreal room = viewport()->width() - 2 * document()->documentMargin() - 4;
    if (room > 16 && shown.width() > room)
        shown = shown.scaled(room, shown.height(), Qt::KeepAspectRatio);
    textCursor().insertImage(storedPictureFormat(*document(), kept, shown));
}

template <typename Insert> void DayTextEdit::insertKeepingDayStorable(qsizetype incomingBytes, Insert insert)
{
    const auto refuse = [this] {
        MessageDialog(FillPlaceholder(Message(QStringLiteral("PasteTooLarge")),
                                      QString::number(DayEditor::MaxShownBodyBytes / (1024 * 1024))),
                      QString(), QStringLiteral("w"));
    };
    // What comes in is seldom smaller as RTF than it came: too much of it is refused unread.
    if (incomingBytes > DayEditor::MaxShownBodyBytes) {
        refuse();
        return;
    }
    const WaitCursor wait;
    const int undoSteps = document()->availableUndoSteps();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    insert();
    cursor.endEditBlock();
    if (dayIsStorable())
        return;
    if (document()->availableUndoSteps() > undoSteps)
        document()->undo();
    refuse();
}

bool DayTextEdit::dayIsStorable() const
{
    return Rtf::write(*document()).size() <= DayEditor::MaxShownBodyBytes;
}

// Pictures that came larger than the day keeps them are stored anew at the kept size.
void DayTextEdit::shrinkPictures(int from, int to)
{
    QTextCursor cursor(document());
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() < from || fragment.position() >= to ||
                !fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (format.boolProperty(Rtf::RawOnlyProperty) || format.boolProperty(Rtf::PlaceholderProperty))
                continue;
            const QImage image = qvariant_cast<QImage>(
                document()->resource(QTextDocument::ImageResource, QUrl(format.name())));
            if (image.isNull() ||
                (image.width() <= LargestPictureSide && image.height() <= LargestPictureSide))
                continue;
            const QImage smaller = keptPicture(image);
            QSizeF shown(format.width(), format.height());
            if (shown.width() > smaller.width() || shown.height() > smaller.height())
                shown = shown.scaled(smaller.size(), Qt::KeepAspectRatio);
            const QTextImageFormat kept = storedPictureFormat(*document(), smaller, shown);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(kept);
        }
    }
}

bool DayTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    for (const QString& type : rtfMimeTypes())
        if (source->hasFormat(type))
            return true;
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void DayTextEdit::insertFromMimeData(const QMimeData* source)
{
    for (const QString& type : rtfMimeTypes()) {
        const QByteArray rtf = source->data(type);
        if (rtf.startsWith("{\\rtf")) {
            bool tablesAsText = false;
            insertKeepingDayStorable(rtf.size(), [&] { tablesAsText = insertRtf(rtf); });
            ensureCursorVisible();
            if (tablesAsText)
                tellTablesInsertedAsText();
            return;
        }
    }
    if (source->hasImage()) {
        insertPicture(qvariant_cast<QImage>(source->imageData()));
    } else if (source->hasHtml()) {
        const QString html = source->html();
        bool tablesAsText = false;
        insertKeepingDayStorable(html.size(), [&] { tablesAsText = insertHtml(html); });
        if (tablesAsText)
            tellTablesInsertedAsText();
    } else if (source->hasText()) {
        const QString text = source->text();
        insertKeepingDayStorable(text.size(), [&] { insertPlainText(text); });
    }
    ensureCursorVisible();
}

namespace {

// The cells the document's tables already hold count towards what the editor can lay out.
Rtf::TableLimits limitsForInsertingInto(const QTextDocument& document)
{
    qsizetype cells = 0;
    for (const QTextFrame* frame : document.rootFrame()->childFrames())
        if (const auto* table = qobject_cast<const QTextTable*>(frame))
            cells += qsizetype(table->rows()) * table->columns();
    Rtf::TableLimits limits = Rtf::ShownTableLimits;
    limits.cellsInAll = std::max<qsizetype>(1, limits.cellsInAll - cells);
    return limits;
}

} // namespace

void DayTextEdit::tellTablesInsertedAsText()
{
    MessageDialog(Message(QStringLiteral("PasteTableAsText")), QString(), QStringLiteral("i"));
}

// A table too large for the editor to lay out quickly comes in as text.
bool DayTextEdit::insertRtf(const QByteArray& rtf)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    bool tablesAsText = false;
    if (!Rtf::insertAtCursor(rtf, cursor, limitsForInsertingInto(*document()), tablesAsText))
        return false;
    // A copied piece of a line comes back as a piece of a line, not as a paragraph of its own.
    // (A table's text ends its paragraph; the plain text of a large one would build it whole.)
    if (!tablesAsText && cursor.atBlockStart() && !Rtf::plainText(rtf).endsWith(QLatin1Char('\n'))) {
        cursor.joinPreviousEditBlock();
        cursor.deletePreviousChar();
        cursor.endEditBlock();
    }
    shrinkPictures(start, cursor.position());
    setTextCursor(cursor);
    ensureCursorVisible();
    return tablesAsText;
}

// Through RTF, so that pasted HTML keeps what the diary can store of it, and nothing else.
bool DayTextEdit::insertHtml(const QString& html)
{
    DetachedDocument pasted;
    pasted.setDefaultFont(document()->defaultFont());
    pasted.setHtml(html);
    return insertRtf(Rtf::write(pasted));
}

// Copies carry RTF as well, with the pictures: pasted into the day again they stay pictures.
QMimeData* DayTextEdit::createMimeDataFromSelection() const
{
    QMimeData* mime = QTextEdit::createMimeDataFromSelection();
    QTextDocument selected;
    selected.setDefaultFont(document()->defaultFont());
    QTextCursor(&selected).insertFragment(textCursor().selection());
    for (QTextBlock block = selected.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QUrl name(format.toImageFormat().name());
                selected.addResource(QTextDocument::ImageResource, name,
                                     document()->resource(QTextDocument::ImageResource, name));
            }
        }
    mime->setData(QStringLiteral("text/rtf"), Rtf::write(selected));
    return mime;
}

QString DayTextEdit::linkAt(const QPoint& viewportPoint) const
{
    const QString stored = anchorAt(viewportPoint);
    if (!stored.isEmpty())
        return stored;
    const QPointF inDocument =
        viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    if (position < 0)
        return {};
    const QTextBlock block = document()->findBlock(position);
    const int inBlock = position - block.position();
    for (auto match = linkPattern().globalMatch(block.text()); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (inBlock >= found.capturedStart() && inBlock < found.capturedEnd())
            return found.captured();
    }
    return {};
}

// Where a picture is drawn, in document coordinates; empty when no picture is at position.
QRectF DayTextEdit::pictureRect(int position) const
{
    if (position < 0)
        return {};
    QTextCursor picture(document());
    picture.setPosition(position);
    picture.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = picture.charFormat();
    if (!format.isImageFormat() || picture.selectionStart() != position)
        return {};
    const QTextBlock block = document()->findBlock(position);
    const int inBlock = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QTextImageFormat image = format.toImageFormat();
    const QPointF blockTop = document()->documentLayout()->blockBoundingRect(block).topLeft();
    // A picture stands on the baseline of its line.
    const QPointF topLeft(line.cursorToX(inBlock), line.y() + line.ascent() - image.height());
    return {blockTop + topLeft, QSizeF(image.width(), image.height())};
}

int DayTextEdit::pictureCornerAt(const QPoint& viewportPoint) const
{
    constexpr qreal Grip = 8;
    const QPointF inDocument =
        viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
    for (int position : {hit - 1, hit}) {
        const QRectF shown = pictureRect(position);
        if (!shown.isEmpty() && std::abs(shown.right() - inDocument.x()) <= Grip &&
            std::abs(shown.bottom() - inDocument.y()) <= Grip)
            return position;
    }
    return -1;
}

void DayTextEdit::resizePicture(const QPoint& viewportPoint)
{
    const QRectF shown = pictureRect(m_resizedPicture);
    if (shown.isEmpty())
        return;
    const qreal right = viewportPoint.x() + horizontalScrollBar()->value();
    const qreal width = qMax<qreal>(8, right - shown.left());
    QTextCursor picture(document());
    picture.setPosition(m_resizedPicture);
    picture.setPosition(m_resizedPicture + 1, QTextCursor::KeepAnchor);
    QTextImageFormat format = picture.charFormat().toImageFormat();
    format.setHeight(shown.height() * width / shown.width());
    format.setWidth(width);
    picture.setCharFormat(format);
}

void DayTextEdit::mousePressEvent(QMouseEvent* event)
{
    m_pressedLink.clear();
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        m_resizedPicture = pictureCornerAt(event->position().toPoint());
        if (m_resizedPicture >= 0) {
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton)
        m_pressedLink = linkAt(event->position().toPoint());
    QTextEdit::mousePressEvent(event);
}

void DayTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_resizedPicture >= 0) {
        resizePicture(at);
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        if (pictureCornerAt(at) >= 0)
            viewport()->setCursor(Qt::SizeFDiagCursor);
        else if (!linkAt(at).isEmpty())
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->setCursor(Qt::IBeamCursor);
    }
    QTextEdit::mouseMoveEvent(event);
}

void DayTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizedPicture >= 0) {
        resizePicture(event->position().toPoint());
        m_resizedPicture = -1;
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
    const QString link = m_pressedLink;
    m_pressedLink.clear();
    if (event->button() == Qt::LeftButton && !link.isEmpty() && !textCursor().hasSelection() &&
        linkAt(event->position().toPoint()) == link)
        emit linkClicked(link);
}
