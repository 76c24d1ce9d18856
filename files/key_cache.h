#pragma once
// The node cache of one key (CACHE): copies of nodes by node number. Writes go through the
// cache to disk, so it never holds a change the file lacks.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "files/key_node.h"

namespace files {

class NodeCache {
 public:
  // `capacity` nodes at most are kept.
  explicit NodeCache(std::size_t capacity);

  std::size_t size() const { return nodes_.size(); }
  bool full() const { return nodes_.size() >= capacity_; }
  const Node* find(NodeNumber number) const;
  // Pre: !full() and `number` not yet cached.
  void add(NodeNumber number, const Node& node);
  // The cached copy (if any) becomes `node`.
  void update(NodeNumber number, const Node& node);

  // Memory taken per cached node, to turn amounts of memory into nodes.
  static constexpr std::size_t kBytesPerNode = sizeof(Node) + 4 * sizeof(void*);

 private:
  // By node number (not a table as long as the node count: the count comes from the file).
  std::unordered_map<NodeNumber, std::size_t> slot_of_;
  std::vector<Node> nodes_;
  std::size_t capacity_;
};

}  // namespace files
