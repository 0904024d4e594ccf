/*
 * Builds the Help page: a splitter with the document list and topic tree on the left and a
 * HelpViewer on the right, plus a fixed strip of print and find buttons outside it. FillHelpList
 * fills the list from the Help folder's .rtf files. Each time the page is shown,
 * showManualOfLanguage loads the active language's manual unless the user has picked a document,
 * which m_loaded and m_pickedByUser track. LoadHelpFile reads name.ini into the tree through
 * ReadHelpOutline, then name.rtf into the viewer. Topic clicks jump to headings, and the find
 * button and F3 search the text; failures are thrown as AppError.
 */
#include "help/HelpPage.h"

#include "common/AppError.h"
#include "common/ColorValue.h"
#include "common/MessageText.h"
#include "diary/EditGlyphs.h"
#include "help/HelpOutline.h"
#include "help/HelpViewer.h"
#include "rtf/Rtf.h"
#include "transfer/FileOps.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/PrintGlyphs.h"
#include "widgets/Seam.h"
#include "widgets/WaitCursor.h"
#include "widgets/WidgetTools.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr qint32 TopicsBackground = 16776176; // a pale blue
// Starting share of the left panel in the splitter; see the sizes set in the constructor.
constexpr int LeftPanelWidth = 230;
// Fixed width of the button strip, which sits beside the splitter, not in it.
constexpr int RightPanelWidth = 50;

// Throws AppError with CannotOpenFile filled with the path, followed by Qt's reason; otherwise
// returns all the bytes.
QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(FillPlaceholder(Message(QStringLiteral("CannotOpenFile")), path) + QLatin1Char(' ') +
                       file.errorString());
    return file.readAll();
}

} // namespace

HelpPage::HelpPage(const AppFolders& folders, QWidget* parent) : QWidget(parent), m_folders(folders)
{
    setObjectName(QStringLiteral("pnlHelp"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("HelpSplitter"));
    // Neither side can be dragged away to nothing, and the left panel keeps its 120 minimum.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildLeftPanel());
    m_viewer = new HelpViewer(splitter);
    NameForReaders(*m_viewer, QStringLiteral("Help text"));
    splitter->addWidget(m_viewer);
    // Index 1 is the viewer, so width gained by resizing the window goes to the text.
    splitter->setStretchFactor(1, 1);
    // The splitter treats these sizes as weights: its real width is shared 230 to 1000, so the
    // left panel starts at about a fifth of it.
    splitter->setSizes({LeftPanelWidth, 1000});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(buildRightPanel());

    // Both list handlers set m_pickedByUser before loading, so showManualOfLanguage leaves this
    // choice in place. A click reloads the document even when it is already shown.
    connect(m_files, &QListWidget::itemClicked, this, guarded([this] {
                if (m_files->count() > 0 && m_files->currentItem()) {
                    m_pickedByUser = true;
                    LoadHelpFile(m_files->currentItem()->text());
                }
            }));
    connect(m_files, &QListWidget::itemActivated, this, guarded([this](QListWidgetItem* item) {
                m_pickedByUser = true;
                LoadHelpFile(item->text());
            }));
    // A click and activation both search the viewer for the item's title text; the tree's nesting
    // plays no part in the search.
    const auto jump = guarded([this](QTreeWidgetItem* item) { JumpToTopic(item->text(0)); });
    connect(m_topics, &QTreeWidget::itemClicked, this, jump);
    connect(m_topics, &QTreeWidget::itemActivated, this, jump);
    connect(m_viewer, &HelpViewer::findNextRequested, this, guarded(this, &HelpPage::FindInHelp));
}

QWidget* HelpPage::buildLeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("HelpLeftPanel"));
    panel->setMinimumWidth(120);

    auto* files = NamedGroupBox(QStringLiteral("gbxHelpFiles"), QStringLiteral("Help files"), panel);
    m_files = new QListWidget(files);
    m_files->setObjectName(QStringLiteral("lbxHelpFiles"));
    NameForReaders(*m_files, QStringLiteral("Help files"));
    MarkAsShowingData(*m_files);
    auto* filesLayout = new QVBoxLayout(files);
    filesLayout->addWidget(m_files);

    auto* topics = NamedGroupBox(QStringLiteral("gbxHelpTopics"), QStringLiteral("Help Topics"), panel);
    m_topics = new QTreeWidget(topics);
    m_topics->setObjectName(QStringLiteral("trvHelpTopics"));
    NameForReaders(*m_topics, QStringLiteral("Help topics"));
    m_topics->setHeaderHidden(true);
    // Long titles are scrolled to rather than cut short.
    m_topics->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_topics->header()->setStretchLastSection(false);
    m_topics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MarkAsShowingData(*m_topics);
    QPalette colors = m_topics->palette();
    colors.setColor(QPalette::Base, ColorValue::toColor(TopicsBackground));
    colors.setColor(QPalette::Text, Qt::black);
    // The topic read last stays marked while the reader is in the text.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colors.setColor(QPalette::Inactive, role, colors.color(QPalette::Active, role));
    m_topics->setPalette(colors);
    auto* topicsLayout = new QVBoxLayout(topics);
    topicsLayout->addWidget(m_topics);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    // Files and topics share the panel's height 1 to 3.
    layout->addWidget(files, 1);
    layout->addWidget(topics, 3);
    return panel;
}

