// The range each control word's number may take. A file that is not the program's own can give
// any number; bringing it into the range its meaning allows, before anything is computed from
// it, keeps every sum, difference and negation later on within an int.
#include "rtf/RtfParser.h"

#include <algorithm>
#include <climits>

namespace RtfParsing {
namespace {

constexpr int MaxTwips = 31680;          // 22 inches: the widest page word processors make
constexpr int MaxPictureTwips = 300000;  // 20000 pixels, the largest a picture is shown
constexpr int MaxPictureUnits = 1 << 20; // a bitmap's pixels, a metafile's hundredths of a millimetre
constexpr int MaxRowBytes = 1 << 22;
constexpr int MaxHalfPoints = 3276; // 1638 points
constexpr int MaxTableNumber = 32767;
constexpr int MaxPercent = 100000;

struct Range
{
    int low;
    int high;
};

Range rangeOf(Id id)
{
    switch (id) {
    case Id::U:
        return {-32768, 65535}; // a UTF-16 unit, written signed or unsigned
    case Id::Uc:
        return {0, 16};
    case Id::AnsiCpg:
    case Id::Cpg:
        return {0, 65535};
    case Id::FCharset:
    case Id::LevelNfc:
    case Id::LevelNfcN:
    case Id::Red:
    case Id::Green:
    case Id::Blue:
        return {0, 255};
    case Id::BorderWidth:
        return {1, 255};
    case Id::Deff:
    case Id::Font:
    case Id::Color:
    case Id::Highlight:
    case Id::Background:
    case Id::Style:
    case Id::Ls:
        return {0, MaxTableNumber};
    case Id::OutlineLevel:
        return {-1, 9}; // -1: no outline level
    case Id::Ilvl:
        return {0, 8};
    case Id::FontSize:
        return {0, MaxHalfPoints};
    case Id::Up:
    case Id::Down:
        return {-MaxHalfPoints, MaxHalfPoints};
    case Id::LeftIndent:
    case Id::RightIndent:
    case Id::FirstIndent:
    case Id::SpaceBefore:
    case Id::SpaceAfter:
    case Id::LineSpacing:
    case Id::RowGap:
    case Id::RowLeft:
    case Id::CellX:
        return {-MaxTwips, MaxTwips};
    case Id::PicW:
    case Id::PicH:
        return {0, MaxPictureUnits};
    case Id::PicWGoal:
    case Id::PicHGoal:
    case Id::ObjW:
    case Id::ObjH:
        return {0, MaxPictureTwips};
    case Id::PicScaleX:
    case Id::PicScaleY:
    case Id::ObjScaleX:
    case Id::ObjScaleY:
        return {0, MaxPercent};
    case Id::WbmBitsPixel:
        return {0, 32};
    case Id::WbmWidthBytes:
        return {0, MaxRowBytes};
    default:
        return {INT_MIN, INT_MAX}; // \listid and the like are only compared
    }
}

} // namespace

Token withClampedParameter(Id id, Token token)
{
    const Range range = rangeOf(id);
    token.parameter = std::clamp(token.parameter, range.low, range.high);
    return token;
}

} // namespace RtfParsing
