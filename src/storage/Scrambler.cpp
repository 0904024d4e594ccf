#include "storage/Scrambler.h"

#include "common/AppError.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every character outside the alphabet reads as 63, like "/": stored bodies written with
// stray characters must keep decoding exactly as they always did.
constexpr std::array<unsigned char, 256> makeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    for (auto& entry : table)
        entry = 63;
    for (unsigned char value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(kAlphabet[value])] = value;
    return table;
}

constexpr std::array<unsigned char, 256> kDecode = makeDecodeTable();

QByteArray encodeComplement(const QByteArray& input)
{
    const qsizetype length = input.size();
    QByteArray output((length + 2) / 3 * 4, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(input.constData());
    char* out = output.data();
    const unsigned char* const wholeEnd = in + length / 3 * 3;
    for (; in != wholeEnd; in += 3, out += 4) {
        const unsigned group =
            (unsigned(~in[0] & 0xFF) << 16) | (unsigned(~in[1] & 0xFF) << 8) | unsigned(~in[2] & 0xFF);
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 63];
        out[2] = kAlphabet[(group >> 6) & 63];
        out[3] = kAlphabet[group & 63];
    }
    const qsizetype rest = length % 3;
    if (rest == 0)
        return output;
    const unsigned first = unsigned(~in[0] & 0xFF);
    const unsigned second = rest == 2 ? unsigned(~in[1] & 0xFF) : 0u;
    const unsigned group = (first << 16) | (second << 8);
    out[0] = kAlphabet[group >> 18];
    out[1] = kAlphabet[(group >> 12) & 63];
    out[2] = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out[3] = '=';
    return output;
}

inline unsigned decodeGroup(const unsigned char* in)
{
    return (unsigned(kDecode[in[0]]) << 18) | (unsigned(kDecode[in[1]]) << 12) |
           (unsigned(kDecode[in[2]]) << 6) | unsigned(kDecode[in[3]]);
}

// The complemented bytes of a whole group, spread over four tables by the character's place:
// OR-ed together they give the group's three bytes in memory order, ready to store at once.
using PlaceTable = std::array<quint32, 256>;

constexpr quint32 placeBits(int place, unsigned value)
{
    const unsigned complement = ~value & 63;
    const unsigned group = complement << (18 - 6 * place);
    const unsigned first = (group >> 16) & 0xFF;
    const unsigned second = (group >> 8) & 0xFF;
    const unsigned third = group & 0xFF;
    return std::endian::native == std::endian::little ? first | (second << 8) | (third << 16)
                                                      : (first << 24) | (second << 16) | (third << 8);
}

constexpr std::array<PlaceTable, 4> makePlaceTables()
{
    std::array<PlaceTable, 4> tables{};
    for (int place = 0; place < 4; ++place) {
        for (size_t c = 0; c < 256; ++c)
            tables[size_t(place)][c] = placeBits(place, kDecode[c]);
    }
    return tables;
}

constexpr std::array<PlaceTable, 4> kPlaces = makePlaceTables();

inline quint32 groupBytes(const unsigned char* in)
{
    return kPlaces[0][in[0]] | kPlaces[1][in[1]] | kPlaces[2][in[2]] | kPlaces[3][in[3]];
}

// Only the last group may be short: "=" as its third character leaves one byte (the
// fourth is not looked at), "=" as its fourth leaves two. Elsewhere "=" is just 63.
int lastGroupLength(const unsigned char* last)
{
    if (last[2] == '=')
        return 1;
    return last[3] == '=' ? 2 : 3;
}

// Decodes into `output`, whose capacity is kept: a search unscrambles thousands of bodies
// through one buffer.
void decodeComplement(QByteArrayView input, QByteArray& output)
{
    const qsizetype length = input.size();
    if (length % 4 != 0)
        throw AppError(QStringLiteral("base64: Incorrect string format"));
    if (length == 0) {
        output.resize(0);
        return;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    const unsigned char* const last = in + length - 4;
    const int tail = lastGroupLength(last);
    output.resize((length / 4 - 1) * 3 + tail);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    // Each group stores four bytes, the fourth overwritten by the next group: the last group,
    // decoded on its own below, leaves room for it.
    for (; in != last; in += 4, out += 3) {
        const quint32 bytes = groupBytes(in);
        std::memcpy(out, &bytes, sizeof bytes);
    }
    const unsigned group = ~decodeGroup(last);
    for (int index = 0; index < tail; ++index)
        out[index] = static_cast<unsigned char>(group >> (16 - 8 * index));
}

} // namespace

namespace Scrambler {

QByteArray run(const QByteArray& input, Direction direction)
{
    if (direction == Direction::Scramble)
        return encodeComplement(input);
    QByteArray plain;
    decodeComplement(input, plain);
    return plain;
}

void unscrambleInto(QByteArrayView scrambled, QByteArray& plain)
{
    decodeComplement(scrambled, plain);
}

} // namespace Scrambler
