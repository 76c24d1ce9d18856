/*
 * Sorts the entries of one key and writes them as a finished tree, leaves first. add_record and
 * add_slots turn records into pairs held in memory; when the budget is full, spill sorts them and
 * appends them to the work file as a run. write sorts what is left, Merge yields runs and memory
 * as one ordered stream, and Layout fills the leaves from it and builds the upper levels from
 * their highest keys. Layout sizes the tree from the pair count, so records have to be added
 * before write.
 */
#include "files/key_build.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "files/key_node.h"
#include "files/key_tree.h"

namespace files {
namespace {

constexpr std::size_t kPrefixBytes = 8;
constexpr std::string_view kWorkFileText = "ERROR IN BUILD";  // the work file has no list entry
constexpr std::uint8_t kDeletedStatus = 0x10;
constexpr std::size_t kSlotPrefixSize = 5;
constexpr std::size_t kNodesPerWrite = 128;         // leaves go out 64 KB at a time
constexpr std::size_t kRunBufferBytes = 64 * 1024;  // read-ahead per run while merging

// The first key byte lands in the top bits, so comparing two prefixes as integers orders them as
// their bytes would. Shorter keys are padded with zeros: the key 01 02 gives 0x0102000000000000.
std::uint64_t load_prefix(std::span<const std::uint8_t> key) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < kPrefixBytes; ++i) {
    prefix = prefix << 8 | (i < key.size() ? key[i] : 0);
  }
  return prefix;
}

// Reverses load_prefix. The limit of the key's own size drops the padding, so a 2-byte key gets
// back only the two top bytes.
void store_prefix(std::uint64_t prefix, std::span<std::uint8_t> key) {
  for (std::size_t i = 0; i < std::min(kPrefixBytes, key.size()); ++i) {
    key[i] = static_cast<std::uint8_t>(prefix >> (8 * (kPrefixBytes - 1 - i)));
  }
}

// Entries compare by key value, then by position.
bool entry_less(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // An entry is the 4-byte position followed by the key. This must be the same order as in
  // sort_pairs, or merging the runs would give unsorted output.
  const auto order = compare_key_bytes(a.subspan(4), b.subspan(4));
  return order != 0 ? order < 0 : load_dword(a.data()) < load_dword(b.data());
}

}  // namespace

// Lays the sorted entries out bottom-up: leaves are filled as the entries come, the upper
// levels from the highest key of each node below once the leaves are done.
class KeyBuilder::Layout {
 public:
  Layout(const KeyLayout& layout, std::uint64_t entries, KeyStorage& file,
         const std::string& full_name)
      : layout_(layout),
        file_(file),
        full_name_(full_name),
        capacity_(layout.node_capacity()),
        entry_count_(entries) {
    // Level sizes from the leaves up, until a level of one node.
    std::uint64_t size = std::max<std::uint64_t>(1, (entries + capacity_ - 1) / capacity_);
    sizes_.push_back(size);
    // With 55 entries to a node, 6050 entries need 110 leaves, 2 nodes above them and a root, so
    // sizes_ is 110, 2, 1. No entries still give one leaf, which is then the root.
    while (size > 1) {
      size = (size + capacity_ - 1) / capacity_;
      sizes_.push_back(size);
    }
    // Node numbers from the root down: the level above the leaves starts after those above it.
    std::uint64_t number = 1;
    starts_.resize(sizes_.size());
    // For the sizes 110, 2, 1 the root is node 1, the middle level starts at 2 and the leaves at
    // 4; number ends at 114, so total_ is 113.
    for (std::size_t level = sizes_.size(); level-- > 0;) {
      starts_[level] = number;
      number += sizes_[level];
    }
    total_ = number - 1;
    leaf_ = Node(layout.entry_size());
    last_keys_.reserve(static_cast<std::size_t>(sizes_[0]) * layout.key_length());
  }

