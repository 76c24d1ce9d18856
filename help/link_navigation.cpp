/*
 * Picks the link a key press selects by scanning the list of links and keeping no state between
 * calls. nearest_link runs best_link up to four times, each time with another filter and score,
 * and stops widening the search once a link is found. Filters and scores get the selected link
 * first and the candidate second. next_link_with_letter works apart from these, in list order.
 */
#include "help/link_navigation.h"

#include <cstdlib>
#include <utility>

#include "runtime/language_block.h"

namespace help {
namespace {

using Score = std::pair<int, int>;  // smaller is better; ties keep page order

int weighted_distance(const Link& from, const Link& to) {
  // Multiplying before dividing drops the fraction only at the end: one row counts as 3 columns,
  // four rows as 12. From row 5, column 12 to row 9, column 2 the result is 144 + 100 = 244.
  const int rows = (to.row - from.row) * 80 / 25;
  const int columns = to.column - from.column;
  return rows * rows + columns * columns;
}

bool on_side(const Link& from, const Link& to, Direction direction) {
  switch (direction) {
    case Direction::kUp:
      return to.row < from.row;
    case Direction::kDown:
      return to.row > from.row;
    case Direction::kLeft:
      return to.column < from.column;
    case Direction::kRight:
      return to.column > from.column;
  }
  return false;
}

bool vertical(Direction direction) {
  return direction == Direction::kUp || direction == Direction::kDown;
}

// Shares the selected link's row (Left, Right) or some of its columns (Up, Down).
bool in_line(const Link& from, const Link& to, Direction direction) {
  if (!vertical(direction)) return to.row == from.row;
  // Two column ranges overlap when each starts no later than the other ends; 5 to 12 and 12 to 31
  // share column 12 and count.
  return to.column <= from.column + from.width - 1 && to.column + to.width - 1 >= from.column;
}

Direction opposite(Direction direction) {
  switch (direction) {
    case Direction::kUp:
      return Direction::kDown;
    case Direction::kDown:
      return Direction::kUp;
    case Direction::kLeft:
      return Direction::kRight;
    case Direction::kRight:
      return Direction::kLeft;
  }
  return direction;
}

// The link other than `selected` that passes `accept` with the best score, or -1.
template <typename Accept, typename Rate>
int best_link(std::span<const Link> links, int selected, Accept accept, Rate rate) {
  int best = -1;
  Score best_score{};
  const Link& from = links[static_cast<std::size_t>(selected)];
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    const Link& to = links[static_cast<std::size_t>(i)];
    if (i == selected || !accept(from, to)) continue;
    const Score score = rate(from, to);
    // The strict comparison lets the first of equal links win; best_score means nothing until best
    // is set.
    if (best < 0 || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

}  // namespace

int nearest_link(std::span<const Link> links, int selected, Direction direction) {
  if (selected < 0 || selected >= static_cast<int>(links.size())) return selected;
  const auto across = [&](const Link& from, const Link& to) {
    return Score{
        vertical(direction) ? std::abs(to.row - from.row) : std::abs(to.column - from.column), 0};
  };
  const auto weighted = [](const Link& from, const Link& to) {
    return Score{weighted_distance(from, to), 0};
  };
  const auto side = [&](const Link& from, const Link& to) { return on_side(from, to, direction); };

  int found = best_link(
      links, selected,
      [&](const Link& from, const Link& to) {
        return side(from, to) && in_line(from, to, direction);
      },
      across);
  if (found < 0) found = best_link(links, selected, side, weighted);
  if (found < 0 && !vertical(direction)) {
    found = best_link(
        links, selected, [](const Link&, const Link&) { return true; }, weighted);
  }
  // For Left and Right the search before this one accepts every other link, so this one can only
  // find something for Up and Down.
  if (found < 0) {
    found = best_link(
        links, selected,
        [&](const Link& from, const Link& to) { return on_side(from, to, opposite(direction)); },
        [](const Link& from, const Link& to) {
          // Negating the row distance makes the farthest row the smallest score. From row 2,
          // column 30, links at row 9, columns 2 and 60 score (-7, 28) and (-7, 30), so column 2
          // wins.
          return Score{-std::abs(to.row - from.row), std::abs(to.column - from.column)};
        });
  }
  return found < 0 ? selected : found;
}

int next_link_with_letter(std::span<const Link> links, int selected, std::uint8_t key) {
  const auto& block = runtime::language_block();
  const int count = static_cast<int>(links.size());
  // The final step lands on the selected link itself. An empty list skips the loop, so the modulo
  // never divides by zero.
  for (int step = 1; step <= count; ++step) {
    const int i = (selected + step) % count;
    if (block.to_capital(links[static_cast<std::size_t>(i)].letter) == block.to_capital(key)) {
      return i;
    }
  }
  return -1;
}

}  // namespace help
