#pragma once
// The nodes of one key kept in memory, by node number: every node the tree reads or writes
// while there is room, and the nodes CACHE asks for. Writes go through the cache to disk, so
// it never holds a change the file lacks; while the key file is open with deny write, nobody
// else changes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/key_node.h"

namespace files {

class NodeCache {
 public:
  // `capacity` nodes at most are kept.
  explicit NodeCache(std::size_t capacity) : capacity_(capacity) {}

  std::size_t size() const { return size_; }
  const Node* find(NodeNumber number) const {
    return number < nodes_.size() ? nodes_[number].get() : nullptr;
  }
  // The cached copy becomes `node`; a node not cached yet is added while there is room.
  // Returns the cached copy, nullptr when there was no room.
  const Node* keep(NodeNumber number, const Node& node);
  void forget(NodeNumber number);
  void clear();

  // Memory taken per cached node, to turn amounts of memory into nodes.
  static constexpr std::size_t kBytesPerNode = sizeof(Node) + 4 * sizeof(void*);

 private:
  // By node number, null when not cached. The tree only reads and writes nodes up to the
  // node count, which open checked against the file's length, so the table is never longer
  // than the file has blocks.
  std::vector<std::unique_ptr<Node>> nodes_;
  std::size_t size_ = 0;
  std::size_t capacity_;
};

}  // namespace files
