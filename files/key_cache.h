#pragma once
// The nodes of one key kept in memory, by node number: every node the tree reads or writes
// while there is room, and the nodes CACHE asks for. Writes go through the cache to disk, so
// it never holds a change the file lacks; while the key file is open with deny write, nobody
// else changes it.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "files/key_node.h"

namespace files {

class NodeCache {
 public:
  // `capacity` nodes at most are kept.
  explicit NodeCache(std::size_t capacity) : capacity_(capacity) {}

  std::size_t size() const { return nodes_.size(); }
  const Node* find(NodeNumber number) const;
  // The cached copy becomes `node`; a node not cached yet is added while there is room.
  void keep(NodeNumber number, const Node& node);
  void forget(NodeNumber number) { nodes_.erase(number); }
  void clear() { nodes_.clear(); }

  // Memory taken per cached node, to turn amounts of memory into nodes.
  static constexpr std::size_t kBytesPerNode = sizeof(Node) + 4 * sizeof(void*);

 private:
  // Nothing is reserved up front: the nodes come from the file, which may claim more than it
  // holds.
  std::unordered_map<NodeNumber, Node> nodes_;
  std::size_t capacity_;
};

}  // namespace files
