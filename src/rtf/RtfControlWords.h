#pragma once

#include <string_view>

// The control words the reader acts on. Words not in the table are ignored, and an unknown
// destination marked with \* is skipped with everything in it.
namespace RtfControlWords {

enum class Kind {
    Flag,        // acts without a parameter (\pard, \plain)
    Toggle,      // on, or off with parameter 0 (\b, \b0)
    Value,       // needs its parameter (\fs24)
    Destination, // changes where the group's content goes
    Symbol,      // stands for a character (\tab, \emdash)
};

enum class Id {
    Unknown,
    // document
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    Uc,
    U,
    // destinations
    FontTable,
    ColorTable,
    StyleSheet,
    ListTable,
    ListOverrideTable,
    Info,
    Pict,
    Object,
    ObjData,
    Result,
    Field,
    FldInst,
    FldRslt,
    ShpPict,
    NonShpPict,
    PnText,
    Pn,
    PnTxtA,
    PnTxtB,
    ListText,
    SkippedDestination,
    // font and colour tables, style sheet, lists
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    Style,
    OutlineLevel,
    List,
    ListId,
    ListLevel,
    LevelNfc,
    LevelNfcN,
    LevelText,
    ListOverride,
    Ls,
    Ilvl,
    PnLvlBlt,
    PnLvlBody,
    PnLvlCont,
    PnLvl,
    PnDec,
    PnUcLtr,
    PnLcLtr,
    PnUcRm,
    PnLcRm,
    // characters
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Font,
    FontSize,
    Color,
    Highlight,
    Background,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    Hidden,
    // paragraphs
    Pard,
    Par,
    Line,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    // tables
    RowDefaults,
    CellX,
    RowGap,
    RowLeft,
    CellBorderTop,
    CellBorderLeft,
    CellBorderBottom,
    CellBorderRight,
    BorderSingle,
    BorderNone,
    ParaBorder,
    BorderWidth,
    InTable,
    Cell,
    Row,
    NestCell,
    NestRow,
    // pictures and objects
    PngBlip,
    JpegBlip,
    DibBitmap,
    WBitmap,
    WMetafile,
    EmfBlip,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    WbmBitsPixel,
    WbmWidthBytes,
    ObjW,
    ObjH,
    ObjScaleX,
    ObjScaleY,
};

struct Entry
{
    std::string_view name;
    Kind kind;
    Id id;
    char16_t symbol; // the character of a Symbol
};

// nullptr for a word the reader does not know.
const Entry* find(std::string_view word);

} // namespace RtfControlWords