  // Pre: entries come in key order, entry_count of them in all.
  void add(std::span<const std::uint8_t> entry) {
    // Equal keys are neighbours in sorted input, so comparing with the previous entry is enough. A
    // duplicate is only noted; both entries are still written.
    if (!layout_.allows_duplicates() && seen_ > 0 &&
        compare_key_bytes(previous_key_, entry.subspan(4)) == 0) {
      duplicates_ = true;
    }
    if (seen_ == 0) first_position_ = load_dword(entry.data());
    last_position_ = load_dword(entry.data());
    ++seen_;
    leaf_.insert_entry(leaf_.count(), entry);
    previous_key_.assign(entry.begin() + 4, entry.end());
    // The last leaf may be partly filled, so reaching the announced count closes it too; with
    // fewer entries than announced it would never be written.
    if (leaf_.count() == capacity_ || seen_ == entry_count_) finish_node(0, leaf_);
  }

  // Writes the upper levels and the header, then commits. Returns whether duplicates were
  // found in a key that does not allow them.
  bool finish() {
    if (entry_count_ == 0) finish_node(0, leaf_);  // an empty root
    // The level above has lower node numbers, so the leaves must go out before its nodes are
    // queued: pending_ is one contiguous stretch of the file.
    flush();
    for (std::size_t level = 1; level < sizes_.size(); ++level) {
      std::vector<std::uint8_t> below = std::move(last_keys_);
      last_keys_.clear();
      done_in_level_ = 0;
      Node node(layout_.entry_size());
      const std::size_t key_length = layout_.key_length();
      const std::uint64_t children = sizes_[level - 1];
      for (std::uint64_t child = 0; child < children; ++child) {
        const std::span<const std::uint8_t> key(&below[child * key_length], key_length);
        node.insert_entry(
            node.count(),
            KeyEntry(static_cast<NodeNumber>(starts_[level - 1] + child), key).bytes());
        if (node.count() == capacity_ || child + 1 == children) finish_node(level, node);
      }
      flush();
    }
    KeyHeader header = KeyHeader::empty(layout_);
    header.root = 1;
    header.entry_count = static_cast<std::uint32_t>(entry_count_);
    header.node_count = static_cast<NodeNumber>(total_);
    header.last_leaf = static_cast<NodeNumber>(total_);
    header.first_position = first_position_;
    header.last_position = last_position_;
    header.levels = static_cast<std::uint16_t>(sizes_.size());
    std::array<std::uint8_t, kBlockSize> block{};
    const auto bytes = header.encode();
    std::copy(bytes.begin(), bytes.end(), block.begin());
    if (!file_.write_at(0, block) || !file_.commit()) key_file_io_failure(full_name_);
    return duplicates_;
  }

 private:
  // The node at `done_in_level_` of `level` is complete: link it and queue it for writing.
  void finish_node(std::size_t level, Node& node) {
    const std::uint64_t index = done_in_level_++;
    const std::uint64_t number = starts_[level] + index;
    node.set_next(index + 1 < sizes_[level] ? static_cast<NodeNumber>(number + 1) : 0);
    node.set_previous(index > 0 ? static_cast<NodeNumber>(number - 1) : 0);
    // Children are handed out in full groups, so with 55 entries to a node, leaf index 54 belongs
    // to the first node above and 55 to the second. This must agree with how finish groups the
    // children.
    node.set_parent(level + 1 < sizes_.size()
                        ? static_cast<NodeNumber>(starts_[level + 1] + index / capacity_)
                        : 0);
    // Taken before clear below empties the node. An empty root has no highest key to pass on.
    if (node.count() > 0) {
      const auto key = node.key(node.count() - 1);
      last_keys_.insert(last_keys_.end(), key.begin(), key.end());
    }
    if (pending_.empty()) pending_first_ = number;
    pending_.insert(pending_.end(), node.block().begin(), node.block().end());
    if (pending_.size() >= kNodesPerWrite * kBlockSize) flush();
    node.clear();
  }

  void flush() {
    if (pending_.empty()) return;
    if (!file_.write_at(pending_first_ * kBlockSize, pending_)) key_file_io_failure(full_name_);
    pending_.clear();
  }

  const KeyLayout& layout_;
  KeyStorage& file_;
  const std::string& full_name_;
  std::size_t capacity_;
  std::uint64_t entry_count_;
  std::vector<std::uint64_t> sizes_;   // nodes per level, the leaves first
  std::vector<std::uint64_t> starts_;  // first node number per level
  std::uint64_t total_ = 0;
  Node leaf_;
  std::vector<std::uint8_t> previous_key_;
  std::vector<std::uint8_t> last_keys_;  // highest key of each node of the level being made
  std::uint64_t done_in_level_ = 0;
  std::uint64_t seen_ = 0;
  RecordPosition first_position_ = 0;
  RecordPosition last_position_ = 0;
  bool duplicates_ = false;
  std::vector<std::uint8_t> pending_;
  std::uint64_t pending_first_ = 0;
};

