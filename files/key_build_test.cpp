/*
 * Builds key files from generated slots and checks them against figures worked out by hand, with
 * check_key_file, and byte for byte against another way of making the same file. The fixture's
 * build runs a KeyBuilder over the slots, opens the result in key and leaves the file's bytes and
 * the builder's flags in members for the tests to compare. The duplicate test drives the builder
 * directly.
 */
#include "files/key_build.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "files/key_check.h"
#include "files/key_test_support.h"

namespace files {
namespace {

using testing::CountingStorage;
using testing::freq_layout;
using testing::freq_record;
using testing::freq_value;

// add_slots steps by this length, so it must equal the 5 prefix bytes plus the record that
// slots_of appends.
constexpr std::size_t kSlotLength = 95;

// Data slots as the data file holds them: 5-byte prefix (status 0x01 or 0x11), then data.
std::vector<std::uint8_t> slots_of(const std::vector<std::int64_t>& frequencies,
                                   const std::vector<RecordPosition>& deleted = {}) {
  std::vector<std::uint8_t> slots;
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    // Positions count from 1, hence i + 1.
    const bool gone = std::find(deleted.begin(), deleted.end(), i + 1) != deleted.end();
    const std::uint8_t prefix[5] = {static_cast<std::uint8_t>(gone ? 0x11 : 0x01), 0, 0, 0, 0};
    slots.insert(slots.end(), prefix, prefix + 5);
    const auto record = freq_record(frequencies[i]);
    slots.insert(slots.end(), record.begin(), record.end());
  }
  return slots;
}

class KeyBuildTest : public testing::KeyTest {
 protected:
  // Builds FREQS.K01 from the slots with `budget` bytes of sort memory and opens it.
  KeyFile& build(const std::vector<std::uint8_t>& slots, std::size_t budget = kDefaultBuildMemory) {
    KeyBuilder builder(freq_layout(), budget, [this] {
      auto work = std::make_unique<CountingStorage>();
      // The builder owns the storage and destroys it when build returns, so tests may only ask
      // whether work_file is null.
      work_file = work.get();
      return work;
    });
    builder.add_slots(1, slots, kSlotLength);
    auto storage = std::make_unique<CountingStorage>();
    duplicates = builder.write(*storage, "/T/FREQS.K01");
    spilled = builder.spilled();
    // Copied before the storage is handed over to key.
    bytes = storage->bytes();
    EXPECT_EQ(key.open(std::move(storage)), 0);
    for (const auto& problem : check_key_file(key)) ADD_FAILURE() << problem;
    return key;
  }

  KeyFile key{freq_layout(), "/T/FREQS.K01"};
  CountingStorage* work_file = nullptr;
  std::vector<std::uint8_t> bytes;
  bool duplicates = false;
  bool spilled = false;
};

TEST_F(KeyBuildTest, HundredRecordsWithThreeDeletedAndTwoZeros) {
  std::vector<std::int64_t> frequencies;
  for (int i = 0; i < 100; ++i) frequencies.push_back(1500000 - i * 100);
  // The zeros fall on positions 10 and 50, apart from the deleted 3, 30 and 77, so 100 - 5 = 95
  // entries remain: 55 fill the first leaf and 40 go to the second.
  frequencies[9] = frequencies[49] = 0;
  build(slots_of(frequencies, {3, 30, 77}));
  const KeyHeader& h = key.header();
  EXPECT_EQ(h.entry_count, 95u);
  EXPECT_EQ(h.root, 1u);
  EXPECT_EQ(h.node_count, 3u);
  EXPECT_EQ(h.levels, 2);
  EXPECT_EQ(h.last_leaf, 3u);
  EXPECT_EQ(h.first_position, 100u);  // the lowest frequency is the last record
  EXPECT_EQ(h.last_position, 1u);
  EXPECT_EQ(key.read_node(2).count(), 55u);
  EXPECT_EQ(key.read_node(3).count(), 40u);
  const Node root = key.read_node(1);
  ASSERT_EQ(root.count(), 2u);
  EXPECT_EQ(root.pointer(0), 2u);
  EXPECT_EQ(root.pointer(1), 3u);
  EXPECT_EQ(bytes.size(), 4 * 512u);
  EXPECT_FALSE(duplicates);
  EXPECT_FALSE(spilled);
  EXPECT_EQ(work_file, nullptr);
}

TEST_F(KeyBuildTest, NoRecordsGiveAnEmptyKeyFile) {
  build({});
  // The header block and one empty root node.
  EXPECT_EQ(bytes.size(), 1024u);
  MemoryKeyStorage fresh;
  KeyFile::write_empty(fresh, freq_layout(), "x");
  EXPECT_EQ(bytes, fresh.bytes());
}

TEST_F(KeyBuildTest, SpilledRunsGiveTheSameFileAsSortingInMemory) {
  std::mt19937 random(7);
  std::vector<std::int64_t> frequencies;
  // Values run from -1000 to 2999, and 5000 draws from 4000 values must repeat some, so both
  // builds have to break ties by position.
  for (int i = 0; i < 5000; ++i)
    frequencies.push_back(static_cast<std::int64_t>(random() % 4000) - 1000);
  const auto slots = slots_of(frequencies, {5, 17, 4999});
  build(slots);
  const std::vector<std::uint8_t> in_memory = bytes;
  EXPECT_FALSE(spilled);
  key.close();
  build(slots, 1000);  // a few dozen pairs per run
  EXPECT_TRUE(spilled);
  EXPECT_EQ(bytes, in_memory);
  // A built tree takes changes like a grown one.
  for (RecordPosition p = 5001; p <= 5200; ++p) key.insert(freq_value(p % 50 + 1), p);
  // Needs the pair to be in the tree: slot 1 is not deleted, and its frequency must not be zero,
  // or the build would have left it out.
  key.erase(freq_value(frequencies[0]), 1);
  for (const auto& problem : check_key_file(key)) ADD_FAILURE() << problem;
}

TEST_F(KeyBuildTest, DuplicatesAreReportedForAKeyWithoutThem) {
  static constexpr std::uint16_t kField[] = {1};
  static constexpr KeyDeclaration kUnique[] = {{"FRE:FREQ_KEY", 0x20, kField}};
  const KeyLayout unique(testing::kFreqs, kUnique[0]);
  // The flag is both the input and the expected result: equal values must be reported, 10000 and
  // 20000 must not.
  for (const bool twice : {false, true}) {
    KeyBuilder builder(unique, kDefaultBuildMemory,
                       [] { return std::make_unique<CountingStorage>(); });
    builder.add_record(1, freq_record(10000));
    builder.add_record(2, freq_record(twice ? 10000 : 20000));
    MemoryKeyStorage storage;
    EXPECT_EQ(builder.write(storage, "x"), twice);
  }
}

}  // namespace
}  // namespace files
