/*
 * Converts between doubles and packed decimal fields, one digit per nibble after a sign nibble.
 * Encoding scales the value to a whole number and writes its digits from the last to the first;
 * decoding gathers them from the first and scales back. Values that do not fit become all nines.
 */
#include "files/packed_decimal.h"

#include <algorithm>
#include <cmath>

namespace files {
namespace {

constexpr std::uint8_t kNegative = 0x8;

// Digit k (0 = the first, most significant) sits in nibble k + 1 of the field: the sign is
// nibble 0, the high half of byte 0.
std::uint8_t digit_at(std::span<const std::uint8_t> bytes, std::size_t k) {
  const std::size_t nibble = k + 1;
  const std::uint8_t byte = bytes[nibble / 2];
  return nibble % 2 == 0 ? static_cast<std::uint8_t>(byte >> 4) : byte & 0x0F;
}

// Changes one half of the byte and keeps the other, so callers clear the field first.
void set_digit(std::span<std::uint8_t> bytes, std::size_t k, std::uint8_t digit) {
  const std::size_t nibble = k + 1;
  std::uint8_t& byte = bytes[nibble / 2];
  byte = nibble % 2 == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | digit << 4)
                         : static_cast<std::uint8_t>((byte & 0xF0) | digit);
}

std::size_t digit_count(PackedDecimalFormat format) {
  return static_cast<std::size_t>(format.integer_digits + format.decimal_places);
}

}  // namespace

void encode_packed_decimal(double value, PackedDecimalFormat format,
                           std::span<std::uint8_t> bytes) {
  std::fill(bytes.begin(), bytes.end(), 0);
  // With 4 places 460.375 becomes 4603750, written as the nine digits 004603750.
  const double scaled = std::round(std::fabs(value) * std::pow(10.0, format.decimal_places));
  const double limit = std::pow(10.0, static_cast<double>(digit_count(format)));
  // Returning before the sign is set keeps a tiny negative such as -0.00001 from becoming a
  // negative zero.
  if (!(scaled >= 1.0)) return;  // zero, and NaN, store as zero
  // Tested after rounding: with 5 digits and 4 places, 99999.99999 rounds up to the limit of
  // 1000000000 and is stored as nines.
  if (!(scaled < limit)) {
    fill_packed_decimal_extreme(value < 0, format, bytes);
    return;
  }
  // The digits, least significant first, from the exact integer of the scaled value.
  auto units = static_cast<unsigned long long>(scaled);
  for (std::size_t k = digit_count(format); k-- > 0;) {
    set_digit(bytes, k, static_cast<std::uint8_t>(units % 10));
    units /= 10;
  }
  if (value < 0) bytes[0] = static_cast<std::uint8_t>(bytes[0] | kNegative << 4);
}

double decode_packed_decimal(std::span<const std::uint8_t> bytes, PackedDecimalFormat format) {
  double units = 0;
  for (std::size_t k = 0; k < digit_count(format); ++k) units = units * 10 + digit_at(bytes, k);
  const double value = units / std::pow(10.0, format.decimal_places);
  return (bytes[0] >> 4) & kNegative ? -value : value;
}

void fill_packed_decimal_extreme(bool negative, PackedDecimalFormat format,
                                 std::span<std::uint8_t> bytes) {
  std::fill(bytes.begin(), bytes.end(), 0);
  // For 5 digits and 4 places this gives 09 99 99 99 99, or 89 99 99 99 99 when negative.
  for (std::size_t k = 0; k < digit_count(format); ++k) set_digit(bytes, k, 9);
  if (negative) bytes[0] = static_cast<std::uint8_t>(bytes[0] | kNegative << 4);
}

}  // namespace files
