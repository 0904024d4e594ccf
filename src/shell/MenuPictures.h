#pragma once

#include <QPixmap>

// The 32 x 32 pictures of the side menu, drawn by the program itself so that they stay
// sharp and need no files.
namespace MenuPictures {

enum Kind { Diary, List, Insight, User, Options, Help, About, Logout, Exit };

QPixmap picture(Kind kind);

} // namespace MenuPictures
