#include "files/key_cache.h"

namespace files {

NodeCache::NodeCache(NodeNumber highest_node, std::size_t capacity)
    : slot_of_(std::size_t{highest_node} + 1, -1), capacity_(capacity) {
  nodes_.reserve(capacity);
}

const Node* NodeCache::find(NodeNumber number) const {
  if (number >= slot_of_.size() || slot_of_[number] < 0) return nullptr;
  return &nodes_[static_cast<std::size_t>(slot_of_[number])];
}

void NodeCache::add(NodeNumber number, const Node& node) {
  slot_of_[number] = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(node);
}

void NodeCache::update(NodeNumber number, const Node& node) {
  if (number >= slot_of_.size() || slot_of_[number] < 0) return;
  nodes_[static_cast<std::size_t>(slot_of_[number])] = node;
}

}  // namespace files
