#pragma once
// Code page 437, the PC's character set, and Unicode. Every one of the 256 characters has a
// glyph: 0x01..0x1F and 0x7F are the PC's symbols (smileys, card suits, arrows, a house),
// 0x80..0xFF accented letters, box drawing, Greek and mathematical signs. 0x00 shows as a
// blank. Going back, characters that code page 437 lacks have no byte.
//
//   out += cp437::to_utf8(0xC9);              // "╔"
//   cp437::from_unicode(U'é') == 0x82

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::cp437 {

char32_t to_unicode(std::uint8_t character);
// The glyph as UTF-8 text (1 to 3 bytes), for writing to a terminal.
std::string_view to_utf8(std::uint8_t character);
// The byte that shows `code_point`; nullopt for a character code page 437 lacks. U+0020 gives
// 0x20, never 0x00.
std::optional<std::uint8_t> from_unicode(char32_t code_point);

}  // namespace platform::cp437
