#pragma once
// The bytes of a data file. All integers little-endian.
//
//   Section               Size
//   header                85 bytes
//   field descriptors     27 bytes each, in field order
//   key descriptors       per key: 19 bytes, then 6 bytes per component
//   (pictures, arrays)    none in this system
//   record slots          record length bytes each, slot 1 first
//
// Header (85 bytes)
//   0  word   signature 0x334E ("N3")      37 12    record name, "RECORD" + blanks
//   2  word   attributes                   49 12    memo name, blanks
//   4  byte   key count                    61 3     file prefix
//   5  dword  slot count (never falls)     64 3     second prefix, blanks
//   9  dword  deleted count                67 word  memo length, 0
//   13 word   field count                  69 word  second memo word, 0
//   15 word   picture count                71 dword transaction mark, 0
//   17 word   array count                  75 dword change time (hundredths + 1)
//   19 word   record length (size + 5)     79 dword change date (day 4 = 1 Jan 1801)
//   21 dword  data offset (slot 1)         83 word  header check, 0
//   25 dword  last live record
//   29 dword  first live record
//   33 dword  free chain head (most recently deleted slot)
//
// Record slot: status byte (0x01 added, 0x04 changed, 0x10 deleted, 0x40 held), a dword
// slot link (next deleted slot in the free chain), then the record.
//
// Example: FREQS.DAT as created is 272 bytes (85 + 6 x 27 + 19 + 6); slot 3 starts at
// 272 + 2 x 95 = 462.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/declaration.h"

namespace files {

inline constexpr std::size_t kHeaderSize = 85;
inline constexpr std::size_t kFieldDescriptorSize = 27;
inline constexpr std::size_t kKeyDescriptorSize = 19;
inline constexpr std::size_t kComponentDescriptorSize = 6;
inline constexpr std::size_t kSlotPrefixSize = 5;
inline constexpr std::uint16_t kSignature = 0x334E;

namespace slot_status {
inline constexpr std::uint8_t kAdded = 0x01;
inline constexpr std::uint8_t kChanged = 0x04;
inline constexpr std::uint8_t kDeleted = 0x10;
inline constexpr std::uint8_t kHeld = 0x40;
}  // namespace slot_status

struct DataFileHeader {
  std::uint16_t signature = kSignature;
  std::uint16_t attributes = 0;
  std::uint8_t key_count = 0;
  std::uint32_t slot_count = 0;
  std::uint32_t deleted_count = 0;
  std::uint16_t field_count = 0;
  std::uint16_t picture_count = 0;
  std::uint16_t array_count = 0;
  std::uint16_t record_length = 0;
  std::uint32_t data_offset = 0;
  std::uint32_t last_live = 0;
  std::uint32_t first_live = 0;
  std::uint32_t free_head = 0;
  std::array<char, 12> record_name{};
  std::array<char, 12> memo_name{};
  std::array<char, 3> prefix{};
  std::array<char, 3> second_prefix{};
  std::uint16_t memo_length = 0;
  std::uint16_t memo_word = 0;
  std::uint32_t transaction_mark = 0;
  std::uint32_t change_time = 0;
  std::uint32_t change_date = 0;
  std::uint16_t header_check = 0;

  static DataFileHeader decode(std::span<const std::uint8_t, kHeaderSize> bytes);
  // The bytes a header write stores: signature set, transaction mark and check 0.
  std::array<std::uint8_t, kHeaderSize> encode() const;
};

// The header and descriptors CREATE writes for a declaration (slot count 0 and so on), the
// change stamp left 0 for the caller.
DataFileHeader new_header(const FileDeclaration& declaration);
std::vector<std::uint8_t> descriptor_bytes(const FileDeclaration& declaration);

struct SlotPrefix {
  std::uint8_t status = 0;
  std::uint32_t link = 0;
  bool deleted() const { return (status & slot_status::kDeleted) != 0; }
  static SlotPrefix decode(std::span<const std::uint8_t, kSlotPrefixSize> bytes);
  std::array<std::uint8_t, kSlotPrefixSize> encode() const;
};

// File offset of slot `position` (from 1).
constexpr std::uint64_t slot_offset(const DataFileHeader& header, std::uint32_t position) {
  return header.data_offset + std::uint64_t{position - 1} * header.record_length;
}

// The standard date (days since 28 December 1800) and time (hundredths since midnight + 1).
std::uint32_t standard_date(int year, int month, int day);
std::uint32_t standard_time(int hour, int minute, int second, int hundredths);

// The change stamp after a change at (date, time): two changes within one hundredth, whose
// stamps would compare equal (time in the low 24 bits, the date's low byte above), get the
// time one higher.
struct ChangeStamp {
  std::uint32_t date;
  std::uint32_t time;
};
ChangeStamp next_change_stamp(ChangeStamp old_stamp, ChangeStamp now);

}  // namespace files
