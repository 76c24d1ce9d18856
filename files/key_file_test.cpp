/*
 * Runs KeyFile on in-memory storage and checks it against worked-out node contents, sorted models
 * and a second key file given the same changes. The fixture opens a fresh key for each test, wraps
 * the add, walk and soundness helpers around it, and captures fatal reports through a sink that
 * fills one shared string. Fatal errors surface as ProgramEnd exceptions, which fatal_code turns
 * into the number printed in the report. Leaves in these tests hold up to 55 entries, and the
 * expected node numbers and counts follow from that capacity.
 */
#include "files/key_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/key_cache.h"
#include "files/key_check.h"
#include "files/key_test_support.h"
#include "runtime/fatal_report.h"
#include "runtime/program_end.h"

namespace files {
namespace {

using testing::CountingStorage;
using testing::freq_layout;
using testing::freq_value;
using testing::OpenKey;

// At file scope because the sink is a plain function and has no fixture to write to.
std::string last_report;
void capture_report(std::string_view report) {
  last_report = report;
}

class KeyFileTest : public testing::KeyTest {
 protected:
  // Clearing the string keeps a report from an earlier test from satisfying a search in this one.
  KeyFileTest() {
    runtime::set_fatal_report_sink(capture_report);
    last_report.clear();
  }
  // The sink and the halting state outlive the fixture, so both are put back even when the test
  // met no fatal error.
  ~KeyFileTest() override {
    runtime::set_fatal_report_sink(nullptr);
    runtime::clear_halting();
  }

  void add(std::int64_t frequency, RecordPosition position) {
    key.key.insert(freq_value(frequency), position);
  }
  // Each problem becomes a non-fatal failure, so one call lists them all and the test goes on.
  void expect_sound() {
    const auto problems = check_key_file(key.key);
    for (const auto& problem : problems) ADD_FAILURE() << problem;
  }
  // Positions in key order, walking forwards.
  std::vector<RecordPosition> walk() {
    std::vector<RecordPosition> positions;
    KeyCursor cursor;
    for (bool on = key.key.first(cursor); on; on = key.key.next(cursor)) {
      positions.push_back(cursor.position());
    }
    return positions;
  }
  // The fatal error code and report of running `action`, or 0 when it returns.
  int fatal_code(const std::function<void()>& action) {
    try {
      action();
    } catch (const runtime::ProgramEnd&) {
      // The run's own error code has to be 72; the specific number, such as 38 or 46, is then
      // taken from the report text. An end with another code gives -1, which matches no expected
      // value.
      return runtime::error_code() == 72 ? extract_code() : -1;
    }
    return 0;
  }
  // The label is 11 characters long, and stoi skips blanks before the digits, so "ERROR CODE: 38"
  // gives 38. Without the label the result is -1.
  static int extract_code() {
    const auto at = last_report.find("ERROR CODE:");
    return at == std::string::npos ? -1 : std::stoi(last_report.substr(at + 11));
  }

