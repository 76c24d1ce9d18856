// TITLE_PAGE: the opening picture, a scanner radio on the left and a framed notice on the
// right, until a key is pressed.

#include <string>

#include "app/procedures.h"
#include "screen/key_reader.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

// Builds a run of n equal characters, one byte for each screen column, so the width of a frame
// piece can be counted from its parts: text(7, 6) is a corner plus 7, columns 6 to 13, and text(7,
// 14) goes on from there with 4 + 3 characters up to column 20, the right side of the case.
std::string repeated(char c, int n) {
  // n must not be negative: the cast would turn -1 into the largest std::size_t and the
  // constructor would throw. The round brackets matter too, since braces would select the
  // constructor that takes a list of characters.
  return std::string(static_cast<std::size_t>(n), c);
}

// The whole picture is one constant table, built on the first call and handed out by reference
// after that. Positions are row, then column, counted from 1: the bottom edge of the prompt lies
// on row 25 of 25. paint takes a height and a width before its colour, so paint(9, 36, 8, 31,
// 0x1C) covers rows 9 to 16 and columns 36 to 66, the same cells that the notice's frame encloses.
// To move a part, shift its paints and its texts by the same amount.
const Layout& layout() {
  // 29 is the notice's 31 columns less its two edges, which puts the right edge in column 66, in
  // line with the single side pieces below. The top, the divider on row 11 and the bottom share
  // this run, so a new width must change all of them and the paints together.
  const std::string thin = repeated('\xC4', 29);  // ─ of the notice's frame
  // In each part the paints stand before the texts laid over them, as a kUnder text brings no
  // colour of its own and takes the one beneath: "460.375" fills columns 10 to 16 of the display
  // painted from 9 to 17. The antenna in column 18 runs down into the top of the case, where the
  // fifth character of text(7, 14) continues it. The shadow is set off from the notice: row 17
  // from column 38 to 66, and column 67 from row 10 to 17.
  static const Layout layout{{.attribute = 0x3F, .height = 25, .width = 80},
                             {
                                 // The radio: antenna, case, display, keypad.
                                 paint(2, 18, 6, 1, 0x30),
                                 paint(2, 17, 1, 3, 0x30),
                                 paint(7, 14, 1, 7, 0x30),
                                 paint(8, 20, 16, 1, 0x30),
                                 paint(8, 7, 3, 13, 0x38),
                                 paint(11, 9, 3, 9, 0x70),
                                 paint(15, 9, 1, 9, 0x31),
                                 paint(16, 9, 1, 9, 0x3E),
                                 paint(17, 9, 1, 9, 0x31),
                                 paint(18, 9, 1, 9, 0x3E),
                                 paint(19, 9, 1, 9, 0x31),
                                 paint(20, 9, 1, 9, 0x3E),
                                 paint(21, 9, 1, 9, 0x31),
                                 paint(22, 9, 1, 9, 0x3E),
                                 paint(23, 13, 1, 7, 0x30),
                                 text(2, 18, "\xB2", kUnder),
                                 text(3, 18, "\xB2", kUnder),
                                 text(4, 18, "\xB2", kUnder),
                                 text(5, 18, "\xB2", kUnder),
                                 text(6, 18, "\xB2", kUnder),
                                 text(7, 6, "\xDA" + repeated('\xC4', 7), kUnder),
                                 text(7, 14, repeated('\xC4', 4) + "\xB2\xC4\xBF", kUnder),
                                 text(8, 6, "\xB3", kUnder),
                                 text(9, 6, "\xB3", kUnder),
                                 text(10, 6, "\xB3", kUnder),
                                 text(11, 6, "\xB3", kUnder),
                                 text(12, 6, "\xB3", kUnder),
                                 text(13, 6, "\xB3", kUnder),
                                 text(8, 20, "\xB3", kUnder),
                                 text(9, 20, "\xB3", kUnder),
                                 text(10, 20, "\xB3", kUnder),
                                 text(11, 20, "\xB3", kUnder),
                                 text(12, 20, "\xB3", kUnder),
                                 text(13, 20, "\xB3", kUnder),
                                 text(14, 6, "\xC3" + repeated('\xC4', 13) + "\xB4", kUnder),
                                 text(15, 6, "\xB3", kUnder),
                                 text(16, 6, "\xB3", kUnder),
                                 text(17, 6, "\xB3", kUnder),
                                 text(18, 6, "\xB3", kUnder),
                                 text(19, 6, "\xB3", kUnder),
                                 text(20, 6, "\xB3", kUnder),
                                 text(21, 6, "\xB3", kUnder),
                                 text(22, 6, "\xB3", kUnder),
                                 text(15, 20, "\xB3", kUnder),
                                 text(16, 20, "\xB3", kUnder),
                                 text(17, 20, "\xB3", kUnder),
                                 text(18, 20, "\xB3", kUnder),
                                 text(19, 20, "\xB3", kUnder),
                                 text(20, 20, "\xB3", kUnder),
                                 text(21, 20, "\xB3", kUnder),
                                 text(22, 20, "\xB3", kUnder),
                                 text(8, 7, "\xD5" + repeated('\xD1', 11) + "\xB8", kUnder),
                                 text(9, 7, "\xC6" + repeated('\xD8', 11) + "\xB5", kUnder),
                                 text(10, 7, "\xD4" + repeated('\xCF', 11) + "\xBE", kUnder),
                                 text(11, 9, "\xDA" + repeated('\xC4', 7) + "\xBF", kUnder),
                                 text(12, 9, "\xB3", kUnder),
                                 text(12, 10, "460.375", kUnder),
                                 text(12, 17, "\xB3", kUnder),
                                 text(13, 9, "\xC0" + repeated('\xC4', 7) + "\xD9", kUnder),
                                 text(15, 9, "\x08   \x08   \x08", kUnder),
                                 text(16, 9, "1   2   3", kUnder),
                                 text(17, 9, "\x08   \x08   \x08", kUnder),
                                 text(18, 9, "3   4   6", kUnder),
                                 text(19, 9, "\x08   \x08   \x08", kUnder),
                                 text(20, 9, "7   8   9", kUnder),
                                 text(21, 13, "\x08", kUnder),
                                 text(22, 13, "0", kUnder),
                                 text(23, 6, "\xC0" + repeated('\xC4', 6), kUnder),
                                 text(23, 13, repeated('\xC4', 7) + "\xD9", kUnder),
                                 // The notice with its shadow.
                                 paint(9, 36, 8, 31, 0x1C),
                                 paint(17, 38, 1, 29, 0x38),
                                 paint(10, 67, 8, 1, 0x38),
                                 text(9, 36, "\xD6" + thin + "\xB7", kUnder),
                                 text(10, 36, "\xBA", kUnder),
                                 text(10, 66, "\xBA", kUnder),
                                 text(11, 36, "\xC7" + thin + "\xB6", kUnder),
                                 text(12, 36, "\xBA", kUnder),
                                 text(12, 66, "\xBA", kUnder),
                                 text(13, 36, "\xBA", kUnder),
                                 text(13, 66, "\xBA", kUnder),
                                 text(14, 36, "\xBA", kUnder),
                                 text(14, 66, "\xBA", kUnder),
                                 text(15, 36, "\xBA", kUnder),
                                 text(15, 66, "\xBA", kUnder),
                                 text(16, 36, "\xD3" + thin + "\xBD", kUnder),
                                 text(10, 37, "Frequency Kaldre Version 1.10", 0x1B),
                                 text(12, 40, "    The freqlist project  ", 0x1A),
                                 text(13, 40, "      Radio frequency list", 0x1B),
                                 text(14, 42, " for scanner hobbyists  ", 0x1B),
                                 text(15, 40, "      MIT License         ", 0x1B),
                                 // The prompt.
                                 text(23, 27, "\xDA" + repeated('\xC4', 26) + "\xBF", kUnder),
                                 text(24, 27, "\xB3", kUnder),
                                 text(24, 54, "\xB3", kUnder),
                                 text(24, 29, "Press Any Key to Continue", 0xB0),
                                 text(25, 27, "\xC0" + repeated('\xC4', 26) + "\xD9", kUnder),
                             }};
  // The name means the static variable here, not the function. Being static, it outlives the call,
  // so the reference stays valid.
  return layout;
}

}  // namespace

void TITLE_PAGE() {
  // Declared first and given a name so that it lives until the closing brace, after close_screen
  // has run; an unnamed object would already end on this line.
  Procedure procedure;
  open_screen(layout());
  // The picture has no entry fields, so a single key is awaited instead of running field entry. No
  // branch follows: whichever key comes, the screen closes next.
  ask();
  // Gets the same Layout object that was opened, since layout() builds it only once.
  close_screen(layout());
}

}  // namespace app
