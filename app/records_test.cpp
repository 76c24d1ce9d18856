/*
 * Pins the declared files to their exact bytes on disk and checks the field objects, the clear
 * modes and the reset of the program variables. Expected bytes are put together from numbers and
 * text and compared with ranges cut from the files. FREQS, KEYWORDS and the variables are global,
 * so each test first creates, clears or sets what it relies on.
 */
#include "app/records.h"

#include <gtest/gtest.h>

#include <string>

#include "files/file_test_support.h"

namespace app {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view s) {
  return {s.begin(), s.end()};
}
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// Does no range check, so the tests assert the file size before they cut.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t length) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
          bytes.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

class RecordsTest : public files::testing::FilesTest {};

TEST_F(RecordsTest, CreateWritesTheWorkedExampleFiles) {
  files::create(FREQS);
  files::create(KEYWORDS);
  ASSERT_EQ(runtime::error_code(), 0);
  const Bytes freqs = bytes_of(full("FREQS.DAT"));
  // 85 bytes of header, 6 field entries of 27 and one key entry of 25: 85 + 162 + 25 = 272.
  ASSERT_EQ(freqs.size(), 272u);
  EXPECT_EQ(bytes_of(full("FREQS.K01")).size(), 1024u);
  // Numbers are stored low byte first: 0x10, 0x01 is 272, where the records start. 95 is the
  // 90-byte record plus 5 bytes in front of it.
  EXPECT_EQ(slice(freqs, 0, 37),
            (Bytes{0x4E, 0x33, 0xA0, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0,
                   95,   0,    0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The s suffix keeps the four zero bytes; a plain literal would end at the first.
  EXPECT_EQ(slice(freqs, 37, 34), text("RECORD      "
                                       "            "
                                       "FRE"
                                       "   "
                                       "\0\0\0\0"s));
  // An entry is a type byte, a name padded to 16 and 10 bytes that begin with offset, length,
  // digits and places.
  EXPECT_EQ(slice(freqs, 85, 27),
            concat({{8}, text("FRE:FREQUENCY   "), {0, 0, 5, 0, 5, 4, 0, 0, 0, 0}}));
  EXPECT_EQ(slice(freqs, 85 + 5 * 27, 27),
            concat({{3}, text("FRE:KEYWORD     "), {80, 0, 10, 0, 0, 0, 0, 0, 0, 0}}));
  // 247 is 85 + 6 * 27, just past the last field entry.
  EXPECT_EQ(slice(freqs, 247, 25),
            concat({{1}, text("FRE:FREQ_KEY    "), {0x30, 5, 8, 1, 0, 0, 0, 5}}));

  const Bytes keywords = bytes_of(full("KEYWORDS.DAT"));
  // One field and one key: 85 + 27 + 25 = 137.
  ASSERT_EQ(keywords.size(), 137u);
  EXPECT_EQ(keywords[19], 15);
  EXPECT_EQ(slice(keywords, 85, 27),
            concat({{3}, text("KEY:KEYWORDS    "), {0, 0, 10, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(slice(keywords, 112, 25),
            concat({{1}, text("KEY:KEYWORDS_KEY"), {0x30, 10, 3, 1, 0, 0, 0, 10}}));
}

TEST_F(RecordsTest, FieldsReadAndWriteTheRecordBuffer) {
  files::create(FREQS);
  files::clear(FREQS);
  FRE.FREQUENCY.set(460.375);
  FRE.AGENCY.assign("COUNTY SHERIFF");
  FRE.KEYWORD.variable().set_text("police");
  files::add(FREQS);
  const Bytes freqs = bytes_of(full("FREQS.DAT"));
  // One record added: 272 + 95 = 367.
  ASSERT_EQ(freqs.size(), 367u);
  // After the 5 leading bytes come a zero sign digit, 00460 and 3750, with the decimal point
  // implied.
  EXPECT_EQ(slice(freqs, 272, 10), (Bytes{1, 0, 0, 0, 0, 0x00, 0x04, 0x60, 0x37, 0x50}));
  EXPECT_EQ(slice(freqs, 272 + 5 + 80, 10), text("police    "));
  // Blanks the buffer, so the values checked below can only come from the get.
  files::clear(FREQS);
  EXPECT_EQ(FRE.AGENCY.trimmed(), "");
  files::get(FREQS, 1);
  EXPECT_DOUBLE_EQ(FRE.FREQUENCY.variable().number(), 460.375);
  EXPECT_EQ(FRE.AGENCY.view(), "COUNTY SHERIFF                ");
}

// Works on the record buffer alone and creates no file. A leading 8 marks a negative number, so
// the lowest frequency is -99999.9999 and the highest 99999.9999. The other 85 of the 90 bytes are
// text.
TEST_F(RecordsTest, ClearGivesBlankLowestAndHighestValues) {
  struct Case {
    files::ClearTo to;
    Bytes frequency;
    std::uint8_t text_byte;
  } cases[] = {
      {files::ClearTo::kBlank, {0, 0, 0, 0, 0}, ' '},
      {files::ClearTo::kLowest, {0x89, 0x99, 0x99, 0x99, 0x99}, 0x00},
      {files::ClearTo::kHighest, {0x09, 0x99, 0x99, 0x99, 0x99}, 0xFF},
  };
  for (const Case& c : cases) {
    files::clear(FREQS, c.to);
    const auto bytes = FREQS.record_bytes();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), c.frequency);
    EXPECT_EQ(std::count(bytes.begin() + 5, bytes.end(), c.text_byte), 85);
  }
}

TEST_F(RecordsTest, ProgramVariablesStartAsDeclared) {
  ACTION = action::kSelect;
  MESSAGE = "SAVED";
  PAGE_NO = 3;
  reset_program_variables();
  EXPECT_EQ(ACTION, 0);
  // Cleared text is 30 blanks, not an empty string, because view() returns the full width.
  EXPECT_EQ(MESSAGE.view(), std::string(30, ' '));
  EXPECT_EQ(PAGE_NO, 0);
  EXPECT_EQ(LINE_NO, 0);
  EXPECT_EQ(SEARCH_KEYWORD.view(), std::string(10, ' '));
  EXPECT_EQ(LINE_FILLER.view(), " ");
}

}  // namespace
}  // namespace app