QToolButton* HelpPage::pictureButton(const QString& name, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    // The icon is shown at 24 by 24 inside a fixed 36 by 36 button.
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(36, 36);
    NameByHint(button, hint);
    return button;
}

QWidget* HelpPage::buildRightPanel()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnlHelpRight"));
    strip->setFixedWidth(RightPanelWidth);
    auto* buttons = new QWidget(strip);
    buttons->setObjectName(QStringLiteral("pnlHelpButtons"));
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    QToolButton* print =
        pictureButton(QStringLiteral("btnPrintHelp"), QStringLiteral("Print"), printIcon(PrintGlyph::Print));
    QToolButton* find =
        pictureButton(QStringLiteral("btnFindHelp"), QStringLiteral("Find text"), editIcon(EditGlyph::Find));
    column->addWidget(print);
    column->addWidget(find);
    // The column takes its size from its layout before KeepCentered is given it.
    buttons->adjustSize();
    KeepCentered(strip, buttons);
    connect(print, &QToolButton::clicked, this, guarded([this] { PrintHelp(); }));
    connect(find, &QToolButton::clicked, this, guarded([this] { askAndFind(); }));
    return strip;
}

QString HelpPage::helpFolder() const
{
    // The parts are joined without a separator, so m_folders.program is expected to end in one:
    // "C:/App/" gives "C:/App/Help/".
    return m_folders.program + QStringLiteral("Help/");
}

void HelpPage::FillHelpList()
{
    m_files->clear();
    // ListFiles gives one name per CRLF-separated piece; empty pieces, such as after a final CRLF,
    // are dropped.
    QStringList files =
        ListFiles(helpFolder(), QStringLiteral("*.rtf")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // In name order, as the desktop the help documents were made for lists a folder; this
    // file system lists in no order a reader could follow.
    files.sort(Qt::CaseInsensitive);
    for (const QString& file : files)
        m_files->addItem(QFileInfo(file).completeBaseName());
    // Row 0 is only selected here, not loaded.
    if (m_files->count() > 0)
        m_files->setCurrentRow(0);
    // The shown document and the user's pick are forgotten, so the next showManualOfLanguage
    // chooses again from the new list.
    m_loaded.clear();
    m_pickedByUser = false;
}

void HelpPage::showManualOfLanguage()
{
    // Nothing is done without documents, and a document the user picked stays as long as one is
    // loaded.
    if (m_files->count() == 0 || (m_pickedByUser && !m_loaded.isEmpty()))
        return;
    const QList<QListWidgetItem*> manuals =
        m_files->findItems(Message(QStringLiteral("HelpDocument")), Qt::MatchFixedString);
    QListWidgetItem* manual = manuals.isEmpty() ? m_files->item(0) : manuals.constFirst();
    // When this document is already shown it is not reloaded, and the reader's place in the text
    // is kept.
    if (manual->text() == m_loaded)
        return;
    m_files->setCurrentItem(manual);
    // The program chose this document, so a later change of language may replace it.
    m_pickedByUser = false;
    LoadHelpFile(manual->text());
}

// Loaded once the page is on the screen: a broken document then reports itself over the page.
void HelpPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, guarded([this] { showManualOfLanguage(); }));
}

