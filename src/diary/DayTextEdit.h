#pragma once

#include <QPointer>
#include <QTextEdit>

class QSyntaxHighlighter;
class Spelling;

// The day's text redDayText. Beyond a QTextEdit it
// - takes pasted text from other programs through the RTF reader: RTF as it comes, HTML
//   converted without fetching anything it refers to (only pictures carried inside it stay),
//   a pasted picture as an embedded picture;
// - shows web addresses and file links in the text as links, without changing the text, and
//   reports a click on one;
// - underlines misspelt words and offers replacements on the right mouse button;
// - lets the user resize a picture by dragging its lower right corner.
class DayTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit DayTextEdit(QWidget* parent);

    // Inserts a copy of the picture at the caret as part of the text, scaled to the largest
    // side below; refused with a message when the day could not hold it.
    void insertPicture(const QImage& picture);
    // The link under a point of the viewport: a stored link or an address in the text.
    QString linkAt(const QPoint& viewportPoint) const;

    // Pictures are kept at most this many pixels wide and high: the text is stored with its
    // pictures, and a photograph at full size would make the day too large to load again.
    static constexpr int LargestPictureSide = 1024;

    // The spelling check that marks the text and fills its context menu; none marks nothing.
    void setSpelling(Spelling* spelling);

public slots:
    // Each day brings a new document; the link and spelling marking follow it.
    void followDocument();

signals:
    void linkClicked(const QString& link);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs an insertion as one undo step; takes it back and tells the user when it would make
    // the day larger than a day can hold.
    template <typename Insert> void insertKeepingDayStorable(qsizetype incomingBytes, Insert insert);
    bool dayIsStorable() const;
    void shrinkPictures(int from, int to);
    void insertPictureAtCaret(const QImage& picture);
    void markInView();
    // Both return true when a table too large to lay out quickly was inserted as text.
    bool insertRtf(const QByteArray& rtf);
    bool insertHtml(const QString& html);
    void tellTablesInsertedAsText();
    int pictureCornerAt(const QPoint& viewportPoint) const;
    QRectF pictureRect(int position) const;
    void resizePicture(const QPoint& viewportPoint);

    QPointer<QSyntaxHighlighter> m_marker; // goes with its document
    QPointer<Spelling> m_spelling;
    QString m_pressedLink;
    int m_resizedPicture = -1;
};
