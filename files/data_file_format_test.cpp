/*
 * Pins the stored format to literal bytes and numbers, so a change that encode and decode shared,
 * and a round trip alone would miss, still fails. It works in memory, without a data file.
 */
#include "files/data_file_format.h"

#include <gtest/gtest.h>

namespace files {
namespace {

TEST(DataFileFormatTest, HeaderRoundTripsAtItsOffsets) {
  DataFileHeader header;
  header.attributes = 0x00A0;
  header.key_count = 1;
  // Four different bytes show both place and order: the lowest, 0x04, must land at offset 5 and
  // the highest, 0x01, at offset 8.
  header.slot_count = 0x01020304;
  header.record_length = 95;
  header.data_offset = 272;
  header.free_head = 7;
  header.record_name = {'R', 'E', 'C', 'O', 'R', 'D', ' ', ' ', ' ', ' ', ' ', ' '};
  header.prefix = {'F', 'R', 'E'};
  header.transaction_mark = 9;  // never written
  header.change_date = 69000;
  const auto bytes = header.encode();
  EXPECT_EQ(bytes[0], 0x4E);
  EXPECT_EQ(bytes[1], 0x33);
  EXPECT_EQ(bytes[2], 0xA0);
  EXPECT_EQ(bytes[5], 0x04);
  EXPECT_EQ(bytes[8], 0x01);
  EXPECT_EQ(bytes[19], 95);
  EXPECT_EQ(bytes[21], 0x10);  // 272
  EXPECT_EQ(bytes[22], 0x01);
  EXPECT_EQ(bytes[33], 7);
  EXPECT_EQ(bytes[37], 'R');
  EXPECT_EQ(bytes[61], 'F');
  EXPECT_EQ(bytes[71], 0);
  const DataFileHeader back = DataFileHeader::decode(bytes);
  EXPECT_EQ(back.slot_count, header.slot_count);
  EXPECT_EQ(back.change_date, 69000u);
  // The 9 set above comes back as 0 because encode writes 0 whatever the member holds.
  EXPECT_EQ(back.transaction_mark, 0u);
  EXPECT_EQ(back.prefix, header.prefix);
}

TEST(DataFileFormatTest, StandardDateCountsFrom28December1800) {
  EXPECT_EQ(standard_date(1801, 1, 1), 4u);
  EXPECT_EQ(standard_date(1800, 12, 28), 0u);
  // 1 January 1900 is 4 + 99 x 365 + 24 leap days = 36163, and 59 days more make 36222; a leap
  // 1900 would give 36223.
  EXPECT_EQ(standard_date(1900, 3, 1), 36222u);                           // 1900 was no leap year
  EXPECT_EQ(standard_date(2000, 3, 1) - standard_date(2000, 2, 28), 2u);  // 2000 was
  EXPECT_EQ(standard_time(0, 0, 0, 0), 1u);
  EXPECT_EQ(standard_time(23, 59, 59, 99), 8640000u);
}

TEST(DataFileFormatTest, ChangeStampsWithinOneHundredthDiffer) {
  // Each row gives the old stamp, the current one and the time expected; the date returned is not
  // compared.
  struct Case {
    ChangeStamp old_stamp, now;
    std::uint32_t time;
  } cases[] = {
      {{69000, 500}, {69000, 500}, 501},
      {{69000, 500}, {69000, 501}, 501},
      {{69000 + 256, 500}, {69000, 500}, 501},  // only the low byte of the date compares
      {{69001, 500}, {69000, 500}, 500},
      {{69000, 500 + (1 << 24)}, {69000, 500}, 501},  // nor the time above 24 bits
  };
  for (const Case& c : cases) EXPECT_EQ(next_change_stamp(c.old_stamp, c.now).time, c.time);
}

TEST(DataFileFormatTest, SlotPrefix) {
  // 0x15 is deleted, changed and added together; 0x05 below lacks only the deleted bit, so
  // deleted() must test that bit and not the whole byte.
  const SlotPrefix prefix{0x15, 0x00000102};
  const auto bytes = prefix.encode();
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 5>{0x15, 0x02, 0x01, 0, 0}));
  EXPECT_TRUE(SlotPrefix::decode(bytes).deleted());
  EXPECT_FALSE(SlotPrefix::decode(std::array<std::uint8_t, 5>{0x05, 0, 0, 0, 0}).deleted());
}

}  // namespace
}  // namespace files
