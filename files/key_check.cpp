/*
 * Walks a key tree from the root and collects messages about broken rules, up to a limit. visit
 * goes down depth first, left to right, gathering node numbers per level, and hands leaves to
 * check_leaf, which follows the entries in key order. The sibling links and the header are
 * compared with what the walk gathered, so they come after it. Nothing is reset, so a Checker
 * serves one run.
 */
#include "files/key_check.h"

#include <set>

namespace files {
namespace {

class Checker {
 public:
  Checker(KeyFile& key, std::size_t max_messages) : key_(key), max_(max_messages) {}

  std::vector<std::string> run() {
    const KeyHeader& h = key_.header();
    const Node root = key_.read_node(h.root);
    if (root.parent() != 0 || root.next() != 0 || root.previous() != 0) {
      report(h.root, "root has links");
    }
    // visit indexes levels_ by level - 1, so the size must be set first.
    levels_.resize(h.levels);
    visit(h.root, root, h.levels, 0);
    for (std::size_t level = 0; level < levels_.size(); ++level) check_links(level);
    check_header();
    return messages_;
  }

 private:
  void report(NodeNumber node, const std::string& what) {
    // Beyond the limit messages are dropped, but the walk goes on.
    if (messages_.size() < max_) messages_.push_back("node " + std::to_string(node) + ": " + what);
  }

  // Walks the subtree of `number` at `level` (1 = leaves), expecting parent `parent`.
  void visit(NodeNumber number, const Node& node, int level, NodeNumber parent) {
    // Returns without descending, so a node named by two entries is walked once and listed once in
    // levels_.
    if (!seen_.insert(number).second) return report(number, "reached twice");
    if (node.parent() != parent) report(number, "parent link " + std::to_string(node.parent()));
    const bool empty_root = number == key_.header().root && level == 1;
    if (node.count() == 0 && !empty_root) report(number, "no entries");
    levels_[static_cast<std::size_t>(level - 1)].push_back(number);
    if (level == 1) return check_leaf(number, node);
    for (std::size_t i = 0; i < node.count(); ++i) {
      const NodeNumber child = node.pointer(i);
      const Node below = key_.read_node(child);
      if (below.count() == 0) continue;
      if (compare_key_bytes(node.key(i), below.key(below.count() - 1)) != 0) {
        report(number, "entry " + std::to_string(i) + " key is not child's highest");
      }
      visit(child, below, level - 1, number);
    }
  }

  void check_leaf(NodeNumber number, const Node& node) {
    for (std::size_t i = 0; i < node.count(); ++i) {
      const KeyEntry entry(node.pointer(i), node.key(i));
      // entries_ counts over all leaves, so the first entry of a leaf is compared with the last of
      // the leaf before.
      if (entries_ > 0) {
        const auto order = compare_key_bytes(previous_.key(), entry.key());
        // Equal keys need rising positions: position 7 after 7, or 5 after 7, is out of order.
        if (order > 0 || (order == 0 && previous_.pointer() >= entry.pointer())) {
          report(number, "entry " + std::to_string(i) + " out of order");
        }
      } else {
        first_position_ = entry.pointer();
      }
      previous_ = entry;
      ++entries_;
    }
  }

  void check_links(std::size_t level) {
    const auto& nodes = levels_[level];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Node node = key_.read_node(nodes[i]);
      // The list is in tree order, so a node's neighbours in it are what its links must name, with
      // 0 at either end.
      const NodeNumber previous = i > 0 ? nodes[i - 1] : 0;
      const NodeNumber next = i + 1 < nodes.size() ? nodes[i + 1] : 0;
      if (node.previous() != previous) report(nodes[i], "previous link");
      if (node.next() != next) report(nodes[i], "next link");
    }
  }

  void check_header() {
    const KeyHeader& h = key_.header();
    if (h.entry_count != entries_) report(0, "entry count " + std::to_string(h.entry_count));
    if (!levels_.empty() && !levels_[0].empty() && h.last_leaf != levels_[0].back()) {
      report(0, "last leaf " + std::to_string(h.last_leaf));
    }
    if (h.first_position != (entries_ ? first_position_ : 0)) report(0, "first position");
    // previous_ still holds the last entry the walk saw. An empty key must have 0 here.
    if (h.last_position != (entries_ ? previous_.pointer() : 0)) report(0, "last position");
  }

  KeyFile& key_;
  std::size_t max_;
  std::vector<std::string> messages_;
  std::set<NodeNumber> seen_;
  std::vector<std::vector<NodeNumber>> levels_;  // node numbers per level, leaves first
  KeyEntry previous_;
  std::uint64_t entries_ = 0;
  RecordPosition first_position_ = 0;
};

}  // namespace

std::vector<std::string> check_key_file(KeyFile& key, std::size_t max_messages) {
  return Checker(key, max_messages).run();
}

}  // namespace files
