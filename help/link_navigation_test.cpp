/*
 * Checks link selection on one fixed five-link page, laid out so that each stage of the search
 * decides at least one case. The move table gives a start index, a direction and the expected
 * index, and a single loop runs it. The letter tests reuse the page, where the letters of links 0
 * and 2 differ only in case.
 */
#include "help/link_navigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace help {
namespace {

Link link_at(int row, int column, int width, char letter = 'x') {
  return {true, row, column, width, 0x70, 0x1F, static_cast<std::uint8_t>(letter), topic_name("T")};
}

// A page of links laid out like a menu:
//   row 2:  [0 col 5 w8]            [1 col 30 w8]
//   row 5:          [2 col 12 w20]
//   row 9:  [3 col 2 w6]                           [4 col 60 w10]
const std::vector<Link> kLinks{link_at(2, 5, 8, 'K'), link_at(2, 30, 8, 'P'),
                               link_at(5, 12, 20, 'k'), link_at(9, 2, 6, 'U'),
                               link_at(9, 60, 10, 'S')};

struct Move {
  const char* what;
  int from;
  Direction direction;
  int expected;
};

// Right from link 2 at row 5, column 12: link 1 scores 9 x 9 + 18 x 18 = 405 and link 4 scores 12
// x 12 + 48 x 48 = 2448, so link 1 wins.
const Move kMoves[] = {
    {"right along the row", 0, Direction::kRight, 1},
    {"left along the row", 1, Direction::kLeft, 0},
    {"down into overlapping columns", 0, Direction::kDown, 2},
    {"down with no overlap below: weighted distance on that side", 2, Direction::kDown, 3},
    {"up with two overlapping at one distance: the first", 2, Direction::kUp, 0},
    {"right with nothing on the row: weighted distance on that side", 2, Direction::kRight, 1},
    {"left with nothing on that side: nearest anywhere", 3, Direction::kLeft, 2},
    {"up from the top row wraps to the farthest row, nearest column", 1, Direction::kUp, 3},
    {"down from the bottom row wraps to the top row", 3, Direction::kDown, 0},
};

TEST(NearestLink, ByDirection) {
  for (const Move& move : kMoves) {
    // Names the failing row, since all cases share one assertion.
    SCOPED_TRACE(move.what);
    EXPECT_EQ(move.expected, nearest_link(kLinks, move.from, move.direction));
  }
}

TEST(NearestLink, AloneStays) {
  const std::vector<Link> one{link_at(3, 3, 3)};
  for (Direction direction :
       {Direction::kUp, Direction::kDown, Direction::kLeft, Direction::kRight}) {
    // With no other link every search comes back empty, which leaves the index unchanged.
    EXPECT_EQ(0, nearest_link(one, 0, direction));
  }
}

TEST(LinkLetters, NextMatchCyclesInUpperCase) {
  EXPECT_EQ(2, next_link_with_letter(kLinks, 0, 'k'));  // after 0, 'k' matches link 2
  EXPECT_EQ(0, next_link_with_letter(kLinks, 2, 'K'));  // cycles round to link 0
  EXPECT_EQ(4, next_link_with_letter(kLinks, 4, 's'));  // only itself
  EXPECT_EQ(-1, next_link_with_letter(kLinks, 0, 'z'));
  // Index 0 is not valid in an empty list, yet the call must return -1 without reading a link.
  EXPECT_EQ(-1, next_link_with_letter({}, 0, 'k'));
}

}  // namespace
}  // namespace help
