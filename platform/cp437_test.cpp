/*
 * Checks the conversions in both directions: chosen glyphs as UTF-8, a round trip through Unicode,
 * and characters that have no byte.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Cp437, GlyphsOfTheMarkedCharacters) {
  struct Case {
    // An int, so that a failure message prints a number; a std::uint8_t would print as a
    // character.
    int byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, " "},  {0x01, "☺"}, {0x0F, "☼"}, {0x10, "►"}, {0x1F, "▼"}, {0x20, " "},
      {0x41, "A"},  {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x9E, "₧"}, {0xB0, "░"},
      {0xB3, "│"},  {0xC4, "─"}, {0xC9, "╔"}, {0xBC, "╝"}, {0xDB, "█"}, {0xE1, "ß"},
      {0xE6, "µ"},  {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437::to_utf8(static_cast<std::uint8_t>(c.byte)), c.utf8) << "byte " << c.byte;
  }
}

TEST(Cp437, EveryByteButZeroComesBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = cp437::to_unicode(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(cp437::from_unicode(glyph), byte) << "byte " << byte;
  }
  EXPECT_EQ(cp437::from_unicode(U' '), 0x20);
}

TEST(Cp437, CharactersItLacksHaveNoByte) {
  // The last three lie above every table entry, so the search runs to the end of the table; U+00AD
  // falls in a gap between entries.
  for (char32_t c : {U'€', U'Ł', U'\u00AD', U'😀', char32_t{0x10FFFF}, char32_t{0x110000}}) {
    EXPECT_FALSE(cp437::from_unicode(c)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace platform
