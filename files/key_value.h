#pragma once
// Key values: the bytes by which a key orders its records.
//
// A key value is the concatenation of the key's components in declaration order, each taking
// its field's length:
//   string          the field's bytes; a to z upper-cased when the key is case-insensitive,
//                   then translated through the collating table when OPTIONS.CTL loaded one
//   packed decimal  the field's bytes; a negative number (top bit of the first byte set) has
//                   every byte inverted, any other has the top bit of its first byte set
// Key values compare as unsigned bytes, first byte first; so -2 < -1 < 0 < 1 in a packed
// decimal key. Equal key values are ordered by record position.
//
// Example: FRE:FREQUENCY 460.3750 is stored 00 04 60 37 50; its FRE:FREQ_KEY value is
// 80 04 60 37 50. -460.3750 (80 04 60 37 50) has the value 7F FB 9F C8 AF.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/declaration.h"

namespace files {

using RecordPosition = std::uint32_t;  // slot number from 1; 0 = no record

// The longest key a 512-byte node can hold at least two entries of: 499 / (245 + 4) = 2.
inline constexpr std::size_t kMaxKeyLength = 245;

struct KeyComponent {
  FieldType type;
  std::uint16_t field_number;  // from 1
  std::uint16_t offset;        // within the record
  std::uint8_t length;         // bytes in the key value (a component is at most 255 bytes)
};

// A key as its key file and key values need it, derived from the declarations.
class KeyLayout {
 public:
  // Pre: the key's components name fields of `file`, and their lengths add up to at most
  // kMaxKeyLength (a declaration error otherwise: std::invalid_argument).
  KeyLayout(const FileDeclaration& file, const KeyDeclaration& key);

  std::uint8_t attributes() const { return attributes_; }
  bool is_index() const { return (attributes_ & key_attribute::kKindMask) != 0; }
  bool allows_duplicates() const { return (attributes_ & key_attribute::kDuplicates) != 0; }
  bool case_insensitive() const { return (attributes_ & key_attribute::kCaseInsensitive) != 0; }
  bool keeps_nulls() const { return (attributes_ & key_attribute::kKeepNulls) != 0; }

  std::size_t key_length() const { return key_length_; }
  std::size_t entry_size() const { return key_length_ + 4; }
  // Entries per node: 499 / entry size (55 for FRE:FREQ_KEY, 35 for KEY:KEYWORDS_KEY).
  std::size_t node_capacity() const { return 499 / entry_size(); }
  std::span<const KeyComponent> components() const { return components_; }

 private:
  std::uint8_t attributes_ = 0;
  std::size_t key_length_ = 0;
  std::vector<KeyComponent> components_;
};

// A key value of at most kMaxKeyLength bytes, held in place.
class KeyValue {
 public:
  KeyValue() = default;
  explicit KeyValue(std::span<const std::uint8_t> bytes);  // Pre: size <= kMaxKeyLength

  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
  std::span<std::uint8_t> bytes() { return {bytes_.data(), size_}; }
  std::size_t size() const { return size_; }

  friend bool operator==(const KeyValue& a, const KeyValue& b);
  friend std::strong_ordering operator<=>(const KeyValue& a, const KeyValue& b);

 private:
  std::array<std::uint8_t, kMaxKeyLength> bytes_{};
  std::size_t size_ = 0;
};

// Unsigned byte-wise comparison, first byte first (the key order).
std::strong_ordering compare_key_bytes(std::span<const std::uint8_t> a,
                                       std::span<const std::uint8_t> b);

// The key value of a record buffer. Pre: record.size() covers every component.
KeyValue key_value(const KeyLayout& layout, std::span<const std::uint8_t> record);
// Same, written into `out` (key_length bytes): for callers that keep values in bulk.
void write_key_value(const KeyLayout& layout, std::span<const std::uint8_t> record,
                     std::span<std::uint8_t> out);

// A null key value: every string component blank, every packed decimal component zero.
// Records with a null value get no entry unless the key keeps nulls.
bool is_null(const KeyLayout& layout, std::span<const std::uint8_t> value);
inline bool is_null(const KeyLayout& layout, const KeyValue& value) {
  return is_null(layout, value.bytes());
}
// Whether a record with this key value has an entry in the key.
inline bool has_entry(const KeyLayout& layout, const KeyValue& value) {
  return layout.keeps_nulls() || !is_null(layout, value);
}

}  // namespace files
