/*
 * Checks the help file reader against files made by the writer, files laid out byte by byte, and
 * valid files with one deliberate fault. Most tests build the bytes in memory and go through
 * read_topic(), which chains index, lookup and page as a caller would. The damage table instead
 * runs the stages one at a time, because it must tell a refused index from a refused page. The
 * last test takes the same path through a real file on disk.
 */
#include <unistd.h>

#include "help/help_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "help/file_source.h"
#include "help/help_file_writer.h"

namespace help {
namespace {

// A 3 x 12 page with varied cells (long blank runs, a marker-valued character, flags) and
// two placed links.
Page sample_page() {
  Page page;
  page.height = 3;
  page.width = 12;
  // Three rows of 12 characters, 36 cells in all. Cells 12 and 13 hold FF, the cell format's run
  // marker, so they test that a character equal to the marker survives.
  const std::string text =
      "Keys  Print "
      "\xFF\xFF"
      "          "
      "ab  cdeeeeee";
  // Attributes cycle through 0x1E, 0x1F and 0x20 and flags are set on each fifth cell, so a reader
  // that shifts or swaps the blocks gives visibly wrong cells.
  for (std::size_t i = 0; i < text.size(); ++i) {
    page.cells.push_back({static_cast<std::uint8_t>(text[i]),
                          static_cast<std::uint8_t>(0x1E + i % 3),
                          static_cast<std::uint8_t>(i % 5 == 0 ? cell_flag::kReverse : 0)});
  }
  // The links lie over the words on row 1: columns 1 to 4 for "Keys" and 7 to 11 for "Print".
  page.links.push_back({true, 1, 1, 4, 0x70, 0x1F, 'K', topic_name("KEYS")});
  page.links.push_back({true, 1, 7, 5, 0x70, 0x1F, 'P', topic_name("PRINTING")});
  return page;
}

// MAIN_HEL has to stay the first page, since the damage table patches it at a fixed offset.
// Passing `page` replaces that page only; KEYS keeps the sample.
std::vector<std::uint8_t> sample_file(HelpFormat format, Page page = sample_page()) {
  const std::vector<TopicPage> pages{{topic_name("MAIN_HEL"), std::move(page)},
                                     {topic_name("KEYS"), sample_page()}};
  return write_help_file(format, pages);
}

// The position of a fixed page is not compared here, so a test that sets one checks it itself.
// Cell and link counts are asserted before the loops, because both sides are indexed by the
// expected count.
void expect_same_page(const Page& expected, const Page& actual) {
  EXPECT_EQ(expected.height, actual.height);
  EXPECT_EQ(expected.width, actual.width);
  EXPECT_EQ(expected.fixed_position, actual.fixed_position);
  ASSERT_EQ(expected.cells.size(), actual.cells.size());
  for (std::size_t i = 0; i < expected.cells.size(); ++i) {
    EXPECT_EQ(expected.cells[i].character, actual.cells[i].character) << "cell " << i;
    EXPECT_EQ(expected.cells[i].attribute, actual.cells[i].attribute) << "cell " << i;
    EXPECT_EQ(expected.cells[i].flags, actual.cells[i].flags) << "cell " << i;
  }
  ASSERT_EQ(expected.links.size(), actual.links.size());
  for (std::size_t i = 0; i < expected.links.size(); ++i) {
    EXPECT_EQ(expected.links[i].placed, actual.links[i].placed);
    EXPECT_EQ(expected.links[i].row, actual.links[i].row);
    EXPECT_EQ(expected.links[i].column, actual.links[i].column);
    EXPECT_EQ(expected.links[i].width, actual.links[i].width);
    EXPECT_EQ(expected.links[i].letter, actual.links[i].letter);
    EXPECT_EQ(expected.links[i].target, actual.links[i].target);
  }
}

// A refused index, an unknown topic and a refused page all give nullopt, so this suits tests that
// need only the outcome. The page owns its data, so `bytes` may be a temporary that dies after the
// call.
std::optional<Page> read_topic(std::span<const std::uint8_t> bytes, std::string_view topic) {
  MemorySource source(bytes);
  const auto index = read_index(source);
  if (!index) return std::nullopt;
  const IndexEntry* entry = index->find(topic_name(topic));
  if (!entry) return std::nullopt;
  return read_page(source, index->format, *entry);
}

class BothFormats : public testing::TestWithParam<HelpFormat> {};
// Each TEST_P of this class runs once per format, and GetParam() tells which.
INSTANTIATE_TEST_SUITE_P(Help, BothFormats, testing::Values(HelpFormat::kCell, HelpFormat::kSplit));

TEST_P(BothFormats, PagesReadBackAsWritten) {
  Page fixed = sample_page();
  fixed.fixed_position = true;
  // The lowest and rightmost place the page fits: rows 23 to 25 and columns 69 to 80. One step
  // further would be refused.
  fixed.top_row = 23;
  fixed.left_column = 69;
  const auto bytes = sample_file(GetParam(), fixed);
  const auto page = read_topic(bytes, "MAIN_HEL");
  ASSERT_TRUE(page);
  expect_same_page(fixed, *page);
  EXPECT_EQ(23, page->top_row);
  EXPECT_EQ(69, page->left_column);
}

TEST_P(BothFormats, UnplacedLinkAndNoLinks) {
  Page page = sample_page();
  // Both attributes are the same because an unplaced link has room for just one in the file.
  page.links = {{false, 0, 0, 0, 0x1F, 0x1F, 'N', topic_name("NEXT")}};
  auto read = read_topic(sample_file(GetParam(), page), "MAIN_HEL");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->has_unplaced_link());
  EXPECT_EQ(topic_name("NEXT"), read->links.front().target);

