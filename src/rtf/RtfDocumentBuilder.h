#pragma once

#include "rtf/Rtf.h"
#include "rtf/RtfReader.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>

class QTextTable;

// Writes what the parser reports into a QTextDocument through a cursor.
class RtfDocumentBuilder final : public RtfSink
{
public:
    // wholeDocument: the last paragraph takes the RTF's paragraph format; when inserting, it merges
    // into the paragraph at the cursor and keeps that paragraph's format.
    // Tables beyond the limits are written as text, a paragraph a row with the cells separated by tabs.
    RtfDocumentBuilder(const QTextCursor& cursor, bool wholeDocument, const Rtf::TableLimits& limits = {});

    QTextCursor cursor() const { return m_cursor; }
    // True when a table was written as text.
    bool tablesAsText() const { return m_tablesAsText; }

    bool wantsPictureData() const override { return true; }
    void text(const QString& text, const RtfCharState& chars) override;
    void paragraphStart() override;
    void paragraphEnd(const RtfParaState& para, const RtfCharState& chars) override;
    void picture(const RtfReadPicture& picture, const RtfCharState& chars) override;
    void tableStart(const RtfRowDef& row) override;
    void cellEnd(const RtfParaState& para, const RtfCharState& chars, bool paragraphEnded) override;
    void rowEnd(const RtfRowDef& row) override;
    void tableEnd() override;
    void finish(const RtfParaState& para, const RtfCharState& chars, bool paragraphOpen) override;

private:
    // A table's rows are collected until it ends: Qt makes a table of known size in linear time,
    // while growing or shrinking one row by row takes time that grows with the square of its rows.
    struct TableEvent
    {
        enum Kind { Text, ParagraphStart, ParagraphEnd, Picture, CellEnd, RowEnd } kind;
        QString text;
        RtfCharState chars;
        RtfParaState para;
        bool paragraphEnded = false;
        RtfReadPicture picture;
        RtfRowDef row;
    };
    void record(TableEvent event);
    void buildPendingTable();
    struct TableSize
    {
        qsizetype cells = 0;
        qsizetype widestRow = 0;
    };
    TableSize pendingTableSize() const;
    bool fitsLimits(const TableSize& size) const;
    void writePendingTableAsText();
    // Content after a table written as text starts a paragraph of its own.
    void leaveFlatTable();
    void startTable(const RtfRowDef& row, int rows);

    void flushRun();
    // forContent: text or a picture follows, which starts a paragraph in a cell past the last column.
    void enterCell(bool forContent = true);
    void applyParagraph(const RtfParaState& para, const RtfCharState& chars);
    void applyParagraphFormats(const RtfParaState& para, const RtfCharState& chars);
    void applyList(const RtfParaState& para);
    void applyCellFormats();
    QTextCharFormat charFormat(const RtfCharState& chars);
    QTextCharFormat makeCharFormat(const RtfCharState& chars) const;

    QTextCursor m_cursor;
    bool m_wholeDocument;
    QString m_run;
    RtfCharState m_runChars;
    // A body switches between a few character states (plain, bold, italic) thousands of times:
    // each state's format is made once. Qt then finds a format it has seen without rebuilding it.
    std::vector<std::pair<RtfCharState, QTextCharFormat>> m_formats;
    size_t m_lastFormat = 0;

    // The states last turned into paragraph formats, and the formats they gave.
    struct AppliedParagraph
    {
        RtfParaState para;
        RtfCharState chars;
        int blockFormat;
        int charFormat;
    };
    std::optional<AppliedParagraph> m_applied;

    QTextTable* m_table = nullptr;
    int m_row = 0;
    int m_rowsUsed = 0;
    int m_column = 0;
    int m_cursorRow = -1;
    int m_cursorColumn = -1;
    int m_cursorOverflow = -1; // the cell past the last column that the cursor's paragraph holds

    struct EndedRow
    {
        int row;
        int cells;
        std::vector<RtfCellDef> defs;
    };
    std::vector<EndedRow> m_endedRows;

    bool m_collecting = false;
    RtfRowDef m_firstRow;
    std::vector<TableEvent> m_tableEvents;

    Rtf::TableLimits m_limits;
    qsizetype m_cellsBuilt = 0; // in the tables built so far
    bool m_tablesAsText = false;
    bool m_afterFlatTable = false;
};
