#pragma once
// The declaration of a data file, as its header and descriptors record it: record name,
// prefix, attribute word, fields (type, offset, length, packed-decimal digits) and keys
// (components and attribute byte). The application declares its files as constant tables.

#include <cstdint>
#include <span>
#include <string_view>

namespace files {

enum class FieldType : std::uint8_t { kString = 3, kPackedDecimal = 8 };

struct FieldDeclaration {
  FieldType type;
  std::string_view name;  // with prefix, e.g. "FRE:FREQUENCY"
  std::uint16_t offset;   // within the record (0 = first byte after the slot prefix)
  std::uint16_t length;   // bytes
  std::uint8_t integer_digits = 0;  // packed decimal only
  std::uint8_t decimal_places = 0;
};

// Key attribute byte.
namespace key_attribute {
inline constexpr std::uint8_t kKindMask = 0x0F;  // 0 key, 1 index
inline constexpr std::uint8_t kDuplicates = 0x10;
inline constexpr std::uint8_t kCaseInsensitive = 0x20;
inline constexpr std::uint8_t kKeepNulls = 0x40;
}  // namespace key_attribute

struct KeyDeclaration {
  std::string_view name;  // with prefix, e.g. "FRE:FREQ_KEY"
  std::uint8_t attributes;
  std::span<const std::uint16_t> components;  // field numbers, from 1
};

// File attribute word.
namespace file_attribute {
inline constexpr std::uint16_t kLocked = 0x0001;
inline constexpr std::uint16_t kScrambledHeader = 0x0002;
inline constexpr std::uint16_t kScrambledData = 0x0004;
inline constexpr std::uint16_t kMemo = 0x0008;
inline constexpr std::uint16_t kForeign = 0x0010;
inline constexpr std::uint16_t kReclaim = 0x0020;
inline constexpr std::uint16_t kCreate = 0x0080;
}  // namespace file_attribute

struct FileDeclaration {
  std::string_view name;         // declared DOS name, e.g. "FREQS.DAT"
  std::string_view record_name;  // "RECORD"
  std::string_view prefix;       // "FRE"
  std::uint16_t attributes;      // 0x00A0 for both files of the application
  std::uint16_t record_size;     // declared record size (the slot adds 5 bytes)
  std::span<const FieldDeclaration> fields;
  std::span<const KeyDeclaration> keys;
};

}  // namespace files
