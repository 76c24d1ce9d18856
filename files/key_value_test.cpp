/*
 * Checks the bytes, order and null rule of key values, and the entry sizes that follow from the
 * layouts. Most cases build a value from a frequency or a keyword and compare its bytes or its
 * order with another. The collating test changes the global language block and resets it before
 * and after.
 */
#include "files/key_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/key_test_support.h"
#include "runtime/language_block.h"

namespace files {
namespace {

using testing::freq_record;
using testing::freq_value;
using testing::keyword_layout;

std::vector<std::uint8_t> bytes_of(const KeyValue& value) {
  return {value.bytes().begin(), value.bytes().end()};
}

KeyValue keyword_value(std::string text) {
  // Pads with blanks, or cuts, to the 10 bytes of the keyword key, as a fixed-length record field
  // would hold the text.
  text.resize(10, ' ');
  return key_value(keyword_layout(),
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(KeyValue, PackedDecimalValuesAsTheKeyStoresThem) {
  struct Case {
    std::int64_t frequency;  // in ten-thousandths
    std::vector<std::uint8_t> value;
  } cases[] = {
      {4603750, {0x80, 0x04, 0x60, 0x37, 0x50}},   {-4603750, {0x7F, 0xFB, 0x9F, 0xC8, 0xAF}},
      {0, {0x80, 0x00, 0x00, 0x00, 0x00}},         {-15000, {0x7F, 0xFF, 0xFE, 0xAF, 0xFF}},
      {999999999, {0x89, 0x99, 0x99, 0x99, 0x99}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_of(freq_value(c.frequency)), c.value) << c.frequency;
}

TEST(KeyValue, NumbersOrderBySignThenMagnitude) {
  const std::int64_t ascending[] = {-999999999, -20000, -10000, -1, 0, 1, 10000, 4603750};
  // Comparing neighbours is enough to show the whole list is in order.
  for (std::size_t i = 1; i < std::size(ascending); ++i) {
    EXPECT_LT(freq_value(ascending[i - 1]), freq_value(ascending[i])) << ascending[i];
  }
}

TEST(KeyValue, CaseInsensitiveKeysFoldOnlyAToZ) {
  EXPECT_EQ(keyword_value("police"), keyword_value("POLICE"));
  EXPECT_EQ(keyword_value("Fire Dept"), keyword_value("FIRE DEPT"));
  const std::string accented = "\x84";  // a-umlaut in code page 437 stays as it is
  EXPECT_EQ(bytes_of(keyword_value(accented))[0], 0x84);
}

TEST(KeyValue, NullValues) {
  const auto freqs = testing::freq_layout();
  EXPECT_TRUE(is_null(freqs, freq_value(0)));
  EXPECT_FALSE(is_null(freqs, freq_value(1)));
  EXPECT_FALSE(is_null(freqs, freq_value(-1)));
  EXPECT_TRUE(is_null(keyword_layout(), keyword_value("")));
  // The only non-blank is in the last byte, so the check must reach the end of the field.
  EXPECT_FALSE(is_null(keyword_layout(), keyword_value("         A")));
  EXPECT_FALSE(has_entry(freqs, freq_value(0)));
}

TEST(KeyValue, CollatingTableAppliesOnlyWhenLoaded) {
  runtime::reset_language_block();
  auto& table = runtime::mutable_language_block().bytes();
  std::swap(table['A'], table['B']);  // A sorts after B
  EXPECT_LT(keyword_value("A"), keyword_value("B")) << "table not loaded";
  runtime::set_options_loaded(true);
  // The lower-case 'a' shows that folding happens before the lookup: it gets the swapped weight of
  // 'A'.
  EXPECT_GT(keyword_value("a"), keyword_value("B"));
  EXPECT_TRUE(is_null(keyword_layout(), keyword_value("")));
  // EXPECT failures do not leave the test, so this reset still runs and later tests see an
  // unswapped table.
  runtime::reset_language_block();
}

TEST(KeyLayout, CapacitiesOfTheApplicationsKeys) {
  EXPECT_EQ(testing::freq_layout().entry_size(), 9u);
  // 9 is 5 key bytes plus a 4-byte pointer, and 499 / 9 gives 55; for keywords 10 + 4 = 14 and 499
  // / 14 gives 35.
  EXPECT_EQ(testing::freq_layout().node_capacity(), 55u);
  EXPECT_EQ(keyword_layout().entry_size(), 14u);
  EXPECT_EQ(keyword_layout().node_capacity(), 35u);
}

}  // namespace
}  // namespace files