  page.links.clear();
  read = read_topic(sample_file(GetParam(), page), "MAIN_HEL");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->links.empty());
}

TEST(HelpIndex, TopicsAreComparedInUpperCaseOverEightCharacters) {
  const auto bytes = sample_file(HelpFormat::kCell);
  MemorySource source(bytes);
  const auto index = read_index(source);
  ASSERT_TRUE(index);
  EXPECT_NE(nullptr, index->find(topic_name("main_hel")));
  EXPECT_NE(nullptr, index->find(topic_name("Keys")));
  // The shorter name is padded to "MAIN_HE ", which differs in its last character: a prefix does
  // not match.
  EXPECT_EQ(nullptr, index->find(topic_name("MAIN_HE")));
}

TEST(HelpIndex, LongTopicNamesAreCutToEightCharacters) {
  EXPECT_EQ(topic_name("MAIN_HEL"), topic_name("main_help"));
  EXPECT_EQ("UPDATE", trimmed(topic_name("update")));
}

// The cell format's file flags arrive reduced: bits 4-5 to 0x0C, bit 3 to 0x01, bit 6 to 0x02.
TEST(CellFormat, FlagBitsAreReduced) {
  std::vector<std::uint8_t> bytes{0xDE, 0x49, 0, 0, 0, 0};  // index offset patched below
  const std::size_t page_at = bytes.size();
  // Page 1 x 4: first block raw pairs, second block the flags 0x10 0x20 0x08 0x40 raw.
  bytes.insert(bytes.end(), {8, 0, 4, 0, 1, 4, 0, 0, 0});
  // No pair starts with FF, so these are four plain units, 8 bytes as the header says.
  bytes.insert(bytes.end(), {'a', 7, 'b', 7, 'c', 7, 'd', 7});
  bytes.insert(bytes.end(), {0x10, 0x20, 0x08, 0x40});
  const std::size_t index_at = bytes.size();
  // The index starts at 6 + 9 + 8 + 4 = 27, so the low byte of the offset is enough.
  bytes[2] = static_cast<std::uint8_t>(index_at);
  bytes.insert(bytes.end(), {'M', 'A', 'I', 'N', '_', 'H', 'E', 'L',
                             static_cast<std::uint8_t>(page_at), 0, 0, 0});
  const auto page = read_topic(bytes, "MAIN_HEL");
  ASSERT_TRUE(page);
  EXPECT_EQ(0x04, page->cells[0].flags);
  EXPECT_EQ(0x08, page->cells[1].flags);
  EXPECT_EQ(0x01, page->cells[2].flags);
  EXPECT_EQ(0x02, page->cells[3].flags);
}

