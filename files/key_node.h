#pragma once
// The bytes of a key file: a sequence of 512-byte blocks. Block 0 holds the 35-byte header
// (the rest zero); every other block is a node, and node numbers are block numbers (0 = none).
//
// Header (block 0), all integers little-endian:
//   OFFSET SIZE  FIELD
//    0     4     root             node number of the root
//    4     4     entry count      entries at the lowest level
//    8     4     node count       highest node number in use (blocks 0..node count)
//   12     4     last leaf        rightmost node of the lowest level
//   16     4     last position    record position of the last entry in key order (0: empty)
//   20     4     first position   record position of the first entry in key order (0: empty)
//   24     4     reserved         0
//   28     1     attributes       the key attribute byte (bit 0 set for an index)
//   29     1     node capacity    499 / entry size
//   30     1     component count
//   31     2     entry size       key length + 4
//   33     2     levels           1 when the root is the only level
//
// Node (one block):
//    0     1     count            entries in the node (0 only in the root of an empty key)
//    1     4     next             node to the right at the same level, 0 for the rightmost
//    5     4     previous         node to the left at the same level, 0 for the leftmost
//    9     4     parent           node one level up holding this node's entry, 0 for the root
//   13     count x entry size     entries in key order; the bytes after them are zero
// Entry: a 4-byte record position (leaf) or child node number (upper level), then the key
// value; an upper-level entry carries the highest key value found under its child.
//
// Example: CREATE of FREQS.DAT writes FREQS.K01 as 1024 bytes: the header with root 1, node
// count 1, last leaf 1, attributes 0x30, capacity 55, 1 component, entry size 9, levels 1,
// then block 1 all zero (an empty root leaf).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "files/key_value.h"

namespace files {

using NodeNumber = std::uint32_t;

inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kKeyHeaderSize = 35;
inline constexpr std::size_t kNodeHeaderSize = 13;

struct KeyHeader {
  NodeNumber root = 1;
  std::uint32_t entry_count = 0;
  NodeNumber node_count = 1;
  NodeNumber last_leaf = 1;
  RecordPosition last_position = 0;
  RecordPosition first_position = 0;
  std::uint32_t reserved = 0;
  std::uint8_t attributes = 0;
  std::uint8_t node_capacity = 0;
  std::uint8_t component_count = 0;
  std::uint16_t entry_size = 0;
  std::uint16_t levels = 1;

  // The header of an empty key file of this layout.
  static KeyHeader empty(const KeyLayout& layout);
  static KeyHeader decode(std::span<const std::uint8_t, kKeyHeaderSize> bytes);
  std::array<std::uint8_t, kKeyHeaderSize> encode() const;
  friend bool operator==(const KeyHeader&, const KeyHeader&) = default;
};

// Little-endian dwords, as every integer of the data and key files is stored.
inline std::uint32_t load_dword(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}
inline void store_dword(std::uint8_t* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One node block with typed access to its fields and entries. The entry size is the key's;
// every accessor stays inside the 512 bytes for any count up to the node capacity, and the
// tree code refuses a block whose count is above it before touching its entries.
class Node {
 public:
  Node() = default;
  explicit Node(std::size_t entry_size) : entry_size_(entry_size) {}

  std::span<std::uint8_t, kBlockSize> block() { return block_; }
  std::span<const std::uint8_t, kBlockSize> block() const { return block_; }
  std::size_t entry_size() const { return entry_size_; }
  std::size_t key_length() const { return entry_size_ - 4; }

  std::size_t count() const { return block_[0]; }
  void set_count(std::size_t count) { block_[0] = static_cast<std::uint8_t>(count); }
  NodeNumber next() const { return load_dword(&block_[1]); }
  void set_next(NodeNumber node) { store_dword(&block_[1], node); }
  NodeNumber previous() const { return load_dword(&block_[5]); }
  void set_previous(NodeNumber node) { store_dword(&block_[5], node); }
  NodeNumber parent() const { return load_dword(&block_[9]); }
  void set_parent(NodeNumber node) { store_dword(&block_[9], node); }

  // Entry i: its position (leaf) or child (upper level), its key value, its whole bytes.
  std::uint32_t pointer(std::size_t i) const { return load_dword(entry_at(i)); }
  void set_pointer(std::size_t i, std::uint32_t value) { store_dword(entry_at(i), value); }
  std::span<const std::uint8_t> key(std::size_t i) const { return {entry_at(i) + 4, key_length()}; }
  void set_key(std::size_t i, std::span<const std::uint8_t> key) {
    std::memcpy(entry_at(i) + 4, key.data(), key_length());
  }
  std::span<const std::uint8_t> entry(std::size_t i) const { return {entry_at(i), entry_size_}; }

  // Entries i.. shift one place right and the entry goes in at i; count + 1.
  // Pre: count() < capacity, i <= count().
  void insert_entry(std::size_t i, std::span<const std::uint8_t> entry);
  // Entry i goes; the later ones shift left and the freed slot is zeroed; count - 1.
  void remove_entry(std::size_t i);
  // The node as an empty, zeroed block.
  void clear() { block_.fill(0); }

 private:
  std::uint8_t* entry_at(std::size_t i) { return &block_[kNodeHeaderSize + i * entry_size_]; }
  const std::uint8_t* entry_at(std::size_t i) const {
    return &block_[kNodeHeaderSize + i * entry_size_];
  }

  std::array<std::uint8_t, kBlockSize> block_{};
  std::size_t entry_size_ = 4;
};

// One entry held apart from a node: position or child, then key value.
class KeyEntry {
 public:
  KeyEntry() = default;
  KeyEntry(std::uint32_t pointer, std::span<const std::uint8_t> key);
  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
  std::uint32_t pointer() const { return load_dword(bytes_.data()); }
  std::span<const std::uint8_t> key() const { return {bytes_.data() + 4, size_ - 4}; }

 private:
  std::array<std::uint8_t, kMaxKeyLength + 4> bytes_{};
  std::size_t size_ = 4;
};

}  // namespace files
