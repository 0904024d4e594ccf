/*
 * Read-only table of diary days with three text columns (week day, date, content) and three rating
 * columns drawn from the icon sets. setRow stores the day serial in each text item and the rating
 * under its own role on each picture item, and ListGridDelegate paints both kinds. When a text
 * cell needs more height than its row has, the delegate queues growRow, so rows only grow until
 * clearRows resets the table to one default row. setHeaders widens columns for long headers and
 * dates, taking the room from the content column.
 */
#include "reports/ListGrid.h"

#include "common/LocaleDates.h"
#include "ratings/IconSets.h"
#include "widgets/FormTranslation.h"

#include <QHeaderView>
#include <QPainter>

namespace {

// Kept apart from Qt::UserRole, which holds the day serial on text items. A picture cell without
// this value paints nothing.
constexpr int RatingRole = Qt::UserRole + 1;
constexpr int TextPadding = 2;
// Designed widths in column order; the content column is the one that gives way.
const int ColumnWidths[ListGrid::ColumnCount] = {25, 62, 335, 48, 48, 48};

QRect textRect(const QRect& cell)
{
    return cell.adjusted(TextPadding, 0, -TextPadding, 0);
}

} // namespace

ListGrid::ListGrid(const IconSets& iconSets, QWidget* parent) : QTableWidget(1, ColumnCount, parent)
{
    setObjectName(QStringLiteral("sgrList"));
    setToolTip(QStringLiteral("Doubleclick to view full day text"));
    MarkAsShowingData(*this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    // Fixed resizing leaves row heights to setRowHeight alone, that is to growRow and clearRows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < ColumnCount; ++column)
        setColumnWidth(column, ColumnWidths[column]);
    setItemDelegate(new ListGridDelegate(iconSets, this));
}

// A header wider than its designed column (a longer word of another language) widens the
// column, and so does a whole date of the locale; the content column gives up that room.
void ListGrid::setHeaders(const QStringList& headers)
{
    setHorizontalHeaderLabels(headers);
    const QFontMetrics metrics(horizontalHeader()->font());
    // A date with the widest digits, as the rows write it (dates never wrap: they have no blank).
    const int dateWidth =
        QFontMetrics(font()).horizontalAdvance(ShortDate(QDate(2088, 12, 28))) + 2 * TextPadding + 2;
    int extra = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column == ContentColumn)
            continue;
        // A 50-pixel header needs 50 + 8 + 4 = 62 pixels.
        int needed = metrics.horizontalAdvance(headers.value(column)) + 4 * TextPadding + 4;
        if (column == DateColumn)
            needed = qMax(needed, dateWidth);
        const int width = qMax(ColumnWidths[column], needed);
        extra += width - ColumnWidths[column];
        setColumnWidth(column, width);
    }
    // The content column shrinks by the total widening, but never below half its design, 167
    // pixels. Widening the date by 20 and mood by 10 leaves it 305.
    setColumnWidth(ContentColumn, qMax(ColumnWidths[ContentColumn] - extra, ColumnWidths[ContentColumn] / 2));
}

void ListGrid::setRow(int row, const Row& values)
{
    const QString texts[] = {values.weekDay, values.date, values.content};
    for (int column = DayColumn; column <= ContentColumn; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        // daySerialOf reads this back from the date column.
        item->setData(Qt::UserRole, values.daySerial);
        setItem(row, column, item);
    }
    for (int set = 0; set < 3; ++set) {
        auto* item = new QTableWidgetItem;
        // Sets 0 to 2 go to MoodColumn onward, and the delegate maps column - MoodColumn back to
        // the set.
        item->setData(RatingRole, values.ratings[set]);
        setItem(row, MoodColumn + set, item);
    }
}

void ListGrid::clearRows()
{
    // clearContents deletes the items but keeps the rows. The one row that is left loses whatever
    // height it had grown.
    clearContents();
    setRowCount(1);
    setRowHeight(0, DefaultRowHeight);
}

qint64 ListGrid::daySerialOf(int row) const
{
    const QTableWidgetItem* cell = item(row, DateColumn);
    // Returns 0 for a row without a date item, such as the empty row left by clearRows.
    return cell ? cell->data(Qt::UserRole).toLongLong() : 0;
}

void ListGrid::growRow(int row, int height)
{
    // Rows only ever grow. Rows out of range are ignored, which matters because a queued call can
    // arrive after clearRows has shrunk the table.
    if (row < rowCount() && rowHeight(row) < height)
        setRowHeight(row, height);
}

ListGridDelegate::ListGridDelegate(const IconSets& iconSets, ListGrid* grid)
    : QStyledItemDelegate(grid), m_iconSets(iconSets), m_grid(grid)
{
}

int ListGridDelegate::wrappedHeight(const QFont& font, int width, const QString& text)
{
    // A height of 1 << 24 leaves the bound practically unlimited, so the full wrapped height is
    // measured. The width loses the same padding as textRect, but stays at least 1.
    const QRect bounds(0, 0, std::max(1, width - 2 * TextPadding), 1 << 24);
    return QFontMetrics(font)
        .boundingRect(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

void ListGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    // The background is filled first for every cell; columns from MoodColumn onward show pictures.
    if (index.column() >= ListGrid::MoodColumn)
        paintPicture(painter, option, index);
    else
        paintText(painter, option, index);
}

// A row too low for its text grows first; the grid then paints it again at its new height.
void ListGridDelegate::paintText(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const int needed = wrappedHeight(option.font, option.rect.width(), text);
    // What fits is drawn now; the rest when the row has grown.
    if (option.rect.height() < needed)
        QMetaObject::invokeMethod(
            m_grid, [grid = m_grid, row = index.row(), needed] { grid->growRow(row, needed); },
            Qt::QueuedConnection);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect(option.rect), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}

void ListGridDelegate::paintPicture(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QVariant rating = index.data(RatingRole);
    if (!rating.isValid())
        return;
    const QImage picture =
        AttributeImage(m_iconSets.list(index.column() - ListGrid::MoodColumn), rating.toInt());
    // The picture is centred: in a 48-pixel column a 32-pixel picture sits 8 pixels in.
    const QPoint topLeft(option.rect.left() + option.rect.width() / 2 - picture.width() / 2,
                         option.rect.top() + option.rect.height() / 2 - picture.height() / 2);
    painter->drawImage(topLeft, picture);
}
