#include "diary/DayEditor.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/AppError.h"
#include "common/Cp1252.h"
#include "common/DaySerial.h"
#include "common/Language.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"
#include "diary/AttributesPanel.h"
#include "diary/DayPicturePanel.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/DraftFile.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"
#include "storage/Statements.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/Seam.h"
#include "widgets/WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QTimer>

#include <utility>

// While the editor fills its own controls, their change notifications are not the user's.
class DayEditor::Loading
{
public:
    explicit Loading(DayEditor& editor) : m_editor(editor) { ++m_editor.m_loading; }
    ~Loading() { --m_editor.m_loading; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    DayEditor& m_editor;
};

// A load that ends without a stored body, or with an error, leaves an empty body in the
// default font: never the text of the day before under the new date.
class DayEditor::EmptyBodyUnlessShown
{
public:
    EmptyBodyUnlessShown(DayEditor& editor, const std::unique_ptr<QTextDocument>& storedBody)
        : m_editor(editor), m_storedBody(storedBody)
    {
    }
    ~EmptyBodyUnlessShown()
    {
        if (!m_storedBody)
            m_editor.resetBody();
    }
    EmptyBodyUnlessShown(const EmptyBodyUnlessShown&) = delete;
    EmptyBodyUnlessShown& operator=(const EmptyBodyUnlessShown&) = delete;

private:
    DayEditor& m_editor;
    const std::unique_ptr<QTextDocument>& m_storedBody;
};

DayEditor::DayEditor(DiaryDatabase& database, const Session& session, const QString& dataFolder,
                     const Controls& controls, QObject* parent)
    : QObject(parent), m_database(database), m_session(session), m_dataFolder(dataFolder),
      m_controls(controls), m_defaultFont(QStringLiteral("Arial"), 10)
{
    // The text control's own signal: it follows the document that each load puts in. It also
    // reports what only changes how the text is shown (the link marker's formats, applied
    // after a load has ended): only a change of the document itself, which sets its
    // modified flag, is the user's.
    connect(m_controls.body, &QTextEdit::textChanged, this, [this] {
        if (m_controls.body->document()->isModified())
            noticeChange();
    });
    connect(m_controls.title, &QPlainTextEdit::textChanged, this, [this] { noticeChange(); });
    connect(m_controls.ratings, &AttributesPanel::picked, this, [this] { setUnsaved(true); });
    m_controls.body->installEventFilter(this);
    m_controls.body->viewport()->installEventFilter(this);
    m_controls.title->viewport()->installEventFilter(this);
    // Each change starts the wait anew: the draft is written once the typing pauses.
    m_draftTimer = new QTimer(this);
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(DraftDelayMs);
    connect(m_draftTimer, &QTimer::timeout, this, guarded(this, &DayEditor::keepDraftNow));
    setUnsaved(false);
}

void DayEditor::setUnsaved(bool unsaved)
{
    m_state.unsaved = unsaved;
    // Saved or let go: a later change of how the text is shown (the marks of a new login's
    // dictionary) must not bring back changes the user dropped.
    if (!unsaved)
        m_controls.body->document()->setModified(false);
    m_controls.save->setEnabled(unsaved);
    if (unsaved)
        m_draftTimer->start();
    else
        m_draftTimer->stop();
    // Whoever starts writing on a day with an unreadable body may write a new one.
    if (unsaved)
        m_controls.body->setReadOnly(false);
}

void DayEditor::noticeChange()
{
    if (m_loading == 0)
        setUnsaved(true);
}

namespace {

// A file dragged from the file manager, not text dragged within or between text fields.
bool isFileDrag(const QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    const QMimeData* data = static_cast<const QDropEvent*>(event)->mimeData();
    return data && data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile();
}

} // namespace

bool DayEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The text controls would take a dropped file themselves and insert its address.
    if (isFileDrag(event)) {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            runAction([this, drop] { dropFiles(drop->mimeData()->urls()); });
        return true;
    }
    if (watched == m_controls.body && event->type() == QEvent::KeyPress && m_controls.body->isReadOnly() &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        m_controls.body->setReadOnly(false); // the key goes on into the text
    // A press changes nothing by itself: clicking into the title or the text to read or to
    // place the caret leaves a stored day saved. It only reports what the body's own flag
    // knows, and never drops a title or rating change.
    if (event->type() == QEvent::MouseButtonPress && watched == m_controls.body->viewport()) {
        emit bodyPressed();
        if (m_controls.body->document()->isModified())
            setUnsaved(true);
    }
    return QObject::eventFilter(watched, event);
}

void DayEditor::setWeekDayNames(std::function<QStringList()> source)
{
    m_weekDayNames = std::move(source);
}

void DayEditor::setDefaultFont(const QFont& font, const QColor& color)
{
    m_defaultFont = font;
    m_defaultColor = color;
}

QString DayEditor::defaultTitle(const QDate& day) const
{
    const QStringList names = m_weekDayNames ? m_weekDayNames() : Language::active().weekDayNames();
    const QString weekDay = names.value(day.dayOfWeek() % 7); // Qt counts Sunday as 7
    return weekDay + QStringLiteral(", ") + ShortDate(day);
}

QString DayEditor::firstLine(const QString& title)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    return title.section(lineBreak, 0, 0);
}

