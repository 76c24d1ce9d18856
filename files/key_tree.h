#pragma once
// Inside a KeyFile: node I/O with its checks, and the tree algorithms. One KeyTree lives for
// one operation; it knows the file's sequence cursor (if any) so that a write of the leaf the
// cursor stands in refreshes the cursor's copy and is reported to the caller.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "files/key_file.h"

namespace files {

// The fatal report for a failed read or write of a key or work file: the file's name, " :"
// and the extended DOS error; the error number is the DOS error.
[[noreturn]] void key_file_io_failure(std::string_view name);

class KeyTree {
 public:
  KeyTree(KeyFile& key, KeyCursor* sequence, std::string_view operation_text = {})
      : key_(key), sequence_(sequence), operation_text_(operation_text) {}

  // Node I/O (Read node / Write node): node 0 and nodes above the node count are refused
  // (fatal 38); the root comes from the key's node buffer, cached nodes from the cache, and
  // a node this operation met already from its own copy. The node returned stays valid until
  // the next load or store.
  const Node& load(NodeNumber number);
  void store(NodeNumber number, const Node& node);
  // The 35 header bytes at offset 0, then a commit of the key file.
  void write_header();

  [[noreturn]] void damaged(std::string_view fallback_text = "ERROR IN GETNODE") const;
  [[noreturn]] void failed_io() const;

  Found search(const KeyValue& value, const RecordPosition* position, KeyCursor& cursor);
  bool insert(const KeyValue& value, RecordPosition position);
  CursorShift erase(const KeyValue& value, RecordPosition position);

  // The cursor stands at (leaf, index) of a freshly loaded leaf; entries are searched from
  // there along the lowest level.
  void stand(KeyCursor& cursor, NodeNumber leaf, const Node& node, std::size_t index) const;
  // Moves to the next (previous) leaf while the cursor's index is past its leaf's entries
  // (before its first); false when there is none.
  bool settle_forward(KeyCursor& cursor);
  bool settle_backward(KeyCursor& cursor);
  // The leftmost leaf, found along the first entries.
  NodeNumber leftmost_leaf();

  std::size_t capacity() const { return key_.layout_.node_capacity(); }
  // The most nodes a walk can meet (open made sure the file holds them); a walk that steps
  // further is in a loop.
  std::uint64_t node_bound() const { return key_.header_.node_count; }
  KeyHeader& header() { return key_.header_; }
  bool sequence_leaf_changed() const { return sequence_changed_; }

 private:
  // A search that stands at the lowest level on the first entry not below (value, position)
  // when `inserting` is false, or above it when true.
  Found descend(const KeyValue& value, const RecordPosition* position, bool inserting,
                KeyCursor& cursor);
  // The node to the right of `node` at its level, counted against the node count.
  NodeNumber step_right(const Node& node, std::size_t& steps) const;

  // Insert helpers; `level` 1 is the lowest. An upper-level entry's child was given
  // `provisional_parent` as its parent; landing elsewhere rewrites the child's link.
  void append(int level, NodeNumber node_number, const KeyEntry& entry,
              NodeNumber provisional_parent);
  void insert_before(int level, NodeNumber node_number, std::size_t index, const KeyEntry& entry,
                     NodeNumber provisional_parent);
  void place_child(int level, NodeNumber holder, std::uint32_t child, NodeNumber provisional);
  void set_parent(NodeNumber child, NodeNumber parent);
  void new_root(NodeNumber left, std::span<const std::uint8_t> left_key, NodeNumber right,
                std::span<const std::uint8_t> right_key);
  // The highest key under `child` became `key`: its parent's entry takes it, and so on up
  // while the entry changed is its node's last.
  void replace_parent_key(NodeNumber parent, NodeNumber child, std::span<const std::uint8_t> key);
  std::size_t entry_for_child(const Node& parent, NodeNumber child) const;
  void check_level(int level) const;

  const Node* touched(NodeNumber number) const;
  // This operation's copy of a node the cache has no room for; a copy it has is kept current.
  void remember(NodeNumber number, const Node& node, bool cached);

  // Erase helpers.
  void unlink(const Node& node);
  CursorShift move_sequence_off(const Node& unlinked);
  void collapse_root(std::size_t removed_index, const Node& root_node);
  [[noreturn]] void fail(runtime::ErrorCode code, std::string_view fallback_text) const;

  KeyFile& key_;
  KeyCursor* sequence_;
  std::string_view operation_text_;
  bool sequence_changed_ = false;
  // The nodes this operation has read or written that the cache had no room for, so that it
  // reads none twice (a change reads a leaf to find its place, then again to change it).
  std::vector<std::pair<NodeNumber, Node>> touched_;
  Node read_;  // the node last read from the file
};

}  // namespace files
