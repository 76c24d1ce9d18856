/*
 * Pins down the byte layout of packed decimals: a sign nibble, 0 or 8, then one digit per nibble.
 * One test compares encoded bytes with written-out ones, another sends values through encoder and
 * decoder, and the last two cover damaged input and the extremes.
 */
#include "files/packed_decimal.h"

#include <gtest/gtest.h>

#include <vector>

namespace files {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Nine digits and the sign nibble make ten nibbles, hence the 5-byte buffers below.
constexpr PackedDecimalFormat kFrequency{5, 4};

TEST(PackedDecimalTest, EncodesSignAndDigitsNibbleByNibble) {
  struct Case {
    double value;
    PackedDecimalFormat format;
    Bytes bytes;
  } cases[] = {
      {460.375, kFrequency, {0x00, 0x04, 0x60, 0x37, 0x50}},
      {-1.5, kFrequency, {0x80, 0x00, 0x01, 0x50, 0x00}},
      {0.0, kFrequency, {0, 0, 0, 0, 0}},
      {-0.0, kFrequency, {0, 0, 0, 0, 0}},
      {0.00004, kFrequency, {0, 0, 0, 0, 0}},  // rounds to zero: stored as zero, no sign
      {12345.6789, kFrequency, {0x01, 0x23, 0x45, 0x67, 0x89}},
      {146.52005, kFrequency, {0x00, 0x01, 0x46, 0x52, 0x01}},  // rounded to 4 places
      {123456.0, kFrequency, {0x09, 0x99, 0x99, 0x99, 0x99}},   // too large: all nines
      {-7.0, {2, 0}, {0x80, 0x70}},  // an even digit count: the last nibble is 0
      {42.0, {3, 0}, {0x00, 0x42}},
  };
  for (const Case& c : cases) {
    // The 0xEE filler makes a byte that the encoder failed to write show up in the comparison.
    Bytes bytes(c.format.size(), 0xEE);
    encode_packed_decimal(c.value, c.format, bytes);
    EXPECT_EQ(bytes, c.bytes) << c.value;
  }
}

TEST(PackedDecimalTest, DecodesWhatItEncodes) {
  // None has more than four decimals, so rounding cannot change them; 0.0001 is the smallest step.
  for (double value : {460.375, -1.5, 0.0001, 99999.9999, -99999.9999, 146.52}) {
    Bytes bytes(5);
    encode_packed_decimal(value, kFrequency, bytes);
    EXPECT_DOUBLE_EQ(decode_packed_decimal(bytes, kFrequency), value);
  }
}

TEST(PackedDecimalTest, DamagedNibblesStillGiveANumber) {
  // Sign nibble 7 and digits of 15 are outside the normal ranges; only a positive result is
  // required.
  const Bytes bytes{0x7F, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_GT(decode_packed_decimal(bytes, kFrequency), 0.0);
}

TEST(PackedDecimalTest, ExtremesAreAllNines) {
  Bytes low(5), high(5);
  fill_packed_decimal_extreme(true, kFrequency, low);
  fill_packed_decimal_extreme(false, kFrequency, high);
  EXPECT_EQ(low, (Bytes{0x89, 0x99, 0x99, 0x99, 0x99}));
  EXPECT_EQ(high, (Bytes{0x09, 0x99, 0x99, 0x99, 0x99}));
}

}  // namespace
}  // namespace files
