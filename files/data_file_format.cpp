/*
 * Turns the data file's header, descriptors and slot prefixes into little-endian bytes and back,
 * and works out its dates, times and change stamps. No offsets appear in the code: the order of
 * the reader or writer calls is the layout, so decode and encode must name the fields in the same
 * order and widths. A new header takes its data offset from the length of the descriptor bytes, so
 * a change to those moves slot 1. Nothing here touches a file or checks a signature.
 */
#include "files/data_file_format.h"

#include <algorithm>
#include <string_view>

namespace files {
namespace {

// Sequential little-endian access to a byte span; the caller sizes the span.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t byte() { return bytes_[at_++]; }
  std::uint16_t word() {
    // The low byte is read in a statement of its own because C++ leaves the order of the two
    // operands of | open; in one expression the bytes could swap. 4E 33 gives 0x334E.
    const auto low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }
  std::uint32_t dword() {
    const std::uint32_t low = word();
    // The high word is widened before the shift, since a word of 0x8000 or more shifted as an int
    // would not fit.
    return low | std::uint32_t{word()} << 16;
  }
  template <std::size_t N>
  std::array<char, N> chars() {
    std::array<char, N> text;
    for (char& c : text) c = static_cast<char>(byte());
    return text;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Appends to a vector the caller owns and must keep alive while the writer is in use.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void byte(std::uint8_t value) { out_.push_back(value); }
  void word(std::uint16_t value) {
    byte(static_cast<std::uint8_t>(value));
    byte(static_cast<std::uint8_t>(value >> 8));
  }
  void dword(std::uint32_t value) {
    word(static_cast<std::uint16_t>(value));
    word(static_cast<std::uint16_t>(value >> 16));
  }
  // `text` padded with blanks (or cut) to `width` bytes.
  void padded(std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
      byte(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
  }
  template <std::size_t N>
  void chars(const std::array<char, N>& text) {
    padded({text.data(), N}, N);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

template <std::size_t N>
std::array<char, N> padded_array(std::string_view text) {
  // Filled with blanks first, as a default std::array of char holds indeterminate values; empty
  // text thus gives all blanks, and longer text is cut at N.
  std::array<char, N> out;
  out.fill(' ');
  std::copy_n(text.begin(), std::min(N, text.size()), out.begin());
  return out;
}

// Part of the descriptor sizes: a field takes 1 + 16 + 2 + 2 + 1 + 1 + 4 = 27 bytes, a key 1 + 16
// + 1 + 1 = 19 before its components.
constexpr std::size_t kFieldNameWidth = 16;

std::size_t key_length(const FileDeclaration& declaration, const KeyDeclaration& key) {
  std::size_t length = 0;
  // Component numbers count from 1, so 0 would index before the first field.
  for (std::uint16_t number : key.components) length += declaration.fields[number - 1].length;
  return length;
}

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  // The year is taken to begin in March, so January and February belong to the year before and a
  // leap day comes last.
  year -= month <= 2;
  // Division truncates towards zero, so negative years are shifted first: year -1 falls in era -1,
  // not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  // Days before the month, counted from 1 March: 0 for March, 31 for April, 306 for January.
  // Adding -3 to an unsigned month wraps round to the right value.
  const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

std::uint32_t comparison_value(ChangeStamp stamp) {
  // The largest time of day, 8640000, fits in 24 bits, so the mask loses nothing of a real time.
  // The date's low byte repeats every 256 days.
  return (stamp.time & 0xFFFFFF) | (stamp.date & 0xFF) << 24;
}

}  // namespace

DataFileHeader DataFileHeader::decode(std::span<const std::uint8_t, kHeaderSize> bytes) {
  ByteReader in(bytes);
  DataFileHeader h;
  // The signature is kept as found, for the caller to compare with kSignature.
  h.signature = in.word();
  h.attributes = in.word();
  h.key_count = in.byte();
  h.slot_count = in.dword();
  h.deleted_count = in.dword();
  h.field_count = in.word();
  h.picture_count = in.word();
  h.array_count = in.word();
  h.record_length = in.word();
  h.data_offset = in.dword();
  h.last_live = in.dword();
  h.first_live = in.dword();
  h.free_head = in.dword();
  h.record_name = in.chars<12>();
  h.memo_name = in.chars<12>();
  h.prefix = in.chars<3>();
  h.second_prefix = in.chars<3>();
  h.memo_length = in.word();
  h.memo_word = in.word();
  h.transaction_mark = in.dword();
  h.change_time = in.dword();
  h.change_date = in.dword();
  h.header_check = in.word();
  return h;
}

std::array<std::uint8_t, kHeaderSize> DataFileHeader::encode() const {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  out.word(kSignature);
  out.word(attributes);
  out.byte(key_count);
  out.dword(slot_count);
  out.dword(deleted_count);
  out.word(field_count);
  out.word(picture_count);
  out.word(array_count);
  out.word(record_length);
  out.dword(data_offset);
  out.dword(last_live);
  out.dword(first_live);
  out.dword(free_head);
  out.chars(record_name);
  out.chars(memo_name);
  out.chars(prefix);
  out.chars(second_prefix);
  out.word(memo_length);
  out.word(memo_word);
  out.dword(0);  // transaction mark
  out.dword(change_time);
  out.dword(change_date);
  out.word(0);  // header check
  std::array<std::uint8_t, kHeaderSize> fixed;
  // The copy takes its length from the vector, so the calls above must add up to exactly 85 bytes;
  // a field added there needs kHeaderSize changed too.
  std::copy(bytes.begin(), bytes.end(), fixed.begin());
  return fixed;
}

DataFileHeader new_header(const FileDeclaration& declaration) {
  DataFileHeader h;
  h.attributes = declaration.attributes;
  // The counts and the record length are narrowed to their stored widths: at most 255 keys, and a
  // record size that still fits a word with the 5 prefix bytes added.
  h.key_count = static_cast<std::uint8_t>(declaration.keys.size());
  h.field_count = static_cast<std::uint16_t>(declaration.fields.size());
  h.record_length = static_cast<std::uint16_t>(declaration.record_size + kSlotPrefixSize);
  // The descriptors are built just to be measured. Two fields and one key of one component give 85
  // + 54 + 25 = 164.
  h.data_offset = static_cast<std::uint32_t>(kHeaderSize + descriptor_bytes(declaration).size());
  h.record_name = padded_array<12>(declaration.record_name);
  h.memo_name = padded_array<12>("");
  h.prefix = padded_array<3>(declaration.prefix);
  h.second_prefix = padded_array<3>("");
  return h;
}

std::vector<std::uint8_t> descriptor_bytes(const FileDeclaration& declaration) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  for (const FieldDeclaration& field : declaration.fields) {
    out.byte(static_cast<std::uint8_t>(field.type));
    out.padded(field.name, kFieldNameWidth);
    out.word(field.offset);
    out.word(field.length);
    out.byte(field.integer_digits);
    out.byte(field.decimal_places);
    out.dword(0);  // picture and array references
  }
  for (const KeyDeclaration& key : declaration.keys) {
    out.byte(static_cast<std::uint8_t>(key.components.size()));
    out.padded(key.name, kFieldNameWidth);
    out.byte(key.attributes);
    // Stored in one byte, so the components of a key may total at most 255 bytes.
    out.byte(static_cast<std::uint8_t>(key_length(declaration, key)));
    for (std::uint16_t number : key.components) {
      const FieldDeclaration& field = declaration.fields[number - 1];
      out.byte(static_cast<std::uint8_t>(field.type));
      out.word(number);
      out.word(field.offset);
      // One byte here, though the field descriptor stores the same length as a word.
      out.byte(static_cast<std::uint8_t>(field.length));
    }
  }
  return bytes;
}

SlotPrefix SlotPrefix::decode(std::span<const std::uint8_t, kSlotPrefixSize> bytes) {
  ByteReader in(bytes);
  SlotPrefix prefix;
  prefix.status = in.byte();
  prefix.link = in.dword();
  return prefix;
}

std::array<std::uint8_t, kSlotPrefixSize> SlotPrefix::encode() const {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  out.byte(status);
  out.dword(link);
  return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]};
}

std::uint32_t standard_date(int year, int month, int day) {
  // Both dates are counted from 1970 and the difference taken, so the 1970 base cancels out. An
  // earlier date than 28 December 1800 would wrap to a huge number.
  const std::int64_t days =
      days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
      days_from_civil(1800, 12, 28);
  return static_cast<std::uint32_t>(days);
}

std::uint32_t standard_time(int hour, int minute, int second, int hundredths) {
  // The added 1 makes midnight 1, so no time of day equals the 0 of a header not yet stamped.
  return static_cast<std::uint32_t>(hour * 360000 + minute * 6000 + second * 100 + hundredths + 1);
}

ChangeStamp next_change_stamp(ChangeStamp old_stamp, ChangeStamp now) {
  // The new stamp only has to differ from the old one, not exceed it: old time 501 and now 500 on
  // the same date gives 500.
  if (comparison_value(old_stamp) == comparison_value(now)) ++now.time;
  return now;
}

}  // namespace files
