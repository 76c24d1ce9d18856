#pragma once
// Packed decimal fields: a signed decimal number with i integer digits and p decimal places
// in (i + p + 2) / 2 bytes. The high nibble of the first byte is the sign (0x8 negative, 0x0
// positive or zero), then the i integer digits and the p decimal digits, one per nibble, the
// low nibble of the first byte first. When i + p is even the last low nibble is 0.
//
// Example: 460.375 with 5 digits and 4 places is 00 04 60 37 50; -1.5 is 80 00 01 50 00.

#include <cstddef>
#include <cstdint>
#include <span>

namespace files {

struct PackedDecimalFormat {
  int integer_digits;
  int decimal_places;
  constexpr std::size_t size() const {
    return static_cast<std::size_t>(integer_digits + decimal_places + 2) / 2;
  }
};

// Stores `value` rounded to the format's places; zero (also -0) is all zero bytes. A value
// too large for the integer digits is stored as the largest one of its sign (all nines).
// Pre: bytes.size() == format.size().
void encode_packed_decimal(double value, PackedDecimalFormat format, std::span<std::uint8_t> bytes);

// The value of the bytes. Nibbles above 9 in a damaged field count by their value.
// Pre: bytes.size() == format.size().
double decode_packed_decimal(std::span<const std::uint8_t> bytes, PackedDecimalFormat format);

// Every digit 9 with the given sign: the lowest (negative) or highest value of the format.
void fill_packed_decimal_extreme(bool negative, PackedDecimalFormat format,
                                 std::span<std::uint8_t> bytes);

}  // namespace files