  OpenKey key{freq_layout()};
};

TEST_F(KeyFileTest, EmptyKeyFileIsTwoBlocks) {
  const auto& bytes = key.storage->bytes();
  ASSERT_EQ(bytes.size(), 1024u);
  const std::vector<std::uint8_t> header(bytes.begin(), bytes.begin() + 35);
  // Byte 0 is the root's number and byte 8 the node count, both 1. Byte 31 is the entry size, 9
  // for a 5-byte key and a 4-byte pointer, and byte 33 is the number of levels.
  const std::vector<std::uint8_t> expected = {1, 0, 0, 0, 0,    0,  0, 0, 1, 0, 0, 0,
                                              1, 0, 0, 0, 0,    0,  0, 0, 0, 0, 0, 0,
                                              0, 0, 0, 0, 0x30, 55, 1, 9, 0, 1, 0};
  EXPECT_EQ(header, expected);
  EXPECT_TRUE(std::all_of(bytes.begin() + 35, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

// A bad header is returned as 38, while an unreadable root ends the run for a key and is returned
// as 38 for an index. Cutting the file to 600 bytes leaves 88 of the root block's 512. A node
// count of 2 needs 3 blocks, 1536 bytes; the root still reads from the 1024 there, so it is the
// length check that refuses.
TEST_F(KeyFileTest, OpenRefusesDamagedHeaders) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool index;
    int reported;  // 38, 0 for none
    int fatal;     // 38, 0 for none
  } cases[] = {
      {"34 bytes", [](auto& b) { b.resize(34); }, false, 38, 0},
      {"entry size 10", [](auto& b) { b[31] = 10; }, false, 38, 0},
      {"no levels", [](auto& b) { b[33] = 0; }, false, 38, 0},
      {"100 levels", [](auto& b) { b[33] = 100; }, false, 38, 0},
      {"no nodes", [](auto& b) { b[8] = 0; }, false, 38, 0},
      {"root beyond node count", [](auto& b) { b[0] = 2; }, false, 0, 38},
      {"root block missing", [](auto& b) { b.resize(600); }, false, 0, 38},
      {"root count above capacity", [](auto& b) { b[512] = 56; }, false, 0, 38},
      {"more nodes than blocks", [](auto& b) { b[8] = 2; }, false, 38, 0},
      {"index root missing", [](auto& b) { b.resize(600); }, true, 38, 0},
  };
  static constexpr std::uint16_t kField[] = {1};
  static constexpr KeyDeclaration kIndex[] = {{"FRE:FREQ_IDX", 0x31, kField}};
  for (const Case& c : cases) {
    // Each case damages its own copy, so the cases do not add up.
    std::vector<std::uint8_t> bytes = key.storage->bytes();
    c.damage(bytes);
    KeyFile damaged(c.index ? KeyLayout(testing::kFreqs, kIndex[0]) : freq_layout(), "/T/X.K01");
    runtime::ErrorCode result = 0;
    const int fatal = fatal_code(
        [&] { result = damaged.open(std::make_unique<CountingStorage>(std::move(bytes))); });
    EXPECT_EQ(fatal, c.fatal) << c.name;
    // After a fatal error open() has not returned, so there is no result to compare.
    if (!fatal) {
      EXPECT_EQ(result, c.reported) << c.name;
    }
    EXPECT_FALSE(damaged.is_open() && result != 0) << c.name;
    if (fatal) {
      EXPECT_NE(last_report.find("/T/X.K01"), std::string::npos) << c.name;
    }
  }
}

// In ascending order the full leaf is not halved: node 1 keeps its 55 entries, node 2 starts with
// the 56th alone, and node 3 becomes the root above both.
TEST_F(KeyFileTest, FiftySixthAscendingAddMakesANewLeafAndRoot) {
  for (RecordPosition p = 1; p <= 55; ++p) add(1000000 + p, p);
  EXPECT_EQ(key.key.header().levels, 1);
  EXPECT_EQ(key.key.read_node(1).count(), 55u);
  add(1000056, 56);
  const KeyHeader& h = key.key.header();
  EXPECT_EQ(h.root, 3u);
  EXPECT_EQ(h.levels, 2);
  EXPECT_EQ(h.node_count, 3u);
  EXPECT_EQ(h.last_leaf, 2u);
  EXPECT_EQ(h.first_position, 1u);
  EXPECT_EQ(h.last_position, 56u);
  const Node root = key.key.read_node(3);
  ASSERT_EQ(root.count(), 2u);
  EXPECT_EQ(root.pointer(0), 1u);
  // A parent entry carries the highest key of its child, here 1000055 for node 1.
  EXPECT_EQ(KeyValue(root.key(0)), freq_value(1000055));
  EXPECT_EQ(root.pointer(1), 2u);
  EXPECT_EQ(KeyValue(root.key(1)), freq_value(1000056));
  const Node leaf = key.key.read_node(2);
  EXPECT_EQ(leaf.count(), 1u);
  EXPECT_EQ(leaf.previous(), 1u);
  EXPECT_EQ(leaf.parent(), 3u);
  EXPECT_EQ(key.key.read_node(1).next(), 2u);
  expect_sound();
}

// The 55 old entries and the new one are divided 28 and 28. The new node 2 takes the lower half
// and goes to the left, so node 1 remains the last leaf although its number is lower.
TEST_F(KeyFileTest, LowerKeyIntoFullFirstLeafSplitsToTheLeft) {
  for (RecordPosition p = 1; p <= 55; ++p) add(2000000 + p, p);
  add(1000000, 56);
  const KeyHeader& h = key.key.header();
  EXPECT_EQ(h.node_count, 3u);
  EXPECT_EQ(h.root, 3u);
  EXPECT_EQ(h.last_leaf, 1u);
  EXPECT_EQ(h.first_position, 56u);
  const Node left = key.key.read_node(2);
  EXPECT_EQ(left.count(), 28u);  // the first 27 and the new entry
  EXPECT_EQ(left.pointer(0), 56u);
  // Index 0 holds the new entry, so the old entries 1 to 27 sit at indexes 1 to 27.
  EXPECT_EQ(left.pointer(27), 27u);
  EXPECT_EQ(left.next(), 1u);
  EXPECT_EQ(key.key.read_node(1).count(), 28u);
  EXPECT_EQ(key.key.read_node(1).previous(), 2u);
  const Node root = key.key.read_node(3);
  EXPECT_EQ(root.pointer(0), 2u);
  EXPECT_EQ(root.pointer(1), 1u);
  expect_sound();
}

TEST_F(KeyFileTest, FullLeafShiftsItsFirstEntryIntoTheLeftNeighbour) {
  // Steps of 10 leave room for later values between the existing ones.
  for (RecordPosition p = 1; p <= 55; ++p) add(2000000 + 10 * p, p);
  add(1000000, 56);  // splits: leaf 2 holds 56 and 1..27, leaf 1 holds 28..55
  for (RecordPosition p = 57; p <= 83; ++p) add(2000281 + (p - 57), p);  // leaf 1 full again
  ASSERT_EQ(key.key.read_node(1).count(), 55u);
  // The value falls between 2000540 and 2000550 in the full leaf 1. Leaf 2 on its left has 28
  // entries and so has room: it takes entry 28 and no node is added.
  add(2000541, 84);
  const Node left = key.key.read_node(2);
  EXPECT_EQ(left.count(), 29u);
  EXPECT_EQ(left.pointer(28), 28u);  // leaf 1's first entry moved over
  EXPECT_EQ(key.key.read_node(1).count(), 55u);
  // The left leaf now ends with 2000280, so its key in the root has to rise from 2000270.
  EXPECT_EQ(KeyValue(key.key.read_node(3).key(0)), freq_value(2000280));
  EXPECT_EQ(key.key.header().node_count, 3u);
  expect_sound();
}

TEST_F(KeyFileTest, ThreeLevelsGrownAscendingThenEmptiedInRandomOrder) {
  // Two levels hold at most 55 * 55 = 3025 entries, so this count forces a third.
  constexpr RecordPosition kCount = 20000;
  for (RecordPosition p = 1; p <= kCount; ++p) add(1000000 + p, p);
  EXPECT_EQ(key.key.header().levels, 3);
  expect_sound();
  std::vector<RecordPosition> order(kCount);
  for (RecordPosition p = 1; p <= kCount; ++p) order[p - 1] = p;
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  for (std::size_t i = 0; i < order.size(); ++i) {
    key.key.erase(freq_value(1000000 + order[i]), order[i]);
    // The soundness check runs after the first erase and then after each further 2000.
    if (i % 2000 == 0) expect_sound();
  }
  EXPECT_EQ(key.key.header().entry_count, 0u);
  EXPECT_EQ(key.key.header().levels, 1);
  expect_sound();
}

// Random order splits and shifts at the upper levels too, where children change parents.
TEST_F(KeyFileTest, ThreeLevelsGrownInRandomOrderStaySound) {
  std::mt19937 random(5);
  std::set<std::pair<std::int64_t, RecordPosition>> model;
  for (RecordPosition p = 1; p <= 40000; ++p) {
    // 40000 adds over 30000 possible values are bound to repeat some, so equal keys are covered as
    // well.
    const std::int64_t frequency = 1000000 + static_cast<std::int64_t>(random() % 30000);
    add(frequency, p);
    // The set sorts by frequency and then position, the same order the key keeps, so its positions
    // can be compared directly with the walk.
    model.insert({frequency, p});
    if (p % 4000 == 0) expect_sound();
  }
  EXPECT_EQ(key.key.header().levels, 3);
  std::vector<RecordPosition> expected;
  for (const auto& entry : model) expected.push_back(entry.second);
  EXPECT_EQ(walk(), expected);
}

TEST_F(KeyFileTest, EqualKeysOrderByPositionWhateverTheOrderAdded) {
  for (RecordPosition p : {7u, 3u, 9u, 1u}) add(1460000, p);
  add(1450000, 5);
  // Position 5 leads through its lower frequency; the four equal ones follow by position, not in
  // the order they were added.
  EXPECT_EQ(walk(), (std::vector<RecordPosition>{5, 1, 3, 7, 9}));
  expect_sound();
}

TEST_F(KeyFileTest, NullValuesGetNoEntry) {
  const auto before = key.storage->bytes();
  // Equal bytes alone would not show that nothing was written, since a rewrite of the same content
  // looks the same; the write count does.
  const int writes = key.storage->writes;
  add(0, 1);
  // The null value returns before the tree is searched, so the missing entry does not raise error
  // 46.
  key.key.erase(freq_value(0), 1);
  EXPECT_EQ(key.storage->bytes(), before);
  EXPECT_EQ(key.storage->writes, writes);
}

TEST_F(KeyFileTest, NegativeValuesComeFirst) {
  add(10000, 1);
  add(-10000, 2);
  add(-20000, 3);
  add(5, 4);
  // The order follows the signed values -20000, -10000, 5 and 10000.
  EXPECT_EQ(walk(), (std::vector<RecordPosition>{3, 2, 4, 1}));
}

TEST_F(KeyFileTest, DeletingEveryRecordLeavesAnEmptyRootAndZeroBlocks) {
  // 7919 and 1000 share no factor, so the 300 values are distinct but arrive scattered, for
  // instance 1000919 and then 1000838.
  for (RecordPosition p = 1; p <= 300; ++p) add(1000000 + (p * 7919) % 1000, p);
  const NodeNumber nodes = key.key.header().node_count;
  for (RecordPosition p = 1; p <= 300; ++p) {
    key.key.erase(freq_value(1000000 + (p * 7919) % 1000), p);
    expect_sound();
  }
  const KeyHeader& h = key.key.header();
  EXPECT_EQ(h.entry_count, 0u);
  EXPECT_EQ(h.first_position, 0u);
  EXPECT_EQ(h.last_position, 0u);
  EXPECT_EQ(h.levels, 1);
  // Emptied nodes are not taken off the node count, so the file keeps its length and their blocks
  // are zeroed in place.
  EXPECT_EQ(h.node_count, nodes);
  EXPECT_EQ(key.key.read_node(h.root).count(), 0u);
  const auto& bytes = key.storage->bytes();
  EXPECT_EQ(bytes.size(), (nodes + 1) * 512u);
  EXPECT_TRUE(std::all_of(bytes.begin() + 512, bytes.end(), [](std::uint8_t b) { return b == 0; }));
  KeyCursor cursor;
  EXPECT_FALSE(key.key.first(cursor));
}

TEST_F(KeyFileTest, ErasingAnEntryThatIsNotThereIsFatal46) {
  add(1000000, 1);
  // The value is present, but only with position 1; an entry matches on both parts.
  EXPECT_EQ(fatal_code([&] { key.key.erase(freq_value(1000000), 2); }), 46);
  EXPECT_NE(last_report.find("/T/FREQS.K01"), std::string::npos);
}

// Random adds and deletes against a model, checking the tree after every change; the same
// operations on a second key file give the same bytes.
TEST_F(KeyFileTest, RandomChangesKeepTheTreeSoundAndRepeatable) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OpenKey first(freq_layout()), second(freq_layout());
    std::set<std::pair<std::int64_t, RecordPosition>> model;
    std::mt19937 random(seed);
    RecordPosition next_position = 1;
    for (int step = 0; step < 3000; ++step) {
      // About one step in three removes, so the key grows over the run while leaves still lose
      // entries.
      const bool remove = !model.empty() && random() % 3 == 0;
      if (remove) {
        auto it = model.begin();
        std::advance(it, random() % model.size());
        for (OpenKey* k : {&first, &second}) k->key.erase(freq_value(it->first), it->second);
        model.erase(it);
      } else {
        // The remainder 0 to 199 is made signed before 50 is taken off, giving -50 to 149; so
        // narrow a range yields many equal keys.
        const std::int64_t frequency = static_cast<std::int64_t>(random() % 200) - 50;
        // Zero is the null value and gets no entry, so it must not enter the model either.
        if (frequency == 0) continue;
        const RecordPosition position = next_position++;
        for (OpenKey* k : {&first, &second}) k->key.insert(freq_value(frequency), position);
        model.insert({frequency, position});
      }
      if (step % 100 == 0) {
        // FAIL leaves the test at the first problem, before later steps pile more on a broken
        // tree.
        for (const auto& problem : check_key_file(first.key)) FAIL() << problem;
      }
    }
    for (const auto& problem : check_key_file(first.key)) FAIL() << problem;
    std::vector<RecordPosition> expected;
    for (const auto& [frequency, position] : model) expected.push_back(position);
    std::vector<RecordPosition> forwards, backwards;
    KeyCursor cursor;
    for (bool on = first.key.first(cursor); on; on = first.key.next(cursor)) {
      forwards.push_back(cursor.position());
    }
    for (bool on = first.key.last(cursor); on; on = first.key.previous(cursor)) {
      // Inserting at the front turns the backward walk round, so both walks are compared with the
      // same list.
      backwards.insert(backwards.begin(), cursor.position());
    }
    EXPECT_EQ(forwards, expected);
    EXPECT_EQ(backwards, expected);
    // Compares whole files, so unused bytes and node numbering must agree too, not just the
    // entries.
    EXPECT_EQ(first.storage->bytes(), second.storage->bytes());
  }
}

TEST_F(KeyFileTest, SearchOutcomes) {
  add(1450000, 1);
  add(1465200, 2);
  add(1465200, 4);
  add(1470000, 3);
  // The key order is positions 1, 2, 4, 3. With a position given, value and position are compared
  // together: 1465200 with 3 finds the equal value at position 4, while 1465200 with 5 lies above
  // both equal entries and goes on to 1470000 at position 3.
  struct Case {
    std::int64_t frequency;
    std::optional<RecordPosition> position;
    Found found;
    RecordPosition stands_on;
  } cases[] = {
      {1460000, std::nullopt, Found::kGreater, 2},
      {1465200, std::nullopt, Found::kExact, 2},
      {1465200, 4, Found::kExact, 4},
      {1465200, 3, Found::kGreater, 4},
      {1465200, 5, Found::kGreater, 3},
      {1480000, std::nullopt, Found::kPastEnd, 3},
      {-10000, std::nullopt, Found::kGreater, 1},
  };
  for (const Case& c : cases) {
    KeyCursor cursor;
    EXPECT_EQ(key.key.search(freq_value(c.frequency), c.position, cursor), c.found) << c.frequency;
    EXPECT_EQ(cursor.position(), c.stands_on) << c.frequency;
  }
  EXPECT_TRUE(key.key.exists(freq_value(1470000)));
  EXPECT_FALSE(key.key.exists(freq_value(1460000)));
  // Entry 4 comes after 1 and 2, so its ordinal is 3, and entry(3) below leads back to it.
  EXPECT_EQ(key.key.ordinal(4), 3u);
  EXPECT_EQ(key.key.ordinal(9), 0u);
  KeyCursor cursor;
  ASSERT_TRUE(key.key.entry(3, cursor));
  EXPECT_EQ(cursor.position(), 4u);
  EXPECT_FALSE(key.key.entry(5, cursor));
}

TEST_F(KeyFileTest, SearchOfAnEmptyKeyIsPastEndNowhere) {
  KeyCursor cursor;
  EXPECT_EQ(key.key.search(freq_value(1), std::nullopt, cursor), Found::kPastEnd);
  EXPECT_FALSE(cursor.on_entry());
  // Moving a cursor that stands nowhere just returns false.
  EXPECT_FALSE(key.key.next(cursor));
}

TEST_F(KeyFileTest, CursorReadsANodeOnlyWhenCrossingLeaves) {
  for (RecordPosition p = 1; p <= 200; ++p) add(1000000 + p, p);
  key.key.drop_cache();  // the adds kept every node they wrote
  KeyCursor cursor;
  ASSERT_TRUE(key.key.first(cursor));
  // Counted after first(), which has already read the first leaf.
  const int reads_at_start = key.storage->reads;
  int steps = 0;
  while (key.key.next(cursor)) ++steps;
  EXPECT_EQ(steps, 199);
  EXPECT_EQ(cursor.position(), 200u);
  const int leaves = static_cast<int>(key.key.header().node_count) - 1;  // all but the root
  // 200 ascending entries fill three leaves of 55 and put 35 in a fourth. The first leaf is
  // already in the cursor, so 199 steps cost only three reads.
  EXPECT_EQ(key.storage->reads - reads_at_start, leaves - 1);
}

// The file's sequence stands on entry `at` (by position) of 1..6 in one leaf; the entry
// `removed` goes. Then NEXT and PREVIOUS read what the record operations promise.
TEST_F(KeyFileTest, EraseMovesTheSequenceOffTheRemovedEntry) {
  // With 3 gone the cursor falls back to 2, which PREVIOUS must then read itself instead of
  // stepping on to 1. With 1 gone there is nothing before it, so the cursor goes to 2 and NEXT
  // reads that. Erasing 2 while on 5 shifts the index in the leaf, but the entry stays the same.
  struct Case {
    RecordPosition at, removed;
    CursorShift shift;
    RecordPosition stands_on;
  } cases[] = {
      {3, 3, CursorShift::kPendingPrevious, 2},  // PREVIOUS reads 2, NEXT reads 4
      {1, 1, CursorShift::kPendingNext, 2},      // NEXT reads 2
      {5, 2, CursorShift::kNone, 5},             // still on its own entry
      {2, 5, CursorShift::kNone, 2},
  };
  for (const Case& c : cases) {
    OpenKey k(freq_layout());
    for (RecordPosition p = 1; p <= 6; ++p) k.key.insert(freq_value(1000000 + p), p);
    KeyCursor sequence;
    k.key.search(freq_value(1000000 + c.at), std::nullopt, sequence);
    EXPECT_EQ(k.key.erase(freq_value(1000000 + c.removed), c.removed, &sequence), c.shift)
        << c.at << " " << c.removed;
    EXPECT_EQ(sequence.position(), c.stands_on) << c.at << " " << c.removed;
  }
}

// The sequence stands on a random entry while random entries go, down to an empty key (leaves
// emptied and unlinked beside it or under it, the root collapsing): after each erase NEXT and
// PREVIOUS, as the shift tells them to, read the neighbours the entry has now.
TEST_F(KeyFileTest, AfterAnyEraseTheSequenceReadsTheNeighboursOfItsEntry) {
  std::mt19937 random(3);
  std::vector<std::pair<std::int64_t, RecordPosition>> model;
  for (RecordPosition p = 1; p <= 1500; ++p) {
    // 1500 entries share 400 values, so neighbours often differ by position alone.
    model.emplace_back(1000000 + static_cast<std::int64_t>(random() % 400), p);
    add(model.back().first, p);
  }
  std::sort(model.begin(), model.end());
  // Beyond the end this gives 0, the position a cursor reports when it stands nowhere.
  const auto position_at = [&](std::size_t i) { return i < model.size() ? model[i].second : 0; };
  while (model.size() > 1) {
    const std::size_t stand = random() % model.size();
    // At least one erase in three, on average, takes the very entry the sequence stands on.
    const std::size_t gone = random() % 3 == 0 ? stand : random() % model.size();
    const RecordPosition own = model[stand].second;
    KeyCursor sequence;
    // The position is needed because equal values would otherwise lead to the first of them.
    ASSERT_EQ(key.key.search(freq_value(model[stand].first), own, sequence), Found::kExact);
    const CursorShift shift =
        key.key.erase(freq_value(model[gone].first), model[gone].second, &sequence);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(gone));
    // The entry's index among those left, then its neighbours.
    const std::size_t at = stand - (gone < stand ? 1 : 0);
    const RecordPosition after = position_at(gone == stand ? at : at + 1);
    const RecordPosition before = at == 0 ? 0 : position_at(at - 1);
    KeyCursor forwards = sequence, backwards = sequence;
    // With a pending shift the cursor already stands on the entry to be read, so the short circuit
    // keeps it from moving past it. The two copies let both directions start from the same place.
    const bool moved_on = shift == CursorShift::kPendingNext || key.key.next(forwards);
    const bool moved_back = shift == CursorShift::kPendingPrevious || key.key.previous(backwards);
    SCOPED_TRACE(std::to_string(model.size()) + " left, erased " + std::to_string(gone) +
                 " standing on " + std::to_string(stand));
    EXPECT_EQ(moved_on ? forwards.position() : 0, after);
    EXPECT_EQ(moved_back ? backwards.position() : 0, before);
    if (gone != stand) {
      EXPECT_EQ(sequence.position(), own);
    }
    if (model.size() % 100 == 0) expect_sound();
  }
  expect_sound();
}

