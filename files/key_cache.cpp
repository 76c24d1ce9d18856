#include "files/key_cache.h"

namespace files {

const Node* NodeCache::find(NodeNumber number) const {
  const auto found = nodes_.find(number);
  return found == nodes_.end() ? nullptr : &found->second;
}

void NodeCache::keep(NodeNumber number, const Node& node) {
  if (const auto found = nodes_.find(number); found != nodes_.end()) {
    found->second = node;
  } else if (nodes_.size() < capacity_) {
    nodes_.emplace(number, node);
  }
}

}  // namespace files
