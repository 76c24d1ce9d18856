/*
 * Fills one array of bytes with the default tables and texts and hands out views into it, cut at
 * the first zero byte. Every accessor goes through the offsets of language_layout, so defaults and
 * replaced contents are read alike. One block and one flag serve the whole program; writing to the
 * block does not touch the flag, which has its own setter.
 */
#include "runtime/language_block.h"

#include <algorithm>
#include <cstring>

namespace runtime {
namespace {

using language_layout::kLongMonthSize;
using language_layout::kShortMonthSize;

// The default texts, in LanguageText order.
constexpr std::array<std::string_view, language_layout::kTexts.size()> kDefaultTexts{
    "Action:",
    " during ",
    "read",
    "write",
    "Error on disk ",
    "Error on ",
    "General failure",
    "Printer off-line",
    "File allocation table",
    "Memory image corrupt",
    "Write to write protected disk",
    "Device not ready",
    "CRC data error",
    "Sector not found",
    "Printer out of paper",
    "(A)bort  - End this program!",
    "(I)gnore - Error is not important",
    "(R)etry  - After correcting error",
    "(F)ail   - Return error to program",
    "No help is available",
    "Help file cannot be found",
    "No help for this topic can be found",
    "AM",
    "PM",
};

constexpr std::array<std::string_view, 12> kDefaultShortMonths{
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 12> kDefaultLongMonths{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Copies `text` to `offset`; the rest of its field stays zero, which terminates it.
void put(LanguageBlock::Bytes& bytes, std::size_t offset, std::string_view text) {
  // The copy is not limited by the field, so a text must be at least one byte shorter than its
  // field to keep the terminating zero: "AM" takes 2 of 3 bytes.
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Reset and loading overwrite this object in place. A view taken earlier still points into it, but
// sees the new bytes under its old length.
LanguageBlock g_block;
bool g_options_loaded = false;

}  // namespace

// The array is zeroed first; the texts put into it rely on those zeros for their ends.
LanguageBlock::LanguageBlock() : bytes_{} {
  for (std::size_t i = 0; i < 256; ++i) bytes_[i] = static_cast<std::uint8_t>(i);
  put(bytes_, language_layout::kCapitalLetters.offset, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  put(bytes_, language_layout::kSmallLetters.offset, "abcdefghijklmnopqrstuvwxyz");
  for (std::size_t m = 0; m < 12; ++m) {
    put(bytes_, language_layout::kShortMonths.offset + m * kShortMonthSize, kDefaultShortMonths[m]);
    // October has m = 9, so its long name starts at 406 + 9 * 13 = 523.
    put(bytes_, language_layout::kLongMonths.offset + m * kLongMonthSize, kDefaultLongMonths[m]);
  }
  // Texts and fields are paired by index alone, so the default texts, kTexts and LanguageText must
  // keep the same order.
  for (std::size_t t = 0; t < kDefaultTexts.size(); ++t) {
    put(bytes_, language_layout::kTexts[t].offset, kDefaultTexts[t]);
  }
  // Fills its four bytes completely, leaving no room for a zero.
  put(bytes_, language_layout::kKeyLetters.offset, "ARIF");
}

std::string_view LanguageBlock::field_text(std::size_t offset, std::size_t size) const {
  const char* start = reinterpret_cast<const char*>(bytes_.data() + offset);
  // The search stops at the field's end, so a text without a zero takes the full field and never
  // runs into the next one.
  const void* zero = std::memchr(start, 0, size);
  return {start, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : size};
}

std::string_view LanguageBlock::capital_letters() const {
  return field_text(language_layout::kCapitalLetters.offset, language_layout::kCapitalLetters.size);
}

std::string_view LanguageBlock::small_letters() const {
  return field_text(language_layout::kSmallLetters.offset, language_layout::kSmallLetters.size);
}

std::uint8_t LanguageBlock::to_capital(std::uint8_t character) const {
  const std::string_view small = small_letters();
  const std::string_view capital = capital_letters();
  const std::size_t at = small.find(static_cast<char>(character));
  // In a replaced block the two lists may differ in length; a small letter with no partner stays
  // as it is. By default 'c' is found at 2 and becomes 'C'.
  if (character == 0 || at == std::string_view::npos || at >= capital.size()) return character;
  return static_cast<std::uint8_t>(capital[at]);
}

std::string_view LanguageBlock::short_month(int month) const {
  // Checked before the subtraction below, since month 0 would otherwise give a huge unsigned
  // offset.
  if (month < 1 || month > 12) return "   ";
  return field_text(
      language_layout::kShortMonths.offset + static_cast<std::size_t>(month - 1) * kShortMonthSize,
      kShortMonthSize);
}

std::string_view LanguageBlock::long_month(int month) const {
  if (month < 1 || month > 12) return "   ";
  return field_text(
      language_layout::kLongMonths.offset + static_cast<std::size_t>(month - 1) * kLongMonthSize,
      kLongMonthSize);
}

std::string_view LanguageBlock::text(LanguageText which) const {
  const LanguageField field = language_layout::kTexts[static_cast<std::size_t>(which)];
  return field_text(field.offset, field.size);
}

std::string_view LanguageBlock::key_letters() const {
  // Read by size rather than up to a zero, so the view has four characters even if a replaced
  // block holds zeros here.
  return {reinterpret_cast<const char*>(bytes_.data() + language_layout::kKeyLetters.offset),
          language_layout::kKeyLetters.size};
}

const LanguageBlock& language_block() {
  return g_block;
}
bool options_loaded() {
  return g_options_loaded;
}
LanguageBlock& mutable_language_block() {
  return g_block;
}
void set_options_loaded(bool loaded) {
  g_options_loaded = loaded;
}

void reset_language_block() {
  // Block and flag go back together; a flag left set would claim a replacement that is no longer
  // there.
  g_block = LanguageBlock{};
  g_options_loaded = false;
}

}  // namespace runtime
