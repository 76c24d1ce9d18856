#pragma once
// BUILD of one key: the pairs (key value, record position) of every live record with an
// entry are sorted (key value as unsigned bytes, then position) and laid out bottom-up as a
// new key file: full nodes except the last of each level, the root as node 1, then each
// level below it left to right, the leaves last.
//
// Sorting happens in memory up to a memory budget; beyond it, sorted runs are spilled to the
// ".KTP" work file (made only at the first spill, through the factory given) and merged.
//
// Example (100 records, 3 deleted and 2 with frequency 0, FRE:FREQ_KEY):
//   files::KeyBuilder builder(layout, files::kDefaultBuildMemory, make_work_file);
//   for (each live slot r) builder.add_record(r, record_bytes_of(r));
//   builder.write(key_storage, full_name);  // root 1 over leaves 2 and 3 (55 and 40 entries)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/key_storage.h"
#include "files/key_value.h"

namespace files {

inline constexpr std::size_t kDefaultBuildMemory = std::size_t{64} << 20;

class KeyBuilder {
 public:
  using WorkFileFactory = std::function<std::unique_ptr<KeyStorage>()>;

  // `memory_budget` bytes of sorted pairs are held before a run is spilled (at least one
  // pair is always held). `make_work_file` creates the empty ".KTP" file when needed.
  KeyBuilder(const KeyLayout& layout, std::size_t memory_budget, WorkFileFactory make_work_file);
  ~KeyBuilder();
  KeyBuilder(const KeyBuilder&) = delete;
  KeyBuilder& operator=(const KeyBuilder&) = delete;

  // The record at `position` (its data, without the slot prefix); a null key value is left
  // out unless the key keeps nulls.
  void add_record(RecordPosition position, std::span<const std::uint8_t> record);
  // Consecutive slots read in one go, the first being `first_position`: each slot is
  // `slot_length` bytes (5-byte prefix, then the data); deleted slots (status 0x10) are
  // passed over. A partial slot at the end is ignored.
  void add_slots(RecordPosition first_position, std::span<const std::uint8_t> slots,
                 std::size_t slot_length);

  std::uint64_t pairs() const { return pair_count_; }
  bool spilled() const { return work_file_ != nullptr; }

  // Writes the whole key file (header block and nodes) and commits it. Returns true when the
  // key does not allow duplicates and two pairs had equal key values. A failed read or write
  // ends the run with the DOS failure report naming `full_name` (for the work file, "ERROR
  // IN BUILD"). Pre: `key_file` is empty (created anew).
  bool write(KeyStorage& key_file, const std::string& full_name);

 private:
  // A pair in memory: the first 8 key bytes as a big-endian integer (so that most
  // comparisons are one integer compare), the position, and where the rest of the key lies.
  struct Pair {
    std::uint64_t prefix;
    RecordPosition position;
    std::uint32_t tail;  // index into tails_ (keys longer than 8 bytes)
  };
  struct Run {
    std::uint64_t offset;  // in the work file
    std::uint64_t count;
  };
  class Layout;
  class Merge;

  void add_value(RecordPosition position, std::span<const std::uint8_t> value);
  void sort_pairs();
  void spill();
  // The pair at `i` of the sorted memory as an entry: position, then key value.
  void entry_of(const Pair& pair, std::span<std::uint8_t> entry) const;

  KeyLayout layout_;
  std::size_t tail_length_;
  std::size_t budget_pairs_;
  WorkFileFactory make_work_file_;
  std::unique_ptr<KeyStorage> work_file_;
  std::vector<Pair> pairs_;
  std::vector<std::uint8_t> tails_;
  std::vector<Run> runs_;
  std::uint64_t work_end_ = 0;
  std::uint64_t pair_count_ = 0;
};

}  // namespace files
