#pragma once
// Moving the selection between the placed links of a help page.

#include <cstdint>
#include <span>

#include "help/help_file.h"

namespace help {

enum class Direction { kUp, kDown, kLeft, kRight };

// The link an arrow key selects from `selected` (indexes into `links`, all placed): the
// nearest link on that side among those sharing the selected link's row (Left, Right) or
// overlapping its columns (Up, Down); failing that the link on that side nearest by weighted
// distance, (row difference x 80 / 25) squared plus column difference squared; failing that,
// for Left and Right the nearest link anywhere, for Up and Down the farthest row the other
// way round. `selected` itself when there is no other link.
int nearest_link(std::span<const Link> links, int selected, Direction direction);

// The next link after `selected`, cycling round to `selected` itself, whose letter equals
// `key` in upper case; -1 when none does.
int next_link_with_letter(std::span<const Link> links, int selected, std::uint8_t key);

}  // namespace help
