#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>

class IconSets;

// The period list sgrList: per entry the weekday, the date, the title with the body's plain text,
// and the mood, weather and health pictures. Text is drawn word-wrapped from the top-left of its
// cell; a row grows until its text fits and never shrinks. Each row keeps its day and ratings,
// so painting asks the diary nothing.
class ListGrid : public QTableWidget
{
    Q_OBJECT
public:
    enum Column {
        DayColumn,
        DateColumn,
        ContentColumn,
        MoodColumn,
        WeatherColumn,
        HealthColumn,
        ColumnCount
    };
    static constexpr int DefaultRowHeight = 32;

    ListGrid(const IconSets& iconSets, QWidget* parent);

    // The column headers; a column is widened to show its whole header.
    void setHeaders(const QStringList& headers);

    struct Row
    {
        qint64 daySerial = 0;
        QString weekDay;
        QString date;
        QString content;
        int ratings[3] = {0, 0, 0};
    };
    void setRow(int row, const Row& values);
    // One empty row, as before any list was made.
    void clearRows();
    // The day of a row; 0 for a row without an entry.
    qint64 daySerialOf(int row) const;

    // Grows the row to `height` unless it is already that high.
    void growRow(int row, int height);
};

class ListGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ListGridDelegate(const IconSets& iconSets, ListGrid* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The height the text needs word-wrapped to `width` in `font`.
    static int wrappedHeight(const QFont& font, int width, const QString& text);

private:
    void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintPicture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    const IconSets& m_iconSets;
    ListGrid* m_grid;
};
