/*
 * Turns record fields into key values that sort correctly by plain byte comparison, and compares
 * them. KeyLayout checks the declarations once and fixes the components and total length;
 * write_key_value then converts each component in turn, and is_null recognises the converted form
 * of blanks and zeros. String values depend on the collating table in force, so values made with
 * and without it must not be mixed in one key.
 */
#include "files/key_value.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "runtime/language_block.h"

namespace files {
namespace {

constexpr std::uint8_t kBlank = ' ';

// The collating table string key values are translated through, or nullptr when the start-up
// configuration loaded none (strings then order by their bytes).
const std::uint8_t* collating_table() {
  return runtime::options_loaded() ? runtime::language_block().collating_table().data() : nullptr;
}

std::uint8_t upper_case(std::uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

void write_string_component(std::span<const std::uint8_t> field, bool case_insensitive,
                            std::span<std::uint8_t> out) {
  const std::uint8_t* table = collating_table();
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Upper-casing comes before the table lookup, so that 'a' and 'A' end with the same weight
    // whatever the table gives 'a'.
    const std::uint8_t byte = case_insensitive ? upper_case(field[i]) : field[i];
    out[i] = table ? table[byte] : byte;
  }
}

// Negative numbers are inverted so that they sort below zero and each other in reverse;
// the others get the top bit so that they sort above every negative one.
void write_packed_decimal_component(std::span<const std::uint8_t> field,
                                    std::span<std::uint8_t> out) {
  std::copy(field.begin(), field.end(), out.begin());
  if (out.empty()) return;
  // -1.5, stored 80 00 01 50 00, becomes 7F FF FE AF FF, while 1.5, stored 00 00 01 50 00, becomes
  // 80 00 01 50 00 and so sorts above it.
  if (out[0] & 0x80) {
    for (auto& byte : out) byte = static_cast<std::uint8_t>(~byte);
  } else {
    out[0] |= 0x80;
  }
}

}  // namespace

KeyLayout::KeyLayout(const FileDeclaration& file, const KeyDeclaration& key)
    : attributes_(key.attributes) {
  for (const std::uint16_t field_number : key.components) {
    if (field_number == 0 || field_number > file.fields.size()) {
      throw std::invalid_argument("key component names no field");
    }
    const FieldDeclaration& field = file.fields[field_number - 1];
    // KeyComponent keeps the length in one byte, so anything above 255 would be cut by the cast
    // below.
    if (field.length > 255 || field.offset + field.length > file.record_size) {
      throw std::invalid_argument("key component outside the record");
    }
    components_.push_back(
        {field.type, field_number, field.offset, static_cast<std::uint8_t>(field.length)});
    key_length_ += field.length;
  }
  // The upper limit also lets key_value build any layout's value in its fixed array.
  if (key_length_ == 0 || key_length_ > kMaxKeyLength) {
    throw std::invalid_argument("key length outside 1..245");
  }
}

// Bytes beyond kMaxKeyLength are dropped rather than written past the array.
KeyValue::KeyValue(std::span<const std::uint8_t> bytes)
    : size_(std::min(bytes.size(), kMaxKeyLength)) {
  std::memcpy(bytes_.data(), bytes.data(), size_);
}

std::strong_ordering compare_key_bytes(std::span<const std::uint8_t> a,
                                       std::span<const std::uint8_t> b) {
  const std::size_t common = std::min(a.size(), b.size());
  // An empty span may have a null data pointer, which memcmp must not be given even for length 0.
  const int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
  if (order != 0) return order < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  // When the common bytes are equal the shorter value comes first: "AB" before "ABC".
  return a.size() <=> b.size();
}

bool operator==(const KeyValue& a, const KeyValue& b) {
  return compare_key_bytes(a.bytes(), b.bytes()) == 0;
}

std::strong_ordering operator<=>(const KeyValue& a, const KeyValue& b) {
  return compare_key_bytes(a.bytes(), b.bytes());
}

void write_key_value(const KeyLayout& layout, std::span<const std::uint8_t> record,
                     std::span<std::uint8_t> out) {
  // Components are packed without gaps or separators, so `at` must advance by each full length;
  // is_null walks the value the same way.
  std::size_t at = 0;
  for (const KeyComponent& component : layout.components()) {
    const auto field = record.subspan(component.offset, component.length);
    const auto part = out.subspan(at, component.length);
    if (component.type == FieldType::kPackedDecimal) {
      write_packed_decimal_component(field, part);
    } else {
      write_string_component(field, layout.case_insensitive(), part);
    }
    at += component.length;
  }
}

KeyValue key_value(const KeyLayout& layout, std::span<const std::uint8_t> record) {
  std::array<std::uint8_t, kMaxKeyLength> bytes{};
  const std::span<std::uint8_t> value(bytes.data(), layout.key_length());
  write_key_value(layout, record, value);
  return KeyValue(value);
}

bool is_null(const KeyLayout& layout, std::span<const std::uint8_t> value) {
  if (value.size() != layout.key_length()) return false;
  // A blank field's image in the key value: the blank itself, or its collating weight.
  const std::uint8_t* table = collating_table();
  const std::uint8_t blank = table ? table[kBlank] : kBlank;
  std::size_t at = 0;
  for (const KeyComponent& component : layout.components()) {
    const auto part = value.subspan(at, component.length);
    at += component.length;
    if (part.empty()) continue;
    if (component.type == FieldType::kPackedDecimal) {
      // The mask drops the top bit that non-negative numbers carry, so 80 00 00 00 00 is zero. An
      // inverted number such as 7F FF FF FF FF fails here.
      if ((part[0] & 0x7F) != 0) return false;
      if (std::any_of(part.begin() + 1, part.end(), [](std::uint8_t b) { return b != 0; })) {
        return false;
      }
    } else if (std::any_of(part.begin(), part.end(), [&](std::uint8_t b) { return b != blank; })) {
      return false;
    }
  }
  return true;
}

}  // namespace files