qint32 DayEditor::shownDayColor(qint64 storedColor)
{
    return storedColor > 0 ? qint32(storedColor) : ColorValue::WindowBackground;
}

void DayEditor::offerToSave()
{
    // daySerial and entryId still name the day shown
    if (!m_state.unsaved)
        return;
    if (MessageDialog(Message(QStringLiteral("DataNotSaved")), QString(), QStringLiteral("c")))
        SaveDay(); // a stored day needs no draft
    else
        dropDraft(); // the user let the changes go
}

void DayEditor::LoadDay()
{
    offerToSave();
    const Loading loading(*this);
    resetEditor();
    const QDate day = m_controls.calendarBar->calendar()->Date();
    m_state.daySerial = DaySerial::fromDate(day);
    // The body is replaced once, by the stored one or an empty one: an empty document shown
    // in between would make the editor lay out the stored text twice (its scroll bar comes and goes).
    std::unique_ptr<QTextDocument> storedBody;
    QString notice;
    {
        const EmptyBodyUnlessShown emptyOnError(*this, storedBody);
        RowSet row = m_database.fetchRows(Statements::entryOfDay(m_state.daySerial, m_session.userId()));
        if (!row.atEnd())
            storedBody = showStoredEntry(row, notice);
    }
    if (storedBody)
        installBody(std::move(storedBody));
    if (m_controls.title->toPlainText().isEmpty())
        m_controls.title->setPlainText(defaultTitle(day));
    m_controls.body->document()->setModified(false);
    setUnsaved(false);
    m_controls.body->setReadOnly(!m_state.unreadableContent.isEmpty());
    m_controls.picture->LoadDayPicture(day);
    if (!notice.isEmpty())
        MessageDialog(notice, QString(), QStringLiteral("w"));
}

// A day not yet stored shows the default title in the language in use; a day being written
// keeps what the user typed.
void DayEditor::retitleUnstoredDay()
{
    if (m_state.entryId != 0 || m_state.unsaved || m_state.daySerial == 0)
        return;
    const Loading loading(*this);
    m_controls.title->setPlainText(defaultTitle(DaySerial::toDate(m_state.daySerial)));
}

void DayEditor::resetEditor()
{
    m_controls.title->clear();
    m_state.entryId = 0;
    m_state.unreadableContent.clear();
    m_controls.ratings->reset();
    m_state.dayColor = ColorValue::WindowBackground;
    paintBody(m_baseColor);
    emit bodyReset(m_defaultFont); // the font boxes show the default font until the body says more
}

void DayEditor::resetBody()
{
    installBody(newBodyDocument());
    QTextCharFormat format;
    format.setFont(m_defaultFont);
    format.setForeground(m_defaultColor);
    m_controls.body->setCurrentCharFormat(format);
    emit bodyReset(m_defaultFont);
}

// Every load gets a document of its own: Qt lays out a newly set document a page at a time
// while the day is already shown, where a document filled in place is laid out whole first
// (for a 200 KB day several times as long as reading it).
void DayEditor::installBody(std::unique_ptr<QTextDocument> document)
{
    // The control deletes the document it made itself; those set here are deleted here.
    QTextDocument* old = m_controls.body->document();
    const bool setHere = old->parent() == m_controls.body;
    document->setParent(m_controls.body);
    // The control makes the document's layout before it gives it its width: with no page size
    // yet that first layout is skipped, instead of laying out the top of the text unwrapped.
    document->setPageSize(QSizeF(0, 0));
    m_controls.body->setDocument(document.release());
    if (setHere)
        delete old;
    emit bodyInstalled();
}

// An empty body in the default font. The control's text option goes in before the text:
// set afterwards by the control, it costs a relayout.
std::unique_ptr<QTextDocument> DayEditor::newBodyDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(m_defaultFont);
    document->setDefaultTextOption(m_controls.body->document()->defaultTextOption());
    return document;
}