// A hand-made split-format page: marker 0x00, "AB" then a run of three 'C' characters, and
// attribute and flag runs.
TEST(SplitFormat, RunsExpand) {
  std::vector<std::uint8_t> bytes{0xE0, 0x49, 0, 0, 0, 0};
  const std::size_t page_at = bytes.size();
  // One marker serves the whole block: A, B and three C are the 5 characters, then the run of 0x1E
  // gives the 5 attributes, together the 10 bytes that 5 cells need.
  const std::vector<std::uint8_t> first{0x00, 'A', 'B', 0x00, 'C', 3, 0x00, 0x1E, 5};
  // This block has a marker of its own, 0x99, so a reader that kept the first block's 0x00 would
  // fail here.
  const std::vector<std::uint8_t> second{0x99, 0x99, 0x20, 5};
  bytes.insert(bytes.end(), {static_cast<std::uint8_t>(first.size()), 0,
                             static_cast<std::uint8_t>(second.size()), 0, 1, 5, 0, 0, 0});
  bytes.insert(bytes.end(), first.begin(), first.end());
  bytes.insert(bytes.end(), second.begin(), second.end());
  bytes[2] = static_cast<std::uint8_t>(bytes.size());
  bytes.insert(bytes.end(), {'U', 'P', 'D', 'A', 'T', 'E', ' ', ' ',
                             static_cast<std::uint8_t>(page_at), 0, 0, 0});
  const auto page = read_topic(bytes, "update");
  ASSERT_TRUE(page);
  std::string text;
  for (const PageCell& cell : page->cells) {
    text.push_back(static_cast<char>(cell.character));
    EXPECT_EQ(0x1E, cell.attribute);
    EXPECT_EQ(0x20, cell.flags);
  }
  EXPECT_EQ("ABCCC", text);
}

// Damage at known offsets of a valid file: the index fails ("No help is available") or the
// page fails ("No help for this topic can be found"), never anything worse.
struct Damage {
  // One fault: `apply` changes a fresh valid file in place, and `index_survives` says whether the
  // index must still read, in which case the page must fail.
  const char* what;
  HelpFormat format;
  // A plain function pointer is enough because the table's lambdas capture nothing.
  void (*apply)(std::vector<std::uint8_t>& bytes);
  bool index_survives;
};

std::size_t index_offset_of(const std::vector<std::uint8_t>& bytes) {
  // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit an
  // int.
  return bytes[2] | bytes[3] << 8 | bytes[4] << 16 | static_cast<std::size_t>(bytes[5]) << 24;
}

void set_byte(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint8_t value) {
  // at() throws when the position is outside the file, so a case that misses its target fails
  // loudly and does not write past the buffer.
  bytes.at(at) = value;
}

// Page header fields are at kPage + 0 to kPage + 8, and the first link starts at kPage + 9.
constexpr std::size_t kPage = 6;  // the first page follows the file header

const Damage kDamage[] = {
    {"wrong signature", HelpFormat::kCell, [](auto& b) { set_byte(b, 0, 0x00); }, false},
    {"truncated header", HelpFormat::kCell, [](auto& b) { b.resize(4); }, false},
    {"index offset past the end", HelpFormat::kSplit, [](auto& b) { set_byte(b, 5, 0x7F); }, false},
    {"index offset inside the header", HelpFormat::kSplit,
     [](auto& b) {
       // An offset of 2 points into the 6-byte file header.
       b[2] = 2;
       b[3] = b[4] = b[5] = 0;
     },
     false},
    {"partial index entry", HelpFormat::kCell, [](auto& b) { b.pop_back(); }, false},
    {"page offset past the end", HelpFormat::kCell,
     [](auto& b) { set_byte(b, index_offset_of(b) + 11, 0x40); }, true},
    {"page header cut by the end", HelpFormat::kSplit,
     [](auto& b) {
       auto at = index_offset_of(b);
       // Bytes 8 to 11 of an index entry are its page offset. Only 4 bytes remain from the new
       // offset, fewer than the 9 of a page header.
       set_byte(b, at + 8, static_cast<std::uint8_t>(b.size() - 4));
       set_byte(b, at + 9, static_cast<std::uint8_t>((b.size() - 4) >> 8));
     },
     true},
    {"first block longer than the file", HelpFormat::kCell,
     [](auto& b) { set_byte(b, kPage + 1, 0xF0); }, true},
    {"first block too short to expand", HelpFormat::kCell,
     [](auto& b) { set_byte(b, kPage + 0, 2); }, true},
    {"second block empty (split)", HelpFormat::kSplit,
     [](auto& b) {
       // In the split format even a block without data has a marker byte, so a length of 0 is
       // damage in itself.
       set_byte(b, kPage + 2, 0);
       set_byte(b, kPage + 3, 0);
     },
     true},
    {"height zero", HelpFormat::kSplit, [](auto& b) { set_byte(b, kPage + 4, 0); }, true},
    {"height over 25", HelpFormat::kCell, [](auto& b) { set_byte(b, kPage + 4, 26); }, true},
    {"width over 80", HelpFormat::kSplit, [](auto& b) { set_byte(b, kPage + 5, 81); }, true},
    {"fixed window off the screen", HelpFormat::kCell,
     [](auto& b) {
       // Row 24 with height 3 would end on row 26. Column 1 is valid, so the row alone causes the
       // refusal.
       set_byte(b, kPage + 6, 0x80 | 24);
       set_byte(b, kPage + 7, 1);
     },
     true},
    {"fixed window at column 0", HelpFormat::kSplit,
     [](auto& b) {
       // Row 1 is valid here, which leaves column 0 as the only fault.
       set_byte(b, kPage + 6, 0x80 | 1);
       set_byte(b, kPage + 7, 0);
     },
     true},
    {"link count beyond the page", HelpFormat::kCell, [](auto& b) { set_byte(b, kPage + 8, 200); },
     true},
    {"link on row 0", HelpFormat::kSplit, [](auto& b) { set_byte(b, kPage + 9, 0); }, true},
    {"link past the right edge", HelpFormat::kCell, [](auto& b) { set_byte(b, kPage + 11, 13); },
     true},
    {"link of width 0", HelpFormat::kSplit, [](auto& b) { set_byte(b, kPage + 11, 0); }, true},
};

