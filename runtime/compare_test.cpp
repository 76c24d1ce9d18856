/*
 * Pins down string comparison in both of its states, before and after the options are marked
 * loaded, and then the language block it draws on. The comparison tests change one shared block
 * and its loaded flag, so their fixture resets both around each test. The remaining tests build
 * their own LanguageBlock and leave the shared one alone.
 */
#include "runtime/compare.h"

#include <gtest/gtest.h>

#include "runtime/language_block.h"

namespace runtime {
namespace {

class StringComparison : public testing::Test {
 protected:
  void SetUp() override { reset_language_block(); }
  void TearDown() override { reset_language_block(); }
};

// Only the sign of a comparison is promised, so results are reduced to -1, 0 or 1 before they are
// matched.
int sign(int value) {
  return (value > 0) - (value < 0);
}

TEST_F(StringComparison, PlainBytesWithoutOptions) {
  struct Case {
    std::string_view a, b;
    int exact, ignoring_case;
  };
  const Case cases[] = {
      {"ABC", "ABD", -1, -1},   {"abc", "ABC", 1, 0}, {"ABC", "ABC   ", 0, 0},  // blank padding
      {"AB", "AB\x01", 1, 1},    // a blank sorts after a control character
      {"\x82", "z", 1, 1},       // bytes are unsigned
      {"\x82", "\x90", -1, -1},  // without the block only a..z fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compare_strings(c.a, c.b)), c.exact) << c.a << " " << c.b;
    EXPECT_EQ(sign(compare_strings_ignoring_case(c.a, c.b)), c.ignoring_case) << c.a;
  }
}

TEST_F(StringComparison, LetterListsAndCollatingTableOnceLoaded) {
  // Position 26 in the lists at 256 and 307 pairs the two letters. Weights from 'F' up move one
  // higher, so 'G' weighs 'H' and the weight 'F' is free for both accented letters, between 'E'
  // and 'G'.
  LanguageBlock& block = mutable_language_block();
  // e acute (0x82) is the small letter of E acute (0x90), and sorts right after 'E'.
  block.bytes()[256 + 26] = 0x90;
  block.bytes()[307 + 26] = 0x82;
  for (int c = 'F'; c <= 0xFF; ++c)
    block.bytes()[c] = static_cast<std::uint8_t>(c + 1 > 0xFF ? 0xFF : c + 1);
  block.bytes()[0x82] = 'F';
  block.bytes()[0x90] = 'F';
  EXPECT_NE(compare_strings_ignoring_case("\x82", "\x90"), 0);  // not loaded yet
  set_options_loaded(true);
  EXPECT_EQ(compare_strings_ignoring_case("\x82", "\x90"), 0);
  EXPECT_LT(compare_strings("\x82", "G"), 0);
  EXPECT_GT(compare_strings("\x82", "E"), 0);
}

TEST(LanguageBlockDefaults, TextsAtTheirOffsets) {
  const LanguageBlock block;
  EXPECT_EQ(block.text(LanguageText::kAction), "Action:");
  EXPECT_EQ(block.text(LanguageText::kFailLine), "(F)ail   - Return error to program");
  EXPECT_EQ(block.text(LanguageText::kNoHelpForTopic), "No help for this topic can be found");
  EXPECT_EQ(block.key_letters(), "ARIF");
  EXPECT_EQ(block.am(), "AM");
  EXPECT_EQ(block.pm(), "PM");
  EXPECT_EQ(block.short_month(1), "JAN");
  EXPECT_EQ(block.long_month(9), "September");
  EXPECT_EQ(block.short_month(0), "   ");
  EXPECT_EQ(block.long_month(13), "   ");
  EXPECT_EQ(block.to_capital('q'), 'Q');
  EXPECT_EQ(block.to_capital('Q'), 'Q');
  EXPECT_EQ(block.to_capital(0x82), 0x82);
  // The explicit length of 3 takes the terminating zero into the comparison.
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(block.bytes().data()) + 1353, 3),
            std::string_view("AM\0", 3));
}

TEST(LanguageBlockDamage, TextsWithoutTerminatorStayInTheirFields) {
  LanguageBlock block;
  // With no zero byte anywhere, each text must stop at its field's width: "Action:" and its
  // terminator make 8.
  block.bytes().fill('x');
  EXPECT_EQ(block.text(LanguageText::kAction).size(), 8u);
  EXPECT_EQ(block.text(LanguageText::kPm).size(), 3u);
  EXPECT_EQ(block.long_month(12).size(), 13u);
  EXPECT_EQ(block.small_letters().size(), 51u);
  EXPECT_EQ(block.to_capital('x'), 'x');
}

}  // namespace
}  // namespace runtime