// Merges the spilled runs of the work file with the sorted pairs still in memory.
class KeyBuilder::Merge {
 public:
  explicit Merge(const KeyBuilder& builder)
      : builder_(builder), entry_size_(builder.layout_.entry_size()) {
    for (const Run& run : builder.runs_) {
      sources_.push_back({run.offset, run.count, {}, 0});
    }
    sources_.push_back({0, builder.pairs_.size(), {}, 0});  // the memory, last
    // refill recognises the memory by its being the last source, so sources_ must be complete
    // before the first refill. A source without entries never enters the heap.
    for (std::size_t s = 0; s < sources_.size(); ++s) {
      if (refill(s)) heap_.push(s);
    }
  }

  // The next entry in order, or an empty span at the end.
  std::span<const std::uint8_t> next() {
    if (heap_.empty()) return {};
    const std::size_t s = heap_.top();
    heap_.pop();
    // Copied because refill may overwrite the buffer the head lies in. The span returned holds
    // until the next call.
    current_.assign(head(s).begin(), head(s).end());
    Source& source = sources_[s];
    source.at += entry_size_;
    // The source is out of the heap while its head moves, since the heap orders by the heads; it
    // returns only if it has another entry.
    if (source.at < source.buffer.size() || refill(s)) heap_.push(s);
    return current_;
  }

 private:
  struct Source {
    std::uint64_t offset;     // next byte of the run in the work file (runs), or next pair
    std::uint64_t remaining;  // entries not yet buffered
    std::vector<std::uint8_t> buffer;
    std::size_t at;
  };

  std::span<const std::uint8_t> head(std::size_t s) const {
    return {sources_[s].buffer.data() + sources_[s].at, entry_size_};
  }

  bool refill(std::size_t s) {
    Source& source = sources_[s];
    if (source.remaining == 0) return false;
    // Only whole entries are buffered: at 20 bytes an entry, 65536 / 20 gives 3276 of them, or
    // 65520 bytes.
    const std::uint64_t take = std::min<std::uint64_t>(
        source.remaining, std::max<std::size_t>(1, kRunBufferBytes / entry_size_));
    source.buffer.resize(static_cast<std::size_t>(take) * entry_size_);
    source.at = 0;
    if (s + 1 == sources_.size()) {
      for (std::uint64_t i = 0; i < take; ++i) {
        builder_.entry_of(builder_.pairs_[static_cast<std::size_t>(source.offset + i)],
                          std::span(source.buffer).subspan(i * entry_size_, entry_size_));
      }
      source.offset += take;
    } else {
      const auto read = builder_.work_file_->read_at(source.offset, source.buffer);
      if (!read || *read != source.buffer.size()) key_file_io_failure(kWorkFileText);
      source.offset += source.buffer.size();
    }
    source.remaining -= take;
    return true;
  }

  struct Later {
    const Merge* merge;
    bool operator()(std::size_t a, std::size_t b) const {
      // priority_queue keeps the greatest element on top; with the arguments swapped, that is the
      // source with the smallest head.
      return entry_less(merge->head(b), merge->head(a));
    }
  };

  const KeyBuilder& builder_;
  std::size_t entry_size_;
  std::vector<Source> sources_;
  // Later holds the address of this Merge, so the object must not be copied or moved.
  std::priority_queue<std::size_t, std::vector<std::size_t>, Later> heap_{Later{this}};
  std::vector<std::uint8_t> current_;
};

// tail_length_ is set before budget_pairs_, which uses it. If a Pair takes 16 bytes, a 12-byte key
// adds 4 tail bytes, and a budget of 1000 allows 50 pairs.
KeyBuilder::KeyBuilder(const KeyLayout& layout, std::size_t memory_budget,
                       WorkFileFactory make_work_file)
    : layout_(layout),
      tail_length_(layout.key_length() > kPrefixBytes ? layout.key_length() - kPrefixBytes : 0),
      budget_pairs_(std::max<std::size_t>(1, memory_budget / (sizeof(Pair) + tail_length_))),
      make_work_file_(std::move(make_work_file)) {}

