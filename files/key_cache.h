#pragma once
// The node cache of one key (CACHE): copies of nodes by node number. Writes go through the
// cache to disk, so it never holds a change the file lacks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/key_node.h"

namespace files {

class NodeCache {
 public:
  // Room for nodes 1..highest_node; `capacity` nodes at most are kept.
  NodeCache(NodeNumber highest_node, std::size_t capacity);

  std::size_t size() const { return nodes_.size(); }
  bool full() const { return nodes_.size() >= capacity_; }
  const Node* find(NodeNumber number) const;
  // Pre: !full() and `number` not yet cached.
  void add(NodeNumber number, const Node& node);
  // The cached copy (if any) becomes `node`.
  void update(NodeNumber number, const Node& node);

  // Memory taken per cached node, to turn amounts of memory into nodes.
  static constexpr std::size_t kBytesPerNode = sizeof(Node) + sizeof(std::int32_t);

 private:
  std::vector<std::int32_t> slot_of_;  // by node number: index into nodes_, or -1
  std::vector<Node> nodes_;
  std::size_t capacity_;
};

}  // namespace files