TEST_F(KeyFileTest, EraseOfAWholeLeafMovesTheSequenceToTheNextLeaf) {
  for (RecordPosition p = 1; p <= 56; ++p) add(1000000 + p, p);  // leaf 2 holds only 56
  add(1000057, 57);
  KeyCursor sequence;
  key.key.search(freq_value(1000056), std::nullopt, sequence);
  key.key.erase(freq_value(1000057), 57);
  // 56 is the last entry of leaf 2 and the highest in the key, so nothing follows it and the
  // cursor goes back to 55, pending for PREVIOUS.
  EXPECT_EQ(key.key.erase(freq_value(1000056), 56, &sequence), CursorShift::kPendingPrevious);
  EXPECT_EQ(sequence.position(), 55u);  // the root collapsed onto leaf 1
  // With leaf 2 empty the root has one child left, and that child takes over as the root.
  EXPECT_EQ(key.key.header().root, 1u);
  EXPECT_EQ(key.key.header().levels, 1);
  expect_sound();
}

TEST_F(KeyFileTest, InsertIntoTheSequencesLeafAsksForARefind) {
  add(1000000, 1);
  add(1000002, 2);
  KeyCursor sequence;
  key.key.first(sequence);
  // The new entry goes between the two existing ones, in the leaf the sequence has a copy of, so
  // that copy no longer matches.
  EXPECT_TRUE(key.key.insert(freq_value(1000001), 3, &sequence));
}

