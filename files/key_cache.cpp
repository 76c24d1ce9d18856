#include "files/key_cache.h"

namespace files {

// Nothing is reserved up front: the nodes come from the file, which may claim more than it
// holds.
NodeCache::NodeCache(std::size_t capacity) : capacity_(capacity) {}

const Node* NodeCache::find(NodeNumber number) const {
  const auto slot = slot_of_.find(number);
  return slot == slot_of_.end() ? nullptr : &nodes_[slot->second];
}

void NodeCache::add(NodeNumber number, const Node& node) {
  slot_of_.emplace(number, nodes_.size());
  nodes_.push_back(node);
}

void NodeCache::update(NodeNumber number, const Node& node) {
  const auto slot = slot_of_.find(number);
  if (slot != slot_of_.end()) nodes_[slot->second] = node;
}

}  // namespace files