KeyBuilder::~KeyBuilder() = default;

void KeyBuilder::add_record(RecordPosition position, std::span<const std::uint8_t> record) {
  std::array<std::uint8_t, kMaxKeyLength> bytes;
  const std::span<std::uint8_t> value(bytes.data(), layout_.key_length());
  write_key_value(layout_, record, value);
  if (!layout_.keeps_nulls() && is_null(layout_, value)) return;
  add_value(position, value);
}

void KeyBuilder::add_slots(RecordPosition first_position, std::span<const std::uint8_t> slots,
                           std::size_t slot_length) {
  // Also keeps a zero length from looping forever below.
  if (slot_length <= kSlotPrefixSize) return;
  for (std::size_t at = 0; at + slot_length <= slots.size(); at += slot_length) {
    if (slots[at] & kDeletedStatus) continue;
    // The position comes from the byte offset, so deleted slots still use up a number: with
    // 95-byte slots, offset 190 is first_position + 2.
    add_record(static_cast<RecordPosition>(first_position + at / slot_length),
               slots.subspan(at + kSlotPrefixSize, slot_length - kSlotPrefixSize));
  }
}

void KeyBuilder::add_value(RecordPosition position, std::span<const std::uint8_t> value) {
  if (pairs_.size() >= budget_pairs_) spill();
  // The last field is the pair's index in arrival order; sorting moves the pairs but not tails_,
  // so the index keeps finding the right bytes. Both vectors are emptied together in spill.
  pairs_.push_back({load_prefix(value), position, static_cast<std::uint32_t>(pairs_.size())});
  if (tail_length_) tails_.insert(tails_.end(), value.begin() + kPrefixBytes, value.end());
  ++pair_count_;
}

void KeyBuilder::sort_pairs() {
  const std::size_t tail = tail_length_;
  const std::uint8_t* tails = tails_.data();
  std::sort(pairs_.begin(), pairs_.end(), [tail, tails](const Pair& a, const Pair& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (tail) {
      const int order = std::memcmp(tails + a.tail * tail, tails + b.tail * tail, tail);
      if (order != 0) return order < 0;
    }
    return a.position < b.position;
  });
}

void KeyBuilder::entry_of(const Pair& pair, std::span<std::uint8_t> entry) const {
  store_dword(entry.data(), pair.position);
  const auto key = entry.subspan(4);
  store_prefix(pair.prefix, key);
  if (tail_length_) {
    std::memcpy(key.data() + kPrefixBytes, &tails_[pair.tail * tail_length_], tail_length_);
  }
}

void KeyBuilder::spill() {
  if (!work_file_) work_file_ = make_work_file_();
  sort_pairs();
  const std::size_t entry_size = layout_.entry_size();
  std::vector<std::uint8_t> chunk;
  chunk.reserve(kRunBufferBytes + entry_size);
  const Run run{work_end_, pairs_.size()};
  for (const Pair& pair : pairs_) {
    chunk.resize(chunk.size() + entry_size);
    entry_of(pair, std::span(chunk).last(entry_size));
    if (chunk.size() >= kRunBufferBytes) {
      if (!work_file_->write_at(work_end_, chunk)) key_file_io_failure(kWorkFileText);
      work_end_ += chunk.size();
      chunk.clear();
    }
  }
  if (!chunk.empty() && !work_file_->write_at(work_end_, chunk)) {
    key_file_io_failure(kWorkFileText);
  }
  work_end_ += chunk.size();
  runs_.push_back(run);
  pairs_.clear();
  tails_.clear();
}

bool KeyBuilder::write(KeyStorage& key_file, const std::string& full_name) {
  // Merge reads pairs_ as a sorted source, so the pairs still in memory are sorted before it is
  // built.
  sort_pairs();
  Layout layout(layout_, pair_count_, key_file, full_name);
  Merge merge(*this);
  for (auto entry = merge.next(); !entry.empty(); entry = merge.next()) layout.add(entry);
  return layout.finish();
}

}  // namespace files
