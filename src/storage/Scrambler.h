#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The reversible form of stored entry bodies (and of passwords in older databases):
// every byte complemented, then base64. It keeps text from being read at a glance;
// it is not encryption.
namespace Scrambler {

enum class Direction { Scramble = 0, Unscramble = 1 };

// One routine for both directions. Unscrambling raises AppError
// "base64: Incorrect string format" when the length is not a multiple of four.
QByteArray run(const QByteArray& input, Direction direction);

inline QByteArray scramble(const QByteArray& plain)
{
    return run(plain, Direction::Scramble);
}
inline QByteArray unscramble(const QByteArray& scrambled)
{
    return run(scrambled, Direction::Unscramble);
}

// unscramble() into `plain`, keeping its capacity, for reading many bodies in a row.
void unscrambleInto(QByteArrayView scrambled, QByteArray& plain);

} // namespace Scrambler
