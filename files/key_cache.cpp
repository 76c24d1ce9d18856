/*
 * Holds copies of nodes in a table indexed by number, with size_ counting the slots filled.
 */
#include "files/key_cache.h"

namespace files {

const Node* NodeCache::keep(NodeNumber number, const Node& node) {
  if (const Node* cached = find(number)) {
    *nodes_[number] = node;
    return cached;
  }
  // Checked only for a new node, so replacing a cached one works when full.
  if (size_ >= capacity_) return nullptr;
  if (number >= nodes_.size()) nodes_.resize(std::size_t{number} + 1);
  nodes_[number] = std::make_unique<Node>(node);
  ++size_;
  return nodes_[number].get();
}

void NodeCache::forget(NodeNumber number) {
  if (number < nodes_.size() && nodes_[number]) {
    nodes_[number].reset();
    --size_;
  }
}

void NodeCache::clear() {
  nodes_.clear();
  size_ = 0;
}

}  // namespace files
