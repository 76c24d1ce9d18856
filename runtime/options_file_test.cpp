/*
 * Checks how OPTIONS.CTL contents reach a language block, first from bytes in memory and then from
 * files found by name. The contents come from one altered block, cut or lengthened as a case
 * needs, and the results are read back through the block's own accessors and through string
 * comparison. The loading tests change the language block that the whole process shares, so the
 * fixture resets it around each test.
 */
#include "runtime/options_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "runtime/compare.h"
#include "runtime/scratch_directory_for_tests.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

// OPTIONS.CTL contents: the header, then the first `body_size` bytes of `block`.
std::vector<std::uint8_t> options_contents(const LanguageBlock& block, std::size_t body_size,
                                           std::uint8_t low = 0x86, std::uint8_t high = 0xA7) {
  // The signature takes two bytes, low byte first, and the second word must be 0, so the body
  // starts at byte 4.
  std::vector<std::uint8_t> contents{low, high, 0, 0};
  // `body_size` must not exceed the block's size, or the end iterator would lie past its bytes.
  contents.insert(contents.end(), block.bytes().begin(),
                  block.bytes().begin() + static_cast<std::ptrdiff_t>(body_size));
  return contents;
}

// A block whose collating table sorts small letters with their capitals, and whose long
// month names are Dutch.
LanguageBlock national_block() {
  LanguageBlock block;
  // The collating table sits at the start of the block, indexed by character: entry 97 ('a')
  // becomes 65 ('A'). Entries other than the small letters keep their defaults.
  for (std::size_t c = 'a'; c <= 'z'; ++c) block.bytes()[c] = static_cast<std::uint8_t>(c - 32);
  const std::string_view october = "oktober";
  // Long month names are 13 bytes each from offset 406, so the tenth starts at 406 + 9 * 13 = 523
  // and ends at 535. Zeroing the whole field first keeps any of the old name from trailing the new
  // one.
  std::fill_n(block.bytes().begin() + 406 + 9 * 13, 13, 0);
  std::copy(october.begin(), october.end(), block.bytes().begin() + 406 + 9 * 13);
  return block;
}

// The stream closes on return, so the contents are on file before a test loads them.
void write_file(const fs::path& path, const std::vector<std::uint8_t>& contents) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(contents.data()),
             static_cast<std::streamsize>(contents.size()));
}

class OptionsFile : public testing::Test {
 protected:
  void SetUp() override { reset_language_block(); }
  void TearDown() override { reset_language_block(); }
  ScratchDirectory directory_;
};

TEST_F(OptionsFile, HeaderChecks) {
  const LanguageBlock national = national_block();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> contents;
    OptionsEffect effect;
  };
  std::vector<std::uint8_t> second_word_set = options_contents(national, kLanguageBlockSize);
  // Byte 3 is the high byte of the second word, which now reads 256.
  second_word_set[3] = 1;
  std::vector<std::uint8_t> longer = options_contents(national, kLanguageBlockSize);
  // The 100 surplus bytes must not count: the expected size stays that of one block.
  longer.resize(longer.size() + 100, 0xEE);
  // The expected byte counts leave out the four header bytes, so a valid header with no body gives
  // 0, just as a refused header does.
  const Case cases[] = {
      {"empty", {}, {0, false}},
      {"three bytes", {0x86, 0xA7, 0}, {0, false}},
      {"signature bytes swapped",
       options_contents(national, kLanguageBlockSize, 0xA7, 0x86),
       {0, false}},
      {"second word not 0", second_word_set, {0, false}},
      {"header only", options_contents(national, 0), {0, false}},
      {"short body", options_contents(national, 1000), {1000, false}},
      {"complete", options_contents(national, kLanguageBlockSize), {kLanguageBlockSize, true}},
      {"longer than a block", longer, {kLanguageBlockSize, true}},
  };
  for (const Case& c : cases) {
    // A fresh block for each case keeps one case's bytes out of the next.
    LanguageBlock block;
    const OptionsEffect effect = apply_options(c.contents, block);
    EXPECT_EQ(effect.bytes_taken, c.effect.bytes_taken) << c.what;
    EXPECT_EQ(effect.complete, c.effect.complete) << c.what;
  }
}

TEST_F(OptionsFile, ShortBodyReplacesItsBytesAndLeavesTheFlagClear) {
  // 1000 body bytes reach past October's field, which ends at 535, so a load that returns false
  // has still changed the block.
  write_file(kOptionsFileName, options_contents(national_block(), 1000));
  EXPECT_FALSE(load_options_file(""));
  EXPECT_FALSE(options_loaded());
  EXPECT_EQ(language_block().long_month(10), "oktober");  // within the 1000 bytes
  EXPECT_EQ(language_block().collating_table()['a'], 'A');
  EXPECT_EQ(language_block().text(LanguageText::kPrinterOutOfPaper),
            "Printer out of paper");  // beyond them
}

TEST_F(OptionsFile, CompleteBlockSetsTheFlagAndTheCollatingOrder) {
  EXPECT_GT(compare_strings("apple", "Banana"), 0);  // plain bytes: 'a' after 'B'
  write_file(kOptionsFileName, options_contents(national_block(), kLanguageBlockSize));
  EXPECT_TRUE(load_options_file(""));
  EXPECT_TRUE(options_loaded());
  // 'a' now weighs 65 against 66 for 'B', so the order turns round.
  EXPECT_LT(compare_strings("apple", "Banana"), 0);
  EXPECT_EQ(compare_strings("apple", "APPLE"), 0);
}

TEST_F(OptionsFile, FoundAlongPathWhenNotInTheCurrentDirectory) {
  const fs::path first = directory_.path() / "first";
  const fs::path second = directory_.path() / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  write_file(second / kOptionsFileName, options_contents(national_block(), kLanguageBlockSize));
  // A directory of that name is passed by, as is a PATH entry that does not exist.
  fs::create_directories(first / kOptionsFileName);
  // The match is in the last entry, so the search has to get past both unusable ones.
  const std::string path_list = "/nonexistent:" + first.string() + ":" + second.string();
  EXPECT_EQ(find_options_file(path_list), second / kOptionsFileName);
  EXPECT_TRUE(load_options_file(path_list));
  EXPECT_EQ(language_block().long_month(10), "oktober");
}

TEST_F(OptionsFile, CurrentDirectoryComesFirstAndMissingFileKeepsDefaults) {
  EXPECT_EQ(find_options_file("/nonexistent"), std::nullopt);
  EXPECT_FALSE(load_options_file("/nonexistent"));
  EXPECT_EQ(language_block().long_month(10), "October");
  const fs::path elsewhere = directory_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  // Empty files are enough here, since the search goes by name and does not check the contents.
  // The bare file name as the result shows that the current directory won over the list.
  write_file(elsewhere / kOptionsFileName, {});
  write_file(kOptionsFileName, {});
  EXPECT_EQ(find_options_file(elsewhere.string()), fs::path(kOptionsFileName));
}

}  // namespace
}  // namespace runtime
