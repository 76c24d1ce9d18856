// Erase from the key tree: nodes are never merged; a node that loses its last entry is
// unlinked from its level and written as zeros, and the root collapses when it is left with
// a single child.

#include "files/key_tree.h"

namespace files {
// Removes the entry from its leaf or, when it is the only one there, drops the leaf and goes on to
// remove the leaf's entry from the parent, climbing until a node keeps something. kPendingPrevious
// means that the sequence cursor now stands on the entry before the removed one, kPendingNext on
// the one after.
CursorShift KeyTree::erase(const KeyValue& value, RecordPosition position) {
  KeyCursor place;
  if (header().entry_count == 0 || descend(value, &position, false, place) != Found::kExact) {
    fail(runtime::error::kKeyFileMustBeRebuilt, "UNABLE TO DELETE KEY");
  }
  KeyHeader& h = header();
  --h.entry_count;
  NodeNumber number = place.leaf_;
  Node node = place.copy_;
  std::size_t index = place.index_;

  if (number == h.last_leaf && node.count() == 1 && node.previous() != 0) {
    h.last_leaf = node.previous();
  }
  // Done while the leaf and its links are untouched: if the entry was the first in its leaf, the
  // new last position is in the leaf before.
  if (position == h.last_position) {
    if (index > 0) {
      h.last_position = node.pointer(index - 1);
    } else {
      const Node before = node.previous() ? load(node.previous()) : Node();
      h.last_position = before.count() ? before.pointer(before.count() - 1) : 0;
    }
  }
  if (position == h.first_position) {
    if (index + 1 < node.count()) {
      h.first_position = node.pointer(index + 1);
    } else {
      const Node after = node.next() ? load(node.next()) : Node();
      h.first_position = after.count() ? after.pointer(0) : 0;
    }
  }

  const Node zeros(key_.layout_.entry_size());
  if (number == h.root && node.count() == 1) {
    store(number, zeros);
    h.first_position = h.last_position = 0;
    write_header();
    return CursorShift::kNone;
  }

  CursorShift shift = CursorShift::kNone;
  int level = 1;
  while (node.count() == 1 && number != h.root) {
    check_level(level);
    unlink(node);
    if (level == 1 && sequence_ && sequence_->leaf_ == number) shift = move_sequence_off(node);
    store(number, zeros);
    const NodeNumber parent_number = node.parent();
    if (parent_number == 0) fail(runtime::error::kParentEntryMissing, "ERROR IN DELETE");
    const Node parent = load(parent_number);
    std::size_t found = parent.count();
    for (std::size_t i = 0; i < parent.count(); ++i) {
      // The child has one entry left, so key(0) is its highest key, the one the parent holds for
      // it.
      if (parent.pointer(i) == number && compare_key_bytes(parent.key(i), node.key(0)) == 0) {
        found = i;
        break;
      }
    }
    if (found == parent.count()) fail(runtime::error::kParentEntryMissing, "ERROR IN DELETE");
    number = parent_number;
    node = parent;
    index = found;
    ++level;
  }

  // Losing one of two entries leaves the root a single child. A root that is a leaf may shrink to
  // one entry, hence level > 1.
  if (number == h.root && level > 1 && node.count() == 2) {
    collapse_root(index, node);
    write_header();
    return shift;
  }

  std::size_t sequence_index = 0;
  const bool sequence_here = level == 1 && sequence_ && sequence_->leaf_ == number;
  if (sequence_here) {
    // Off the removed entry: PREVIOUS reads the entry before it, NEXT the one after it.
    sequence_index = sequence_->index_;
    // Entries after the removed one slide down: removing 3 moves the cursor from 5 to 4. If it
    // stood on 3 itself, it goes to 2; on a removed 0 it stays, where the next entry now is.
    if (sequence_index > index) {
      --sequence_index;
    } else if (sequence_index == index && index > 0) {
      --sequence_index;
      shift = CursorShift::kPendingPrevious;
    } else if (sequence_index == index) {
      shift = CursorShift::kPendingNext;
    }
  }
  // Asked before the removal changes the count. The parent holds this node's highest key, which
  // changes only if the last entry went.
  const bool removed_last = index + 1 == node.count();
  node.remove_entry(index);
  store(number, node);
  if (sequence_here) sequence_->index_ = sequence_index;
  if (removed_last && node.count() > 0)
    replace_parent_key(node.parent(), number, node.key(node.count() - 1));
  write_header();
  return shift;
}

// Changes only the neighbours; the caller's copy keeps its old links, which move_sequence_off
// follows afterwards.
void KeyTree::unlink(const Node& node) {
  if (node.previous() != 0) {
    Node before = load(node.previous());
    before.set_next(node.next());
    store(node.previous(), before);
  }
  if (node.next() != 0) {
    Node after = load(node.next());
    after.set_previous(node.previous());
    store(node.next(), after);
  }
}

CursorShift KeyTree::move_sequence_off(const Node& unlinked) {
  if (unlinked.next() != 0) {
    stand(*sequence_, unlinked.next(), load(unlinked.next()), 0);
    return CursorShift::kPendingNext;
  }
  if (unlinked.previous() != 0) {
    const Node before = load(unlinked.previous());
    stand(*sequence_, unlinked.previous(), before, before.count() ? before.count() - 1 : 0);
    return CursorShift::kPendingPrevious;
  }
  return CursorShift::kNone;
}

// The root keeps one child after its other entry went: that child (or, while it is an
// upper-level node with a single entry, its only child) becomes the root.
void KeyTree::collapse_root(std::size_t removed_index, const Node& root_node) {
  KeyHeader& h = header();
  const Node zeros(key_.layout_.entry_size());
  // The root has exactly two entries here, so the survivor is the other one.
  NodeNumber survivor = root_node.pointer(removed_index == 0 ? 1 : 0);
  store(h.root, zeros);
  --h.levels;
  Node top = load(survivor);
  // The level count drops along with top: while it is above 1, top is an upper node, whose
  // pointers name nodes rather than records.
  while (h.levels > 1 && top.count() == 1) {
    store(survivor, zeros);
    survivor = top.pointer(0);
    --h.levels;
    top = load(survivor);
  }
  top.set_next(0);
  top.set_previous(0);
  top.set_parent(0);
  // The survivor keeps its number, so its children's parent links stay right.
  h.root = survivor;
  store(survivor, top);
}

}  // namespace files
