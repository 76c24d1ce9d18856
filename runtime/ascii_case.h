#pragma once
// Capitals of a..z alone, every other byte unchanged: the case folding of what does not go
// through the language block's letter lists (DOS file names, help topic names, start-up
// parameters, key codes, and string comparison before OPTIONS.CTL is loaded).
//
//   runtime::ascii_capital('q') == 'Q'; runtime::ascii_capital('\x84') == '\x84'

#include <concepts>
#include <cstdint>

namespace runtime {

template <typename Byte>
requires std::same_as<Byte, char> || std::same_as<Byte, std::uint8_t>
constexpr Byte ascii_capital(Byte c) {
  return c >= 'a' && c <= 'z' ? static_cast<Byte>(c - 'a' + 'A') : c;
}

}  // namespace runtime
