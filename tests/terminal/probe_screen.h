#pragma once
// The known screen the terminal probe paints: every one of the 256 attributes (16 to a row,
// four cells each, blink included), a row of box-drawing, arrow and other code page 437
// characters, and a row that shows the keys the probe read.

#include <cstdint>

#include "platform/display_memory.h"

namespace terminal_probe {

inline constexpr int kBoxRow = 18;
inline constexpr int kKeyRow = 20;
// ╔══╗ ║ ╚╝ ← → ↑ ↓ ► ◄ ☺ ☻ ░ ▒ ▓ █ Ç ü é Σ π ⌂ · ■
inline constexpr std::uint8_t kBoxCharacters[] = {
    0xC9, 0xCD, 0xCD, 0xBB, ' ',  0xBA, ' ',  0xC8, 0xBC, ' ',  0x1B, 0x1A, 0x18,
    0x19, ' ',  0x10, 0x11, ' ',  0x01, 0x02, ' ',  0xB0, 0xB1, 0xB2, 0xDB, ' ',
    0x80, 0x81, 0x82, 0xE4, 0xE3, 0x7F, 0xFA, 0xFE, 0xC4, 0xB3, 0xDA, 0xBF};

inline void paint(platform::DisplayMemory& d) {
  for (int a = 0; a < 256; ++a) {
    const int row = a / 16 + 1, column = (a % 16) * 5 + 1;
    for (int i = 0; i < 4; ++i) {
      d.at(row, column + i) = {static_cast<std::uint8_t>('A' + (a + i) % 26),
                               static_cast<std::uint8_t>(a)};
    }
  }
  int column = 1;
  for (std::uint8_t c : kBoxCharacters) d.at(kBoxRow, column++) = {c, 0x1F};
  d.cursor_row = kKeyRow;
  d.cursor_column = 1;
}

}  // namespace terminal_probe