namespace {

// Qt lays out a paragraph in time that grows with the square of its length, and of the
// length of its longest word: a pasted line of a million letters took minutes. Paragraphs
// longer than this are shown in pieces, which the writer joins again (Rtf::ContinuesParagraph).
constexpr int LongestWholeParagraph = 20000;
constexpr int PieceLength = 2000;

// Where the piece that starts at `start` ends: after the last blank of its stretch, or
// anywhere in a word that is longer than the stretch.
int pieceEnd(const QString& text, int start)
{
    const int limit = start + PieceLength;
    for (int at = limit; at > start + PieceLength / 2; --at)
        if (text.at(at - 1).isSpace())
            return at;
    return limit;
}

void splitLongParagraph(QTextDocument& document, const QTextBlock& block)
{
    const QString text = block.text();
    QList<int> cuts;
    for (int start = 0; text.size() - start > PieceLength; start = cuts.last())
        cuts.append(pieceEnd(text, start));
    QTextCursor cursor(&document);
    // In one edit block the cursor does not lay out the whole paragraph at every move.
    cursor.beginEditBlock();
    // From the end, so that the positions still to cut stay where they were.
    for (auto cut = cuts.crbegin(); cut != cuts.crend(); ++cut) {
        cursor.setPosition(block.position() + *cut);
        cursor.insertBlock(block.blockFormat(), cursor.charFormat());
        cursor.block().setUserState(Rtf::ContinuesParagraph);
    }
    cursor.endEditBlock();
}

void splitLongParagraphs(QTextDocument& document)
{
    QList<QTextBlock> longBlocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.length() > LongestWholeParagraph && !block.textList() && !QTextCursor(block).currentTable())
            longBlocks.append(block);
    if (longBlocks.isEmpty())
        return;
    // The pieces are how the text is shown, not a change the user could undo.
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    for (const QTextBlock& block : longBlocks)
        splitLongParagraph(document, block);
    document.setUndoRedoEnabled(undoable);
}

} // namespace

std::unique_ptr<QTextDocument> DayEditor::readBody(const QByteArray& rtf, bool& tablesAsText) const
{
    auto document = newBodyDocument();
    tablesAsText = Rtf::read(rtf, *document, Rtf::ShownTableLimits);
    splitLongParagraphs(*document);
    return document;
}

bool DayEditor::showBody(const QByteArray& rtf)
{
    bool tablesAsText = false;
    installBody(readBody(rtf, tablesAsText));
    return tablesAsText;
}

std::unique_ptr<QTextDocument> DayEditor::showStoredEntry(const RowSet& row, QString& notice)
{
    m_state.entryId = row.textOf(QStringLiteral("id")).toLongLong();
    m_controls.title->setPlainText(row.textOf(QStringLiteral("title")));
    std::unique_ptr<QTextDocument> body = readStoredBody(row.bytesOf(QStringLiteral("content")), notice);
    m_controls.ratings->setIndex(AttributesPanel::Mood, row.textOf(QStringLiteral("mood")).toInt());
    m_controls.ratings->setIndex(AttributesPanel::Weather, row.textOf(QStringLiteral("weather")).toInt());
    m_controls.ratings->setIndex(AttributesPanel::Health, row.textOf(QStringLiteral("health")).toInt());
    m_state.dayColor = shownDayColor(row.textOf(QStringLiteral("daycolor")).toLongLong());
    paintBody(m_state.dayColor > 0 ? m_state.dayColor : m_baseColor);
    return body;
}

// A body that cannot be shown is kept as stored: the day shows an empty, read-only body
// instead of failing to load, and nothing is saved over it unless the user writes. A body
// with a table too large to lay out is shown as text, read-only, and kept the same way.
std::unique_ptr<QTextDocument> DayEditor::readStoredBody(const QByteArray& content, QString& notice)
{
    QByteArray rtf;
    try {
        rtf = Scrambler::unscramble(content);
    } catch (const AppError& error) {
        m_state.unreadableContent = content;
        notice = FillPlaceholder(Message(QStringLiteral("BodyUnreadable")), error.message());
        return nullptr;
    }
    if (rtf.size() > MaxShownBodyBytes) {
        m_state.unreadableContent = content;
        notice = Message(QStringLiteral("BodyTooLarge"));
        return nullptr;
    }
    if (rtf.isEmpty())
        return nullptr;
    bool tablesAsText = false;
    std::unique_ptr<QTextDocument> body = readBody(rtf, tablesAsText);
    if (tablesAsText) {
        m_state.unreadableContent = content;
        notice = Message(QStringLiteral("BodyTableAsText"));
    }
    return body;
}

