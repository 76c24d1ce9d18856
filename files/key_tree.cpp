/*
 * Reads and writes the nodes of a key file and finds key values in them. A node comes from the
 * root buffer, the cache, this operation's own copies or the file, in that order; a store updates
 * those copies as well as the file, so later loads see the change. Searches go down from the root
 * to the lowest level and then right along the linked leaves, leaving a cursor with its own copy
 * of the leaf. Bad node numbers, entry counts and endless links end in a fatal report.
 */
#include "files/key_tree.h"

#include <string>

#include "files/key_cache.h"
#include "platform/dos_file.h"
#include "runtime/fatal_report.h"

namespace files {
namespace {

constexpr std::size_t kTouchedNodes = 16;  // enough for a change of a tree of 5 levels

}  // namespace

void key_file_io_failure(std::string_view name) {
  std::string text(name);
  text += " :";
  text += std::to_string(platform::extended_dos_error());
  runtime::fatal_error(text, static_cast<runtime::ErrorCode>(platform::last_dos_error()));
}

void KeyTree::fail(runtime::ErrorCode code, std::string_view fallback_text) const {
  if (!key_.full_name_.empty()) runtime::fatal_error(key_.full_name_, code);
  runtime::fatal_error(operation_text_.empty() ? fallback_text : operation_text_, code);
}

void KeyTree::damaged(std::string_view fallback_text) const {
  fail(runtime::error::kInvalidKeyFile, fallback_text);
}

void KeyTree::failed_io() const {
  key_file_io_failure(key_.full_name_.empty() ? operation_text_ : key_.full_name_);
}

const Node& KeyTree::load(NodeNumber number) {
  if (number == 0 || number > header().node_count) damaged("ERROR IN GETNODE");
  if (number == header().root) return key_.root_;
  if (const Node* cached = key_.cache_->find(number)) return *cached;
  if (const Node* met = touched(number)) return *met;
  // read_ is overwritten by each read from the file, which is one reason a returned node is good
  // only until the next load.
  read_ = Node(key_.layout_.entry_size());
  const auto read = key_.storage_->read_at(std::uint64_t{number} * kBlockSize, read_.block());
  if (!read) failed_io();
  // The count is checked before anyone indexes by it: with 9-byte entries, a node claiming more
  // than 55 is refused.
  if (*read != kBlockSize || read_.count() > capacity()) damaged("ERROR IN GETNODE");
  const Node* kept = key_.cache_->keep(number, read_);
  remember(number, read_, kept != nullptr);
  return kept ? *kept : read_;
}

const Node* KeyTree::touched(NodeNumber number) const {
  for (const auto& [met, node] : touched_) {
    if (met == number) return &node;
  }
  return nullptr;
}

void KeyTree::remember(NodeNumber number, const Node& node, bool cached) {
  for (auto& [met, copy] : touched_) {
    if (met == number) {
      copy = node;
      return;
    }
  }
  // When the list is full the node is simply left out, and a later load reads it from the file
  // again.
  if (!cached && touched_.size() < kTouchedNodes) touched_.emplace_back(number, node);
}

void KeyTree::store(NodeNumber number, const Node& node) {
  if (number == 0 || number > header().node_count) damaged("ERROR IN PUTNODE");
  // The root lives in the key's node buffer alone, so no stale copy of it outlives a new root.
  const Node* kept = nullptr;
  if (number == header().root) {
    key_.root_ = node;
    key_.cache_->forget(number);
  } else {
    kept = key_.cache_->keep(number, node);
  }
  // A copy met earlier is refreshed even if the cache took the node, because load turns to that
  // copy once the cache no longer holds the number.
  remember(number, node, kept != nullptr);
  if (!key_.storage_->write_at(std::uint64_t{number} * kBlockSize, node.block())) failed_io();
  // The cursor's index is left alone here; the flag tells the caller that the entries under it may
  // have moved.
  if (sequence_ && sequence_->leaf_ == number) {
    sequence_->copy_ = node;
    sequence_changed_ = true;
  }
}

void KeyTree::write_header() {
  const auto bytes = header().encode();
  if (!key_.storage_->write_at(0, bytes) || !key_.storage_->commit()) failed_io();
}

void KeyTree::check_level(int level) const {
  if (level < 1 || level > key_.header_.levels) damaged("ERROR IN GETNODE");
}

NodeNumber KeyTree::step_right(const Node& node, std::size_t& steps) const {
  // The caller keeps one count for its whole walk, across levels: in a file of 3 nodes the fourth
  // step right is refused.
  if (++steps > node_bound()) damaged("ERROR IN GETNODE");  // the links loop
  return node.next();
}

void KeyTree::stand(KeyCursor& cursor, NodeNumber leaf, const Node& node, std::size_t index) const {
  cursor.leaf_ = leaf;
  cursor.copy_ = node;
  cursor.index_ = index;
  cursor.crossings_ = 0;
}

// Leaves a valid index untouched, so the caller advances it first. When there is no next leaf the
// cursor stays past the end of its present one.
bool KeyTree::settle_forward(KeyCursor& cursor) {
  while (cursor.index_ >= cursor.copy_.count()) {
    const NodeNumber next = cursor.copy_.next();
    if (next == 0) return false;
    // Crossings are signed: forward adds and backward subtracts, so going to and fro does not use
    // up the bound.
    if (++cursor.crossings_ > static_cast<std::int64_t>(node_bound())) damaged();
    cursor.copy_ = load(next);
    if (cursor.copy_.count() == 0) damaged();  // only the root of an empty key is empty
    cursor.leaf_ = next;
    cursor.index_ = 0;
  }
  return true;
}

// The index counts as one past the entry wanted. Index 3 becomes 2 in the same leaf; index 0 with
// 5 entries in the previous leaf becomes 5, then 4.
bool KeyTree::settle_backward(KeyCursor& cursor) {
  while (cursor.index_ == 0) {
    const NodeNumber previous = cursor.copy_.previous();
    if (previous == 0) return false;
    if (--cursor.crossings_ < -static_cast<std::int64_t>(node_bound())) damaged();
    cursor.copy_ = load(previous);
    if (cursor.copy_.count() == 0) damaged();
    cursor.leaf_ = previous;
    cursor.index_ = cursor.copy_.count();
  }
  --cursor.index_;
  return true;
}

NodeNumber KeyTree::leftmost_leaf() {
  NodeNumber number = header().root;
  Node node = key_.root_;
  for (int level = header().levels; level > 1; --level) {
    if (node.count() == 0) damaged();
    number = node.pointer(0);
    node = load(number);
  }
  return number;
}

Found KeyTree::descend(const KeyValue& value, const RecordPosition* position, bool inserting,
                       KeyCursor& cursor) {
  const auto v = value.bytes();
  NodeNumber number = header().root;
  const Node* node = &key_.root_;
  std::size_t steps = 0;
  for (int level = header().levels; level > 1;) {
    // An upper entry holds the highest key below its child, so the first entry not below the value
    // leads to the first leaf that can hold it. With keys 10, 20 and 30, value 15 takes the child
    // of 20. If all are below, the walk goes right on the same level.
    std::size_t i = 0;
    while (i < node->count() && compare_key_bytes(node->key(i), v) < 0) ++i;
    if (i < node->count()) {
      number = node->pointer(i);
      --level;
    } else {
      number = step_right(*node, steps);
      if (number == 0) return Found::kPastEnd;
    }
    node = &load(number);
  }
  // At the lowest level: the first entry not below (value, position), or for an insertion
  // the first one above it; equal values are ordered by record position.
  const auto stops_at = [&](std::size_t i, bool& exact) {
    const auto order = compare_key_bytes(node->key(i), v);
    exact = false;
    if (order != 0) return order > 0;
    // The assigned value is also the one returned: a search stops at the first equal value, an
    // insertion passes all equal ones.
    if (!position) return exact = !inserting;
    const RecordPosition here = node->pointer(i);
    // With equal values at positions 3, 5 and 9, a search for position 5 stops there as exact,
    // while an insertion of 5 stops at 9.
    if (inserting) return here > *position;
    exact = here == *position;
    return here >= *position;
  };
  for (;;) {
    for (std::size_t i = 0; i < node->count(); ++i) {
      bool exact = false;
      if (stops_at(i, exact)) {
        stand(cursor, number, *node, i);
        return exact ? Found::kExact : Found::kGreater;
      }
    }
    number = step_right(*node, steps);
    if (number == 0) return Found::kPastEnd;
    node = &load(number);
  }
}

Found KeyTree::search(const KeyValue& value, const RecordPosition* position, KeyCursor& cursor) {
  if (header().entry_count == 0) {
    stand(cursor, header().root, key_.root_, key_.root_.count());
    return Found::kPastEnd;
  }
  const Found found = descend(value, position, false, cursor);
  if (found == Found::kPastEnd) {
    // Past the end, the cursor is put on the key's last entry: it stands after the last leaf's
    // entries and steps back once. The result still says kPastEnd.
    const NodeNumber last = header().last_leaf;
    const Node leaf = load(last);
    stand(cursor, last, leaf, leaf.count());
    if (!settle_backward(cursor)) cursor.reset();
  }
  return found;
}

}  // namespace files
