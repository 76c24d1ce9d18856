/*
 * Compares strings by the collating weight of their characters: both public functions run one
 * shared loop and differ only in folding to capitals first. Both look up the loaded options for
 * each character, so an order built before OPTIONS.CTL is loaded may not hold afterwards.
 */
#include "runtime/compare.h"

#include <algorithm>
#include <cstdint>

#include "runtime/ascii_case.h"
#include "runtime/language_block.h"

namespace runtime {
namespace {

// The shorter string counts as filled with blanks, so "A" equals "A ", and with plain byte weights
// "A" against "A!" gives 32 - 33 = -1.
template <typename Weight>
int compare_padded(std::string_view a, std::string_view b, Weight weight) {
  const std::size_t length = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < length; ++i) {
    const auto at = [i](std::string_view s) {
      // Unsigned, so bytes from 0x80 up never become negative weights or table indexes.
      return static_cast<std::uint8_t>(i < s.size() ? s[i] : ' ');
    };
    const int difference = weight(at(a)) - weight(at(b));
    if (difference != 0) return difference;
  }
  return 0;
}

// The collating weight of a character (the character itself without OPTIONS.CTL).
std::uint8_t collating_weight(std::uint8_t character) {
  return options_loaded() ? language_block().collating_table()[character] : character;
}

// The capital of a character, as case-insensitive comparisons see it.
std::uint8_t fold_to_capital(std::uint8_t character) {
  return options_loaded() ? language_block().to_capital(character) : ascii_capital(character);
}

}  // namespace

int compare_strings(std::string_view a, std::string_view b) {
  return compare_padded(a, b, [](std::uint8_t c) { return int{collating_weight(c)}; });
}

int compare_strings_ignoring_case(std::string_view a, std::string_view b) {
  return compare_padded(a, b,
                        [](std::uint8_t c) { return int{collating_weight(fold_to_capital(c))}; });
}

}  // namespace runtime
