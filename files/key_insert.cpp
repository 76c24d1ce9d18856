// Insert into the key tree. Every path keeps the invariants: entries in key order at the
// lowest level, each level a doubly linked list, and every node's parent link naming the
// node that holds its entry, with that entry carrying the node's highest key value.

#include "files/key_tree.h"

namespace files {

bool KeyTree::insert(const KeyValue& value, RecordPosition position) {
  KeyCursor place;
  const Found found = descend(value, &position, /*inserting=*/true, place);
  KeyHeader& h = header();
  ++h.entry_count;
  const KeyEntry entry(position, value.bytes());
  if (found == Found::kPastEnd) {
    const Node last = load(h.last_leaf);
    // Tested on a copy loaded before append: a lone leaf with no entries means an empty tree, so
    // this position becomes both first and last.
    if (last.previous() == 0 && last.count() == 0) h.first_position = position;
    h.last_position = position;
    append(1, h.last_leaf, entry, 0);
  } else {
    if (place.copy_.previous() == 0 && place.index_ == 0) h.first_position = position;
    insert_before(1, place.leaf_, place.index_, entry, 0);
  }
  // append and insert_before change root, levels, node count and last leaf through header(), so
  // the header is written after they finish.
  write_header();
  return sequence_changed_;
}

// The entry goes after the last one of `node_number`, the rightmost node of its level.
void KeyTree::append(int level, NodeNumber node_number, const KeyEntry& entry,
                     NodeNumber provisional_parent) {
  check_level(level);
  Node node = load(node_number);
  if (node.count() < capacity()) {
    node.insert_entry(node.count(), entry.bytes());
    store(node_number, node);
    place_child(level, node_number, entry.pointer(), provisional_parent);
    // The new highest key value goes up along the rightmost nodes.
    int above = level;
    for (NodeNumber up = node.parent(); up != 0;) {
      check_level(++above);
      Node parent = load(up);
      if (parent.count() == 0) damaged("ERROR IN ADDKEY ");
      parent.set_key(parent.count() - 1, entry.key());
      store(up, parent);
      up = parent.parent();
    }
    return;
  }
  // The full node stays full and the new one starts with this entry alone: at capacity 55, the
  // 56th ascending key gets a leaf of its own.
  const NodeNumber right = ++header().node_count;
  Node sibling(key_.layout_.entry_size());
  sibling.insert_entry(0, entry.bytes());
  sibling.set_previous(node_number);
  sibling.set_parent(node.parent());
  node.set_next(right);
  store(node_number, node);
  store(right, sibling);
  place_child(level, right, entry.pointer(), provisional_parent);
  if (level == 1) header().last_leaf = right;
  if (node_number == header().root) {
    new_root(node_number, node.key(node.count() - 1), right, entry.key());
  } else {
    // The sibling was stored with this same parent as a provisional link. If the parent has room
    // the link holds; if the parent is full, the call one level up sees a different holder and
    // rewrites it, which needs `right` stored already.
    append(level + 1, node.parent(), KeyEntry(right, entry.key()), node.parent());
  }
}

// The entry goes before entry `index` of `node_number`.
void KeyTree::insert_before(int level, NodeNumber node_number, std::size_t index,
                            const KeyEntry& entry, NodeNumber provisional_parent) {
  check_level(level);
  Node node = load(node_number);
  if (index >= node.count()) damaged("ERROR IN ADDKEY ");
  // Going before an existing entry leaves the node's highest key as it was, so no key above
  // changes.
  if (node.count() < capacity()) {
    node.insert_entry(index, entry.bytes());
    store(node_number, node);
    place_child(level, node_number, entry.pointer(), provisional_parent);
    return;
  }

  // Full: shift into the left neighbour when it has room.
  const NodeNumber left_number = node.previous();
  if (left_number != 0) {
    Node left = load(left_number);
    if (left.count() < capacity()) {
      if (index == 0) {
        left.insert_entry(left.count(), entry.bytes());
        store(left_number, left);
        place_child(level, left_number, entry.pointer(), provisional_parent);
      } else {
        const KeyEntry moved(node.pointer(0), node.key(0));
        left.insert_entry(left.count(), moved.bytes());
        node.remove_entry(0);
        // Removing entry 0 moved the rest down, so an entry meant for index 3 goes in at 2.
        node.insert_entry(index - 1, entry.bytes());
        store(left_number, left);
        store(node_number, node);
        place_child(level, left_number, moved.pointer(), node_number);
        place_child(level, node_number, entry.pointer(), provisional_parent);
      }
      // The left node has a new highest key. Its own parent link is used because it may hang under
      // a different parent.
      replace_parent_key(left.parent(), left_number, left.key(left.count() - 1));
      return;
    }
  }

  // Split: a new node to the left takes the first half (a leaf) or the first entry.
  const NodeNumber split = ++header().node_count;
  // The new node goes on the left so that node_number keeps its highest key: its entry in the
  // parent stays true, and a last leaf stays the last. Only an entry for `split` is added above.
  Node fresh(key_.layout_.entry_size());
  // Each upper-level entry moved means rewriting its child's parent link, so taking at most one
  // limits that to a single child.
  const std::size_t taken = level == 1 ? capacity() / 2 : (index == 0 ? 0 : 1);
  for (std::size_t k = 0; k < taken; ++k) {
    fresh.insert_entry(k, node.entry(0));
    node.remove_entry(0);
  }
  // At capacity 55 a leaf gives up 27 entries. Index 27 goes to the end of the new node, leaving
  // 28 and 28; index 28 goes in at 1 of the old node, leaving 27 and 29.
  const bool entry_in_fresh = level == 1 ? index <= taken : index == 0;
  if (entry_in_fresh) {
    fresh.insert_entry(level == 1 ? index : fresh.count(), entry.bytes());
  } else {
    node.insert_entry(index - taken, entry.bytes());
  }
  fresh.set_previous(node.previous());
  fresh.set_parent(node.parent());
  fresh.set_next(node_number);
  node.set_previous(split);
  store(split, fresh);
  store(node_number, node);
  if (fresh.previous() != 0) {
    Node old_left = load(fresh.previous());
    old_left.set_next(split);
    store(fresh.previous(), old_left);
  }
  if (taken == 1) place_child(level, split, fresh.pointer(0), node_number);
  place_child(level, entry_in_fresh ? split : node_number, entry.pointer(), provisional_parent);

  const auto split_key = fresh.key(fresh.count() - 1);
  if (node_number == header().root) {
    new_root(split, split_key, node_number, node.key(node.count() - 1));
    return;
  }
  const NodeNumber parent_number = node.parent();
  const Node parent = load(parent_number);
  // The new entry goes directly before node_number's to keep key order. A full parent shifts or
  // splits in turn, up to a new root.
  insert_before(level + 1, parent_number, entry_for_child(parent, node_number),
                KeyEntry(split, split_key), parent_number);
}

void KeyTree::place_child(int level, NodeNumber holder, std::uint32_t child,
                          NodeNumber provisional) {
  // At level 1 the pointer is a record position; taken as a node number it would change an
  // unrelated block.
  if (level > 1 && holder != provisional) set_parent(child, holder);
}

void KeyTree::set_parent(NodeNumber child, NodeNumber parent) {
  // This changes the stored block, so a copy the caller loaded earlier is stale and storing it
  // afterwards would undo the link.
  Node node = load(child);
  node.set_parent(parent);
  store(child, node);
}

void KeyTree::new_root(NodeNumber left, std::span<const std::uint8_t> left_key, NodeNumber right,
                       std::span<const std::uint8_t> right_key) {
  KeyHeader& h = header();
  const NodeNumber root = ++h.node_count;
  Node node(key_.layout_.entry_size());
  node.insert_entry(0, KeyEntry(left, left_key).bytes());
  node.insert_entry(1, KeyEntry(right, right_key).bytes());
  h.root = root;
  ++h.levels;
  store(root, node);
  // Both children must be stored before this call, as set_parent loads them again.
  set_parent(left, root);
  set_parent(right, root);
}

void KeyTree::replace_parent_key(NodeNumber parent, NodeNumber child,
                                 std::span<const std::uint8_t> key) {
  for (int steps = 0; parent != 0; ++steps) {
    // The limit stops a climb through parent links that run in a circle.
    if (steps > header().levels) damaged();
    Node node = load(parent);
    const std::size_t i = entry_for_child(node, child);
    node.set_key(i, key);
    store(parent, node);
    // Only the last entry's key is the node's highest, so the levels above need no change once the
    // child is not last.
    if (i + 1 != node.count()) return;
    child = parent;
    parent = node.parent();
  }
}

std::size_t KeyTree::entry_for_child(const Node& parent, NodeNumber child) const {
  // The search goes by child number because replace_parent_key calls this while the stored key is
  // out of date.
  for (std::size_t i = 0; i < parent.count(); ++i) {
    if (parent.pointer(i) == child) return i;
  }
  damaged("ERROR IN ADDKEY ");
}

}  // namespace files