// Writes the stored bytes of the unreadable body beside the diary before they are replaced;
// returns the file's path.
QString DayEditor::keepUnreadableContent()
{
    const QString stem = m_dataFolder + QStringLiteral("Unreadable day ") +
                         DaySerial::toDate(m_state.daySerial).toString(Qt::ISODate);
    QString path = stem + QStringLiteral(".txt");
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = stem + QStringLiteral(" (") + QString::number(copy) + QStringLiteral(").txt");
    writeWholeFileOrFail(path, m_state.unreadableContent);
    return path;
}

void DayEditor::setBaseColor(qint32 color)
{
    m_baseColor = color;
    if (m_state.dayColor <= 0 && !m_state.dayColorChanged)
        paintBody(color);
}

void DayEditor::setDayColor(qint32 color)
{
    m_state.dayColor = color;
    paintBody(color);
}

void DayEditor::paintBody(qint32 color)
{
    QPalette palette = m_controls.body->palette();
    palette.setColor(QPalette::Base, ColorValue::toColor(color));
    m_controls.body->setPalette(palette);
}

void DayEditor::SaveDay()
{
    if (!m_state.unreadableContent.isEmpty()) {
        if (!m_state.unsaved)
            return; // nothing was written: the stored body stays as it is
        const QString recoveryFile = keepUnreadableContent();
        m_state.unreadableContent.clear();
        MessageDialog(FillPlaceholder(Message(QStringLiteral("BodyKept")), recoveryFile), QString(),
                      QStringLiteral("i"));
    }
    storeRow(Rtf::write(*m_controls.body->document()));
}

void DayEditor::storeRow(const QByteArray& rtf)
{
    // Another copy of the program may have stored the day since it was loaded: its row is
    // updated rather than hidden behind a second one.
    if (m_state.entryId == 0)
        m_state.entryId = lastEntryOfDay();
    const bool newRow = m_state.entryId == 0;
    std::vector<BoundValue> values;
    if (newRow)
        values.push_back(BoundValue::integer(m_state.daySerial));
    // The scrambled form is base64, plain ASCII: its bytes are already the stored text.
    values.insert(values.end(),
                  {BoundValue::text(firstLine(m_controls.title->toPlainText())),
                   BoundValue::storedText(Scrambler::scramble(rtf)), BoundValue::integer(m_session.userId()),
                   BoundValue::integer(m_controls.ratings->index(AttributesPanel::Mood)),
                   BoundValue::integer(m_controls.ratings->index(AttributesPanel::Weather)),
                   BoundValue::integer(m_controls.ratings->index(AttributesPanel::Health)),
                   BoundValue::integer(m_state.dayColor)});
    m_database.runWithValues(
        newRow ? Statements::insertDiaryEntry() : Statements::updateDiaryEntry(m_state.entryId), values);
    // A later save of the same editor (the window only hid in the tray) updates this row
    // instead of adding a second one for the day.
    if (newRow)
        m_state.entryId = lastEntryOfDay();
    m_controls.body->document()->setModified(false);
    setUnsaved(false);
    dropDraft();
    if (m_state.dayColorChanged) {
        m_state.dayColorChanged = false;
        m_controls.calendarBar->MarkMonth();
    }
}

qint64 DayEditor::lastEntryOfDay()
{
    RowSet rows = m_database.fetchRows(Statements::entryOfDay(m_state.daySerial, m_session.userId()));
    qint64 id = 0;
    for (; !rows.atEnd(); rows.moveNext())
        id = qMax(id, rows.textOf(QStringLiteral("id")).toLongLong());
    return id;
}

void DayEditor::btnSaveClick()
{
    if (!m_state.unreadableContent.isEmpty() && !m_state.unsaved)
        return;
    const WaitCursor wait;
    SaveDay();
    LoadDay();
    emit monthListNeeded();
    m_controls.calendarBar->MarkMonth();
}

void DayEditor::btnDeleteClick()
{
    if (!MessageDialog(Message(QStringLiteral("RUSure")), QString(), QStringLiteral("c")))
        return;
    {
        const Loading loading(*this);
        resetBody();
        m_controls.title->clear();
    }
    m_database.runStatement(Statements::deleteDiaryEntry(m_state.entryId));
    // A favourite must not outlive its entry: a later entry may be given the same key.
    m_database.runStatement(Statements::deleteBookmark(m_state.entryId));
    m_state.entryId = 0;
    dropDraft();
    m_controls.calendarBar->MarkMonth();
    emit favouritesChanged();
}

DraftFile DayEditor::draftFile() const
{
    return DraftFile(m_dataFolder, m_session.userId());
}

