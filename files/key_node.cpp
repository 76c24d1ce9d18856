/*
 * Converts the key file header to and from its 35 bytes and shifts entries within a node block.
 * decode and encode use the same offsets, so a field moved in one must move in the other; a
 * decoded header encodes to the same bytes. The node functions keep the count byte in step with
 * the packed entries, and KeyEntry builds bytes that insert_entry can copy in.
 */
#include "files/key_node.h"

#include <algorithm>

namespace files {

KeyHeader KeyHeader::empty(const KeyLayout& layout) {
  KeyHeader header;
  header.attributes = layout.attributes();
  header.node_capacity = static_cast<std::uint8_t>(layout.node_capacity());
  header.component_count = static_cast<std::uint8_t>(layout.components().size());
  header.entry_size = static_cast<std::uint16_t>(layout.entry_size());
  return header;
}

KeyHeader KeyHeader::decode(std::span<const std::uint8_t, kKeyHeaderSize> bytes) {
  const std::uint8_t* b = bytes.data();
  KeyHeader header;
  header.root = load_dword(b + 0);
  header.entry_count = load_dword(b + 4);
  header.node_count = load_dword(b + 8);
  header.last_leaf = load_dword(b + 12);
  header.last_position = load_dword(b + 16);
  header.first_position = load_dword(b + 20);
  header.reserved = load_dword(b + 24);
  header.attributes = b[28];
  header.node_capacity = b[29];
  header.component_count = b[30];
  header.entry_size = static_cast<std::uint16_t>(b[31] | b[32] << 8);
  header.levels = static_cast<std::uint16_t>(b[33] | b[34] << 8);
  return header;
}

std::array<std::uint8_t, kKeyHeaderSize> KeyHeader::encode() const {
  std::array<std::uint8_t, kKeyHeaderSize> bytes{};
  std::uint8_t* b = bytes.data();
  store_dword(b + 0, root);
  store_dword(b + 4, entry_count);
  store_dword(b + 8, node_count);
  store_dword(b + 12, last_leaf);
  store_dword(b + 16, last_position);
  store_dword(b + 20, first_position);
  store_dword(b + 24, reserved);
  b[28] = attributes;
  b[29] = node_capacity;
  b[30] = component_count;
  b[31] = static_cast<std::uint8_t>(entry_size);
  b[32] = static_cast<std::uint8_t>(entry_size >> 8);
  b[33] = static_cast<std::uint8_t>(levels);
  b[34] = static_cast<std::uint8_t>(levels >> 8);
  return bytes;
}

void Node::insert_entry(std::size_t i, std::span<const std::uint8_t> entry) {
  std::uint8_t* at = entry_at(i);
  // The ranges overlap, hence memmove. With 3 entries and i = 1, two move right; with i = 3, none
  // do. `entry` must not lie in this block, or the shift could change it before the copy.
  std::memmove(at + entry_size_, at, (count() - i) * entry_size_);
  std::memcpy(at, entry.data(), entry_size_);
  set_count(count() + 1);
}

void Node::remove_entry(std::size_t i) {
  std::uint8_t* at = entry_at(i);
  std::memmove(at, at + entry_size_, (count() - i - 1) * entry_size_);
  // The count is still the old one here, so count() - 1 names the slot just freed.
  std::memset(entry_at(count() - 1), 0, entry_size_);
  set_count(count() - 1);
}

// A key longer than kMaxKeyLength is cut to fit the array; a 5-byte key gives 9 bytes.
KeyEntry::KeyEntry(std::uint32_t pointer, std::span<const std::uint8_t> key)
    : size_(std::min(key.size(), kMaxKeyLength) + 4) {
  store_dword(bytes_.data(), pointer);
  std::memcpy(bytes_.data() + 4, key.data(), size_ - 4);
}

}  // namespace files