TEST_F(KeyFileTest, CacheServesReadsAndWritesThrough) {
  // 37 and 3000 share no factor, so the 3000 values are distinct and arrive out of order.
  for (RecordPosition p = 1; p <= 3000; ++p) add(1000000 + (p * 37) % 3000, p);
  OpenKey uncached(freq_layout());
  for (RecordPosition p = 1; p <= 3000; ++p) {
    uncached.key.insert(freq_value(1000000 + (p * 37) % 3000), p);
  }
  key.key.cache(1000);
  EXPECT_EQ(key.key.cached_nodes(), key.key.header().node_count - 1);
  // Taken after cache() has loaded the nodes: the full walk and the search that follow must not
  // add a single read.
  const int reads = key.storage->reads;
  EXPECT_EQ(walk().size(), 3000u);
  KeyCursor cursor;
  key.key.search(freq_value(1001234), std::nullopt, cursor);
  EXPECT_EQ(key.storage->reads, reads);
  for (RecordPosition p = 3001; p <= 3100; ++p) {
    key.key.insert(freq_value(1000000 + p), p);
    uncached.key.insert(freq_value(1000000 + p), p);
  }
  // Position 1 was added with 1 * 37, so this is its entry.
  key.key.erase(freq_value(1000000 + 37), 1);
  uncached.key.erase(freq_value(1000000 + 37), 1);
  // Cached nodes must still be written through, so both files end up with the same bytes.
  EXPECT_EQ(key.storage->bytes(), uncached.storage->bytes());
  expect_sound();
}