DayDraft DayEditor::currentDraft() const
{
    DayDraft draft;
    draft.daySerial = m_state.daySerial;
    draft.title = m_controls.title->toPlainText();
    draft.mood = m_controls.ratings->index(AttributesPanel::Mood);
    draft.weather = m_controls.ratings->index(AttributesPanel::Weather);
    draft.health = m_controls.ratings->index(AttributesPanel::Health);
    draft.dayColor = m_state.dayColor;
    draft.body = Rtf::write(*m_controls.body->document());
    return draft;
}

void DayEditor::keepDraftNow()
{
    m_draftTimer->stop();
    if (!m_state.unsaved || !m_session.hasUser())
        return;
    if (draftFile().write(currentDraft()) || m_draftFailureTold)
        return;
    // Told once: the changes themselves are still there to be saved.
    m_draftFailureTold = true;
    MessageDialog(FillPlaceholder(Message(QStringLiteral("DraftNotKept")), draftFile().path()), QString(),
                  QStringLiteral("w"));
}

void DayEditor::dropDraft()
{
    m_draftTimer->stop();
    if (m_session.hasUser())
        draftFile().remove();
}

void DayEditor::offerDraft()
{
    const std::optional<DayDraft> draft = draftFile().read();
    if (!draft)
        return; // none, or damaged: the diary is all there is
    const QString question = FillPlaceholder(Message(QStringLiteral("RestoreDraft")),
                                             ShortDate(DaySerial::toDate(draft->daySerial)));
    if (MessageDialog(question, QString(), QStringLiteral("c")))
        showDraft(*draft);
    else
        dropDraft();
}

// The draft's day is loaded as stored (its row, picture and marks), then the draft's content
// takes the place of the stored one as unsaved changes: a save updates the day's row.
void DayEditor::showDraft(const DayDraft& draft)
{
    const QDate day = DaySerial::toDate(draft.daySerial);
    TNewCal* calendar = m_controls.calendarBar->calendar();
    if (calendar->Date() != day) {
        const QSignalBlocker noSecondLoad(calendar);
        calendar->SetDate(day);
    }
    LoadDay();
    {
        const Loading loading(*this);
        m_controls.title->setPlainText(draft.title);
        showBody(draft.body);
        m_controls.ratings->setIndex(AttributesPanel::Mood, draft.mood);
        m_controls.ratings->setIndex(AttributesPanel::Weather, draft.weather);
        m_controls.ratings->setIndex(AttributesPanel::Health, draft.health);
        if (draft.dayColor != m_state.dayColor) {
            m_state.dayColorChanged = true;
            m_state.dayColor = draft.dayColor;
        }
        paintBody(m_state.dayColor > 0 ? m_state.dayColor : m_baseColor);
    }
    m_controls.body->document()->setModified(true);
    setUnsaved(true);
    m_controls.calendarBar->MarkMonth();
    emit monthListNeeded();
}

void DayEditor::btnColorClick()
{
    QColorDialog dialog(ColorValue::toColor(m_state.dayColor), m_controls.body);
    dialog.setObjectName(QStringLiteral("dlgColor"));
    // Tests answer the chooser on the live widget, which a native chooser does not offer.
    dialog.setOption(QColorDialog::DontUseNativeDialog, Seam::testMode());
    if (Seam::exec(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    setDayColor(ColorValue::fromColor(dialog.selectedColor()));
    m_controls.body->document()->setModified(true);
    setUnsaved(true);
    m_state.dayColorChanged = true;
}

void DayEditor::replaceBodyWithText(const QString& text)
{
    const Loading loading(*this);
    auto document = newBodyDocument();
    document->setPlainText(text);
    installBody(std::move(document));
    m_controls.body->document()->setModified(true);
}

void DayEditor::replaceBodyWithRtf(const QByteArray& rtf)
{
    bool tablesAsText = false;
    {
        const Loading loading(*this);
        tablesAsText = showBody(rtf);
        m_controls.body->document()->setModified(true);
    }
    if (tablesAsText)
        MessageDialog(Message(QStringLiteral("PasteTableAsText")), QString(), QStringLiteral("i"));
}

void DayEditor::dropFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    loadDroppedFile(urls.first().toLocalFile()); // only the first file of a drop counts
}

void DayEditor::loadDroppedFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (extension != QStringLiteral("TXT") && extension != QStringLiteral("RTF"))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(FillPlaceholder(Message(QStringLiteral("CannotOpenFile")), path) + QLatin1Char(' ') +
                       file.errorString());
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("{\\rtf")) {
        replaceBodyWithRtf(bytes);
        return;
    }
    // Text files of this desktop are mostly UTF-8; older ones Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp1252::decode(bytes);
    replaceBodyWithText(text);
}
