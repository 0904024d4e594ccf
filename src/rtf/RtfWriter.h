#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QTextFormat>

#include <vector>

class QTextBlock;
class QTextDocument;
class QTextFrame;
class QTextImageFormat;
class QTextTable;
class QTextTableCell;
class QTextTableCellFormat;

// Writes a QTextDocument as RTF that the reader reads back unchanged, that word processors open,
// and whose bullets and pictures the older rich-edit control understands.
class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument& doc);
    QByteArray write();

private:
    void collect();
    void collectFormat(const QTextCharFormat& format);
    int fontIndex(const QTextCharFormat& format) const;
    int colorIndex(const QColor& color) const;

    void writeHeader();
    void writeFrame(const QTextFrame* frame);
    void writeTable(const QTextTable* table);
    QList<int> columnRightEdges(const QTextTable* table) const;
    QList<QTextTableCell> writeRowDefinition(const QTextTable* table, int row, const QList<int>& rightEdges);
    void writeCellBorders(const QTextTableCellFormat& format, int tableBorder);
    void writeBlock(const QTextBlock& block, bool inTable, const char* terminator);
    void writeParagraphFormat(const QTextBlock& block, bool inTable);
    void writeListLabel(const QTextBlock& block);
    const QTextFormat& formatAt(int formatIndex) const;
    void writeCharFormat(int formatIndex);
    const QByteArray& charWords(int formatIndex);
    void writeCharFormat(const QTextCharFormat& format);
    void writeText(QStringView text);
    void writePicture(const QTextImageFormat& format);
    void writeWord(const char* word, int value);

    const QTextDocument& m_doc;
    QByteArray m_out;
    QString m_text;
    QList<QTextFormat> m_allFormats;     // by format index
    std::vector<QByteArray> m_charWords; // by format index, made when first written
    QByteArray m_paragraphCharWords;     // the character words of the paragraph written last
    QStringList m_fonts;                 // 0: the document's default font, 1: Symbol for bullets
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QHash<QString, int> m_fontIndex;
    QList<int> m_headingLevels;
    double m_defaultPoints = 12.0;
};

namespace Rtf {

// The RTF for other word processors (the report and the day opened on the desktop): every
// picture that the program shows and that is not PNG or JPEG becomes PNG at the size the
// program shows it. Word processors show bitmaps (\dibitmap, \wbitmap) at a wrong size or not
// at all, and some read no metafiles; the stored bodies keep the metafiles they were read with.
// Everything else stays byte for byte.
QByteArray withPicturesForOtherPrograms(const QByteArray& rtf);

// Whether a picture group holds a PNG or JPEG (\pngblip, \jpegblip).
bool isPngOrJpegGroup(QByteArrayView group);

} // namespace Rtf