TEST_F(KeyFileTest, CacheAmounts) {
  for (RecordPosition p = 1; p <= 3000; ++p) add(1000000 + p, p);
  const std::size_t below_root = key.key.header().node_count - 1;
  // 5 is a number of nodes and 0.25 a share of the memory, more than this tree needs and so cut to
  // the nodes below the root. Amounts above 1000 are bytes: seven times kBytesPerNode keeps
  // exactly seven nodes.
  struct Case {
    double amount;
    std::size_t nodes;
  } cases[] = {{0, 0},
               {-1, 0},
               {5, 5},
               {0.25, below_root},
               {516.0 * 1000, below_root},
               {NodeCache::kBytesPerNode * 7.0, 7}};
  for (const Case& c : cases) {
    // cache() adds to what is already held, so without this the counts would carry over between
    // cases.
    key.key.drop_cache();
    key.key.cache(c.amount);
    EXPECT_EQ(key.key.cached_nodes(), c.nodes) << c.amount;
  }
}

TEST_F(KeyFileTest, DamagedTreesEndTheRunCleanly) {
  for (RecordPosition p = 1; p <= 200; ++p) add(1000000 + p, p);
  const std::vector<std::uint8_t> good = key.storage->bytes();
  const NodeNumber second_leaf = key.key.read_node(key.key.header().root).pointer(1);
  const NodeNumber first_leaf = key.key.read_node(key.key.header().root).pointer(0);
  // Byte 0 of a node is its count, the link to the next leaf starts at byte 1, and the first
  // entry's pointer starts at byte 13. Pointing the second leaf back at the first makes a ring,
  // which is noticed once the cursor has crossed more leaves than there are nodes.
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"leaf links loop", [&](auto& b) { store_dword(&b[second_leaf * 512 + 1], first_leaf); }},
      {"count above capacity", [&](auto& b) { b[second_leaf * 512] = 200; }},
      {"child beyond node count", [&](auto& b) { b[key.key.header().root * 512 + 13] = 99; }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    KeyFile damaged(freq_layout(), "/T/D.K01");
    // open() succeeds on these files: it checks the header, the root's count and the file length,
    // but does not follow the root's pointers or look into the leaves.
    ASSERT_EQ(damaged.open(std::make_unique<CountingStorage>(std::move(bytes))), 0) << c.name;
    const int code = fatal_code([&] {
      KeyCursor cursor;
      for (bool on = damaged.first(cursor); on; on = damaged.next(cursor)) {
      }
      // Reached only if the walk ends without a fatal error; the inserts then go in above the
      // existing entries, at the right edge of the tree.
      for (RecordPosition p = 201; p <= 400; ++p) damaged.insert(freq_value(1000000 + p), p);
    });
    EXPECT_EQ(code, 38) << c.name;
    EXPECT_NE(last_report.find("/T/D.K01"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace files
