/*
 * Opens a key file's storage, checks its header and root, and answers positioning, change and
 * cache requests on the tree inside. The tree operations build a short-lived KeyTree over this
 * object; the tree loads nodes and moves cursors, while the code here decides what the caller's
 * cursor keeps at an end or a refusal. A cursor index equal to its leaf's count means just past
 * that leaf, and the settle calls turn it into a real entry. open() has to return 0 before tree
 * operations run.
 */
#include "files/key_file.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "files/key_cache.h"
#include "files/key_tree.h"
#include "runtime/fatal_report.h"

namespace files {
namespace {

// The nodes that fit in the cache memory.
constexpr std::size_t kCacheCapacity = kCacheMemory / NodeCache::kBytesPerNode;

// How many nodes CACHE loads for `amount`, before the cap of the tree.
std::size_t cache_nodes_for(double amount) {
  // The cap is applied in floating point, before the cast: converting a double too large for
  // size_t would be undefined.
  constexpr double kFit = double{kCacheCapacity};
  // An amount of exactly 1 means the whole cache memory, not one node; 0.25 gives a quarter of the
  // nodes that fit, 5 gives 5.
  const double nodes = amount <= 1      ? amount * kFit
                       : amount <= 1000 ? amount
                                        : amount / NodeCache::kBytesPerNode;
  return static_cast<std::size_t>(std::min(std::floor(nodes), kFit));
}

}  // namespace

KeyCursor::KeyCursor() = default;
KeyCursor::~KeyCursor() = default;
KeyCursor::KeyCursor(const KeyCursor&) = default;
KeyCursor& KeyCursor::operator=(const KeyCursor&) = default;

KeyValue KeyCursor::value() const {
  return on_entry() ? KeyValue(copy_.key(index_)) : KeyValue();
}

void KeyCursor::reset() {
  *this = KeyCursor();
}

// Members are built in declaration order, so layout_ already holds the moved layout when root_
// asks for the entry size.
KeyFile::KeyFile(KeyLayout layout, std::string full_name)
    : layout_(std::move(layout)),
      full_name_(std::move(full_name)),
      root_(layout_.entry_size()),
      cache_(std::make_unique<NodeCache>(kCacheCapacity)) {}

// Defined here because destroying cache_ needs the complete NodeCache, which the header only
// declares.
KeyFile::~KeyFile() = default;

void KeyFile::write_empty(KeyStorage& storage, const KeyLayout& layout,
                          const std::string& full_name) {
  // Block 0 takes the header and block 1 is the root; left at zero, it reads as a leaf with no
  // entries.
  std::array<std::uint8_t, 2 * kBlockSize> bytes{};
  const auto header = KeyHeader::empty(layout).encode();
  std::copy(header.begin(), header.end(), bytes.begin());
  if (!storage.write_at(0, bytes) || !storage.commit()) key_file_io_failure(full_name);
}

runtime::ErrorCode KeyFile::open(std::unique_ptr<KeyStorage> storage) {
  // Nodes cached from an earlier storage must not answer for the new one.
  close();
  storage_ = std::move(storage);
  std::array<std::uint8_t, kKeyHeaderSize> bytes{};
  const auto read = storage_->read_at(0, bytes);
  if (!read) key_file_io_failure(full_name_);
  if (*read < kKeyHeaderSize) return runtime::error::kInvalidKeyFile;
  const KeyHeader header = KeyHeader::decode(bytes);
  if (header.entry_size != layout_.entry_size() || header.node_count == 0 || header.levels < 1 ||
      header.levels > kMaxKeyLevels) {
    return runtime::error::kInvalidKeyFile;
  }

  Node root(layout_.entry_size());
  // Block 0 is the header, so node numbers start at 1.
  bool root_read = header.root != 0 && header.root <= header.node_count;
  if (root_read) {
    // The offset is formed in 64 bits: node 8388608 already starts at byte 4294967296.
    const auto got = storage_->read_at(std::uint64_t{header.root} * kBlockSize, root.block());
    if (!got) key_file_io_failure(full_name_);
    root_read = *got == kBlockSize && root.count() <= layout_.node_capacity();
  }
  if (!root_read) {
    if (!layout_.is_index()) {
      runtime::fatal_error(full_name_.empty() ? "ERROR IN GETNODE" : full_name_,
                           runtime::error::kInvalidKeyFile);
    }
    return runtime::error::kInvalidKeyFile;
  }
  // The file holds blocks 0 to node count; one that is shorter has lost nodes (and new nodes
  // would go far beyond its end).
  const auto length = storage_->size();
  if (!length) key_file_io_failure(full_name_);
  if (*length < (std::uint64_t{header.node_count} + 1) * kBlockSize)
    return runtime::error::kInvalidKeyFile;
  // Set only after the last check, so a refused file leaves open_ false.
  header_ = header;
  root_ = root;
  open_ = true;
  return 0;
}

std::unique_ptr<KeyStorage> KeyFile::close() {
  drop_cache();
  open_ = false;
  return std::move(storage_);
}

bool KeyFile::insert(const KeyValue& value, RecordPosition position, KeyCursor* sequence) {
  if (!has_entry(layout_, value)) return false;
  KeyTree tree(*this, sequence, "ERROR IN ADDKEY ");
  return tree.insert(value, position);
}

CursorShift KeyFile::erase(const KeyValue& value, RecordPosition position, KeyCursor* sequence) {
  if (!has_entry(layout_, value)) return CursorShift::kNone;
  KeyTree tree(*this, sequence);
  return tree.erase(value, position);
}

Found KeyFile::search(const KeyValue& value, std::optional<RecordPosition> position,
                      KeyCursor& cursor) {
  KeyTree tree(*this, nullptr);
  return tree.search(value, position ? &*position : nullptr, cursor);
}

bool KeyFile::first(KeyCursor& cursor) {
  KeyTree tree(*this, nullptr);
  const NodeNumber leaf = tree.leftmost_leaf();
  tree.stand(cursor, leaf, tree.load(leaf), 0);
  if (tree.settle_forward(cursor)) return true;
  cursor.reset();
  return false;
}

bool KeyFile::last(KeyCursor& cursor) {
  KeyTree tree(*this, nullptr);
  const Node leaf = tree.load(header_.last_leaf);
  // Starts one past the last entry; settle_backward then steps to the one before, index 54 in a
  // leaf of 55.
  tree.stand(cursor, header_.last_leaf, leaf, leaf.count());
  if (tree.settle_backward(cursor)) return true;
  cursor.reset();
  return false;
}

bool KeyFile::entry(std::uint32_t number, KeyCursor& cursor) {
  if (number == 0 || number > header_.entry_count) return false;
  KeyTree tree(*this, nullptr);
  KeyCursor walk;
  const NodeNumber leaf = tree.leftmost_leaf();
  tree.stand(walk, leaf, tree.load(leaf), 0);
  // Whole leaves are skipped by their counts. With 55 entries in the first leaf, number 60 starts
  // with 59 remaining, has 4 left after that leaf and ends at index 4 of the second.
  std::uint32_t remaining = number - 1;
  for (;;) {
    if (!tree.settle_forward(walk)) return false;
    const std::size_t here = walk.copy_.count() - walk.index_;
    if (remaining < here) break;
    remaining -= static_cast<std::uint32_t>(here);
    walk.index_ = walk.copy_.count();
  }
  walk.index_ += remaining;
  // The leaves crossed while counting belong to the positioning; left in, they would use up the
  // loop limit of later moves.
  walk.crossings_ = 0;
  cursor = walk;
  return true;
}

bool KeyFile::next(KeyCursor& cursor) {
  if (!cursor.on_entry()) return false;
  if (cursor.index_ + 1 < cursor.copy_.count()) {
    ++cursor.index_;
    return true;
  }
  KeyTree tree(*this, nullptr);
  // A copy moves, so the caller's cursor keeps its entry when there is no next one.
  KeyCursor moved = cursor;
  ++moved.index_;
  if (!tree.settle_forward(moved)) return false;
  cursor = moved;
  return true;
}

bool KeyFile::previous(KeyCursor& cursor) {
  if (!cursor.on_entry()) return false;
  if (cursor.index_ > 0) {
    --cursor.index_;
    return true;
  }
  KeyTree tree(*this, nullptr);
  KeyCursor moved = cursor;
  if (!tree.settle_backward(moved)) return false;
  cursor = moved;
  return true;
}

bool KeyFile::exists(const KeyValue& value) {
  KeyCursor cursor;
  return search(value, std::nullopt, cursor) == Found::kExact;
}

std::uint32_t KeyFile::ordinal(RecordPosition position) {
  KeyCursor walk;
  if (position == 0 || !first(walk)) return 0;
  std::uint32_t ordinal = 1;
  do {
    if (walk.position() == position) return ordinal;
    ++ordinal;
  } while (next(walk));
  return 0;
}

void KeyFile::cache(double amount) {
  // Written as a negation so that NaN is turned away too.
  if (!(amount > 0) || !open_) return;
  if (header_.levels < 2 || header_.node_count < 2) return;
  const std::size_t wanted = std::min<std::size_t>(cache_nodes_for(amount), header_.node_count - 1);

  // Breadth-first below the root: its children left to right, then theirs; each node loaded
  // is kept in the cache.
  struct Pending {
    NodeNumber node;
    int level;
  };
  std::deque<Pending> pending;
  std::size_t loaded = 0;
  KeyTree tree(*this, nullptr);
  const auto queue_children = [&](const Node& node, int level) {
    // Queued nodes count against the limit along with loaded ones, so no more than wanted are
    // loaded.
    for (std::size_t i = 0; i < node.count() && loaded + pending.size() < wanted; ++i) {
      pending.push_back({node.pointer(i), level - 1});
    }
  };
  queue_children(root_, header_.levels);
  while (!pending.empty()) {
    const Pending next = pending.front();
    pending.pop_front();
    const Node node = tree.load(next.node);
    ++loaded;
    // Pointers in a level 1 node are record positions, not node numbers, so leaves queue nothing.
    if (next.level > 1) queue_children(node, next.level);
  }
}

void KeyFile::drop_cache() {
  cache_->clear();
}

std::size_t KeyFile::cached_nodes() const {
  return cache_->size();
}

Node KeyFile::read_node(NodeNumber number) {
  return KeyTree(*this, nullptr).load(number);
}

}  // namespace files