TEST(DamagedHelpFile, GivesNoIndexOrNoPage) {
  for (const Damage& damage : kDamage) {
    SCOPED_TRACE(damage.what);
    // Each case starts from a new file, so faults do not add up.
    auto bytes = sample_file(damage.format);
    damage.apply(bytes);
    MemorySource source(bytes);
    const auto index = read_index(source);
    ASSERT_EQ(damage.index_survives, index.has_value());
    if (!index) continue;
    const IndexEntry* entry = index->find(topic_name("MAIN_HEL"));
    // The topic must still be found, otherwise a failed lookup could pass for a refused page.
    ASSERT_NE(nullptr, entry);
    EXPECT_FALSE(read_page(source, index->format, *entry));
  }
}

TEST(DamagedHelpFile, RunThatEndsTheBlockEarlyIsDamage) {
  // Split format, one cell: the marker's run is cut off after its character.
  std::vector<std::uint8_t> bytes{0xE0, 0x49, 0, 0, 0, 0};
  // Both blocks are 3 bytes long: marker, marker, character. The run starts at 1 and needs 3
  // bytes, so it would end at 4. For the first block the missing count would be the second block's
  // first byte, which a check against the whole body would let through.
  bytes.insert(bytes.end(), {3, 0, 3, 0, 1, 1, 0, 0, 0, 0x00, 0x00, 'A', 0x00, 0x00, 0x20});
  bytes[2] = static_cast<std::uint8_t>(bytes.size());
  bytes.insert(bytes.end(), {'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 6, 0, 0, 0});
  EXPECT_FALSE(read_topic(bytes, "A"));
}

TEST(HelpFile, EmptyIndexHasNoTopics) {
  // With no entries the index offset equals the file size, which read_index() must accept: a file
  // without topics is not a damaged one.
  const auto bytes = write_help_file(HelpFormat::kSplit, {});
  MemorySource source(bytes);
  const auto index = read_index(source);
  ASSERT_TRUE(index);
  EXPECT_EQ(nullptr, index->find(topic_name("MAIN_HEL")));
}

TEST(FileSource, ReadsAFileAndRefusesReadsPastItsEnd) {
  // The process id keeps test runs at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("help_file_test_" + std::to_string(::getpid()) + ".HLP");
  const auto bytes = sample_file(HelpFormat::kSplit);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // FileSource measures it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  FileSource source(path.string());
  ASSERT_TRUE(source.is_open());
  EXPECT_EQ(bytes.size(), source.size());
  std::array<std::uint8_t, 4> out;
  // Two of the four bytes exist, and the read must fail as a whole and not return a part.
  EXPECT_FALSE(source.read(bytes.size() - 2, out));
  const auto index = read_index(source);
  ASSERT_TRUE(index);
  EXPECT_TRUE(read_page(source, index->format, *index->find(topic_name("KEYS"))));
  // `source` still has the file open; on a POSIX system the name can be removed all the same.
  std::filesystem::remove(path);
  EXPECT_FALSE(FileSource((path.string() + ".missing")).is_open());
}

}  // namespace
}  // namespace help
