/*
 * Maps each RTF control word the reader knows to its kind, its id and, for symbols, the character
 * it stands for. Several names share one id, such as the underline styles or li and lin. The
 * name-sorted array is checked at compile time. On first use, a hash table of pointers into that
 * array is built once with FNV-1a hashing and linear probing. find() hashes the word and walks the
 * probe sequence until it meets the entry with that name or an empty slot.
 */
#include "rtf/RtfControlWords.h"

#include <algorithm>
#include <array>

namespace RtfControlWords {
namespace {

using enum Kind;
using enum Id;

// Sorted by name, so that a word is easy to find and never listed twice.
constexpr std::array entries = std::to_array<Entry>({
    {"ansi", Flag, Ansi, 0},
    {"ansicpg", Value, AnsiCpg, 0},
    {"author", Destination, SkippedDestination, 0},
    {"b", Toggle, Bold, 0},
    {"blue", Value, Blue, 0},
    {"box", Flag, ParaBorder, 0},
    {"brdrb", Flag, ParaBorder, 0},
    {"brdrl", Flag, ParaBorder, 0},
    {"brdrnil", Flag, BorderNone, 0},
    {"brdrnone", Flag, BorderNone, 0},
    {"brdrr", Flag, ParaBorder, 0},
    {"brdrs", Flag, BorderSingle, 0},
    {"brdrt", Flag, ParaBorder, 0},
    {"brdrw", Value, BorderWidth, 0},
    {"bullet", Symbol, Unknown, u'\u2022'},
    {"buptim", Destination, SkippedDestination, 0},
    {"cb", Value, Background, 0},
    {"cell", Flag, Cell, 0},
    {"cellx", Value, CellX, 0},
    {"cf", Value, Color, 0},
    {"chcbpat", Value, Background, 0},
    {"clbrdrb", Flag, CellBorderBottom, 0},
    {"clbrdrl", Flag, CellBorderLeft, 0},
    {"clbrdrr", Flag, CellBorderRight, 0},
    {"clbrdrt", Flag, CellBorderTop, 0},
    {"colortbl", Destination, ColorTable, 0},
    {"comment", Destination, SkippedDestination, 0},
    {"cpg", Value, Cpg, 0},
    {"creatim", Destination, SkippedDestination, 0},
    {"deff", Value, Deff, 0},
    {"dibitmap", Flag, DibBitmap, 0},
    {"dn", Value, Down, 0},
    {"doccomm", Destination, SkippedDestination, 0},
    {"emdash", Symbol, Unknown, u'\u2014'},
    {"emfblip", Flag, EmfBlip, 0},
    {"emspace", Symbol, Unknown, u'\u2003'},
    {"endash", Symbol, Unknown, u'\u2013'},
    {"enspace", Symbol, Unknown, u'\u2002'},
    {"f", Value, Font, 0},
    {"fcharset", Value, FCharset, 0},
    {"fi", Value, FirstIndent, 0},
    {"field", Destination, Field, 0},
    {"fldinst", Destination, FldInst, 0},
    {"fldrslt", Destination, FldRslt, 0},
    {"fonttbl", Destination, FontTable, 0},
    {"footer", Destination, SkippedDestination, 0},
    {"footerf", Destination, SkippedDestination, 0},
    {"footerl", Destination, SkippedDestination, 0},
    {"footerr", Destination, SkippedDestination, 0},
    {"footnote", Destination, SkippedDestination, 0},
    {"fs", Value, FontSize, 0},
    {"green", Value, Green, 0},
    {"header", Destination, SkippedDestination, 0},
    {"headerf", Destination, SkippedDestination, 0},
    {"headerl", Destination, SkippedDestination, 0},
    {"headerr", Destination, SkippedDestination, 0},
    {"highlight", Value, Highlight, 0},
    {"i", Toggle, Italic, 0},
    {"ilvl", Value, Ilvl, 0},
    {"info", Destination, Info, 0},
    {"intbl", Flag, InTable, 0},
    {"jpegblip", Flag, JpegBlip, 0},
    {"keywords", Destination, SkippedDestination, 0},
    {"ldblquote", Symbol, Unknown, u'\u201C'},
    {"levelnfc", Value, LevelNfc, 0},
    {"levelnfcn", Value, LevelNfcN, 0},
    {"leveltext", Destination, LevelText, 0},
    {"li", Value, LeftIndent, 0},
    {"lin", Value, LeftIndent, 0},
    {"line", Symbol, Line, u'\u2028'},
    {"list", Destination, List, 0},
    {"listid", Value, ListId, 0},
    {"listlevel", Destination, ListLevel, 0},
    {"listoverride", Destination, ListOverride, 0},
    {"listoverridetable", Destination, ListOverrideTable, 0},
    {"listtable", Destination, ListTable, 0},
    {"listtext", Destination, ListText, 0},
    {"lquote", Symbol, Unknown, u'\u2018'},
    {"ls", Value, Ls, 0},
    {"mac", Flag, Mac, 0},
    {"nestcell", Flag, NestCell, 0},
    {"nestrow", Flag, NestRow, 0},
    {"nonshppict", Destination, NonShpPict, 0},
    {"nosupersub", Flag, NoSuperSub, 0},
    {"objdata", Destination, ObjData, 0},
    {"object", Destination, Object, 0},
    {"objh", Value, ObjH, 0},
    {"objscalex", Value, ObjScaleX, 0},
    {"objscaley", Value, ObjScaleY, 0},
    {"objw", Value, ObjW, 0},
    {"operator", Destination, SkippedDestination, 0},
    {"outlinelevel", Value, OutlineLevel, 0},
    {"par", Flag, Par, 0},
    {"pard", Flag, Pard, 0},
    {"pc", Flag, Pc, 0},
    {"pca", Flag, Pca, 0},
    {"pich", Value, PicH, 0},
    {"pichgoal", Value, PicHGoal, 0},
    {"picscalex", Value, PicScaleX, 0},
    {"picscaley", Value, PicScaleY, 0},
    {"pict", Destination, Pict, 0},
    {"picw", Value, PicW, 0},
    {"picwgoal", Value, PicWGoal, 0},
    {"plain", Flag, Plain, 0},
    {"pn", Destination, Pn, 0},
    {"pndec", Flag, PnDec, 0},
    {"pngblip", Flag, PngBlip, 0},
    {"pnlcltr", Flag, PnLcLtr, 0},
    {"pnlcrm", Flag, PnLcRm, 0},
    {"pnlvl", Value, PnLvl, 0},
    {"pnlvlblt", Flag, PnLvlBlt, 0},
    {"pnlvlbody", Flag, PnLvlBody, 0},
    {"pnlvlcont", Flag, PnLvlCont, 0},
    {"pntext", Destination, PnText, 0},
    {"pntxta", Destination, PnTxtA, 0},
    {"pntxtb", Destination, PnTxtB, 0},
    {"pnucltr", Flag, PnUcLtr, 0},
    {"pnucrm", Flag, PnUcRm, 0},
    {"printim", Destination, SkippedDestination, 0},
    {"qc", Flag, AlignCenter, 0},
    {"qj", Flag, AlignJustify, 0},
    {"ql", Flag, AlignLeft, 0},
    {"qmspace", Symbol, Unknown, u'\u2005'},
    {"qr", Flag, AlignRight, 0},
    {"rdblquote", Symbol, Unknown, u'\u201D'},
    {"red", Value, Red, 0},
    {"result", Destination, Result, 0},
    {"revtim", Destination, SkippedDestination, 0},
    {"ri", Value, RightIndent, 0},
    {"rin", Value, RightIndent, 0},
    {"row", Flag, Row, 0},
    {"rquote", Symbol, Unknown, u'\u2019'},
    {"rtf", Flag, Rtf, 0},
    {"s", Value, Style, 0},
    {"sa", Value, SpaceAfter, 0},
    {"sb", Value, SpaceBefore, 0},
    {"shppict", Destination, ShpPict, 0},
    {"sl", Value, LineSpacing, 0},
    {"slmult", Value, LineMultiple, 0},
    {"strike", Toggle, Strike, 0},
    {"striked", Toggle, Strike, 0},
    {"stylesheet", Destination, StyleSheet, 0},
    {"sub", Flag, Sub, 0},
    {"subject", Destination, SkippedDestination, 0},
    {"super", Flag, Super, 0},
    {"tab", Symbol, Unknown, u'\t'},
    {"tc", Destination, SkippedDestination, 0},
    {"template", Destination, SkippedDestination, 0},
    {"title", Destination, SkippedDestination, 0},
    {"trgaph", Value, RowGap, 0},
    {"trleft", Value, RowLeft, 0},
    {"trowd", Flag, RowDefaults, 0},
    {"u", Value, U, 0},
    {"uc", Value, Uc, 0},
    {"ul", Toggle, Underline, 0},
    {"uld", Toggle, Underline, 0},
    {"uldash", Toggle, Underline, 0},
    {"uldashd", Toggle, Underline, 0},
    {"uldashdd", Toggle, Underline, 0},
    {"uldb", Toggle, Underline, 0},
    {"ulhwave", Toggle, Underline, 0},
    {"ulldash", Toggle, Underline, 0},
    {"ulnone", Flag, UnderlineNone, 0},
    {"ulth", Toggle, Underline, 0},
    {"ulthd", Toggle, Underline, 0},
    {"ulthdash", Toggle, Underline, 0},
    {"ululdbwave", Toggle, Underline, 0},
    {"ulw", Toggle, Underline, 0},
    {"ulwave", Toggle, Underline, 0},
    {"up", Value, Up, 0},
    {"v", Toggle, Hidden, 0},
    {"wbitmap", Value, WBitmap, 0},
    {"wbmbitspixel", Value, WbmBitsPixel, 0},
    {"wbmwidthbytes", Value, WbmWidthBytes, 0},
    {"wmetafile", Value, WMetafile, 0},
    {"xe", Destination, SkippedDestination, 0},
});

// Uses a strict less-than between neighbours, so two equal names fail this check just as an
// out-of-order pair does; string_view compares character by character.
constexpr bool isSorted()
{
    for (size_t i = 1; i < entries.size(); ++i)
        if (!(entries[i - 1].name < entries[i].name))
            return false;
    return true;
}
// Evaluated at compile time: any entry added out of order or twice stops the build.
static_assert(isSorted(), "the control word table must stay sorted for the binary search");

} // namespace

namespace {

// Only the low bits of the hash are used: with 1024 slots, a mask of 1023 keeps the lowest ten
// bits. The array holds far fewer words than slots, so some slots always stay empty and every
// probe ends.
constexpr size_t TableSize = 1024; // a power of two, well above the number of words

// FNV-1a: the offset basis and prime below are the published 32-bit constants, applied here in
// size_t arithmetic that wraps on overflow. Only the masked low bits matter for the slot.
constexpr size_t hashOf(std::string_view word)
{
    size_t hash = 2166136261u;
    // Each byte is XORed in before the multiply. The cast to unsigned char keeps bytes above 127
    // from sign-extending on platforms where char is signed.
    for (const char c : word)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// Open addressing: a control word is looked up for every one read, so this is on the hot path.
const std::array<const Entry*, TableSize>& slots()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe. Later calls only return the finished table.
    static const std::array<const Entry*, TableSize> table = [] {
        std::array<const Entry*, TableSize> result{};
        for (const Entry& entry : entries) {
            // A taken slot sends the entry on to the next one, wrapping from 1023 back to 0.
            // find() follows the same sequence, so the two must keep the same hash and step.
            size_t slot = hashOf(entry.name) & (TableSize - 1);
            while (result[slot])
                slot = (slot + 1) & (TableSize - 1);
            // The slots point into the constexpr array, which lives for the whole program, so the
            // pointers never dangle.
            result[slot] = &entry;
        }
        return result;
    }();
    return table;
}

// Words are a few letters long: a loop beats a call to memcmp.
bool sameWord(std::string_view a, std::string_view b)
{
    // Different lengths end the comparison at once. Most words that share a slot differ in length,
    // so the loop below rarely runs to the end.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

// Returns nullptr for a word not in the table. An empty word hashes to the offset basis and ends
// at the first empty slot on its path.
const Entry* find(std::string_view word)
{
    const auto& table = slots();
    // The loop has no bound of its own: it ends because every probe sequence reaches either the
    // matching entry or an empty slot.
    for (size_t slot = hashOf(word) & (TableSize - 1);; slot = (slot + 1) & (TableSize - 1)) {
        const Entry* entry = table[slot];
        // An empty slot means the word was never inserted. Entries are never removed, so a gap
        // cannot hide a word placed further along.
        if (!entry || sameWord(entry->name, word))
            return entry;
    }
}

} // namespace RtfControlWords