void HelpPage::LoadHelpFile(const QString& name)
{
    // m_loaded is set before anything is read, so a document that fails still counts as shown.
    // showManualOfLanguage then does not retry it each time the page appears.
    m_loaded = name;
    // The old tree is cleared first; if the outline then fails, the tree holds only what was read
    // of the new one.
    m_topics->clear();
    loadOutline(helpFolder() + name + QStringLiteral(".ini"));
    const QString text = helpFolder() + name + QStringLiteral(".rtf");
    // A missing .rtf raises no error; this call then reads nothing into the viewer's document.
    if (QFileInfo::exists(text))
        Rtf::read(readWholeFile(text), *m_viewer->document());
    m_viewer->setFocus();
    // Puts the cursor at the start and scrolls to it, so a document opens at its top.
    QTextCursor top(m_viewer->document());
    m_viewer->setTextCursor(top);
    m_viewer->ensureCursorVisible();
}

// The topics read before a level error stay in the tree, as the error says where it stopped.
void HelpPage::loadOutline(const QString& path)
{
    const HelpOutline outline = ReadHelpOutline(readWholeFile(path));
    // parents[i] is the latest item at level i. ReadHelpOutline allows at most one level deeper
    // than the previous topic, so at least topic.level entries exist here.
    QList<QTreeWidgetItem*> parents;
    for (const HelpTopic& topic : outline.topics) {
        // Cutting the list to the topic's level keeps only its ancestors. With levels 0, 1, 2 then
        // 1, parents goes from [a,b,c] to [a]; the new item d becomes a's child, and parents
        // becomes [a,d].
        parents.resize(topic.level);
        auto* item =
            topic.level == 0 ? new QTreeWidgetItem(m_topics) : new QTreeWidgetItem(parents.constLast());
        item->setText(0, topic.title);
        parents.append(item);
    }
    m_topics->expandAll();
    // The error is thrown after the tree is built, so the topics before the bad line stay visible.
    // The throw also skips LoadHelpFile's text loading.
    if (!outline.error.isEmpty())
        throw AppError(outline.error);
}

void HelpPage::JumpToTopic(const QString& title)
{
    m_viewer->jumpToTopic(title);
}

void HelpPage::FindInHelp(const QString& text)
{
    m_viewer->findText(text);
}

void HelpPage::askAndFind()
{
    const QString text = InputDialog(Message(QStringLiteral("EnterText")), QString(), false);
    if (!text.isEmpty())
        FindInHelp(text);
}

void HelpPage::PrintHelp()
{
    // The window title names both the print job and the PDF job.
    const QString jobName = window()->windowTitle();
    if (!Seam::hasPrinter()) {
        offerPdfInstead(jobName);
        return;
    }
    // A false result from Seam::print is reported as NotPrinted.
    if (!Seam::print(*m_viewer->document(), jobName))
        throw AppError(Message(QStringLiteral("NotPrinted")));
}

// Without any printer a print job would go nowhere: the document can become a PDF file instead.
void HelpPage::offerPdfInstead(const QString& jobName)
{
    // A false answer from the dialog ends here, with no file chosen.
    if (!MessageDialog(Message(QStringLiteral("NoPrinterHelp")), QString(), QStringLiteral("c")))
        return;
    const QString file = SaveFileDialog(
        this, QStringLiteral("dlgSaveHelp"), QStringLiteral("pdf"), QStringLiteral("PDF files"),
        (m_loaded.isEmpty() ? QStringLiteral("Help") : m_loaded) + QStringLiteral(".pdf"));
    // An empty name means the save dialog gave no file, so nothing is written.
    if (file.isEmpty())
        return;
    // The wait cursor is held until the method returns, throw or not.
    WaitCursor wait;
    if (!Seam::printToPdf(*m_viewer->document(), jobName, file))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), file));
}
