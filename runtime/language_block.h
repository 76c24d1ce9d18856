#pragma once
// The language block: 1359 bytes of national texts and tables (collating table, letter lists,
// month names, the critical-error and help texts, AM and PM). The run time starts with the
// built-in defaults; OPTIONS.CTL may replace the block as a whole (runtime/options_file.h).
//
// The block is kept as raw bytes at their fixed offsets, exactly as OPTIONS.CTL carries it,
// and every accessor reads through the table of fields below. A text ends at the first zero
// byte within its field, or at the end of the field when a replaced block has none, so a
// damaged block never makes a text run past its field.
//
//   const auto& block = runtime::language_block();
//   block.long_month(10);                         // "October"
//   block.text(runtime::LanguageText::kNoHelp);   // "No help is available"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace runtime {

inline constexpr std::size_t kLanguageBlockSize = 1359;

// The texts of the block, in block order.
enum class LanguageText {
  kAction,               // "Action:"
  kDuring,               // " during "
  kRead,                 // "read"
  kWrite,                // "write"
  kErrorOnDisk,          // "Error on disk "
  kErrorOn,              // "Error on "
  kGeneralFailure,       // "General failure"
  kPrinterOffLine,       // "Printer off-line"; its first 8 characters name the printer
  kFileAllocationTable,  // "File allocation table"
  kMemoryImageCorrupt,   // "Memory image corrupt"
  kWriteProtected,       // "Write to write protected disk"
  kDeviceNotReady,       // "Device not ready"
  kCrcDataError,         // "CRC data error"
  kSectorNotFound,       // "Sector not found"
  kPrinterOutOfPaper,    // "Printer out of paper"
  kAbortLine,            // "(A)bort  - End this program!"
  kIgnoreLine,           // "(I)gnore - Error is not important"
  kRetryLine,            // "(R)etry  - After correcting error"
  kFailLine,             // "(F)ail   - Return error to program"
  kNoHelp,               // "No help is available"
  kHelpFileNotFound,     // "Help file cannot be found"
  kNoHelpForTopic,       // "No help for this topic can be found"
  kAm,                   // "AM"
  kPm,                   // "PM"
};

// Where each part of the block lies.
struct LanguageField {
  std::size_t offset;
  std::size_t size;
};

namespace language_layout {
inline constexpr LanguageField kCollatingTable{0, 256};
inline constexpr LanguageField kCapitalLetters{256, 51};
inline constexpr LanguageField kSmallLetters{307, 51};
inline constexpr LanguageField kShortMonths{358, 48};  // 12 fields of 4 bytes
inline constexpr std::size_t kShortMonthSize = 4;
inline constexpr LanguageField kLongMonths{406, 156};  // 12 fields of 13 bytes
inline constexpr std::size_t kLongMonthSize = 13;
inline constexpr LanguageField kKeyLetters{1266, 4};  // "ARIF", no terminator

// The texts, indexed by LanguageText.
inline constexpr std::array<LanguageField, 24> kTexts{{
    {562, 8},   {570, 13},  {583, 11},  {594, 11},  {605, 26},  {631, 41},  {672, 50},  {722, 50},
    {772, 50},  {822, 50},  {872, 50},  {922, 50},  {972, 50},  {1022, 50}, {1072, 50}, {1122, 36},
    {1158, 36}, {1194, 36}, {1230, 36}, {1270, 21}, {1291, 26}, {1317, 36}, {1353, 3},  {1356, 3},
}};
}  // namespace language_layout

class LanguageBlock {
 public:
  using Bytes = std::array<std::uint8_t, kLanguageBlockSize>;

  LanguageBlock();  // the built-in defaults

  // The raw block, laid out as in OPTIONS.CTL.
  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

  // Byte i is the collating weight of character i (the default is i itself).
  std::span<const std::uint8_t, 256> collating_table() const {
    return std::span<const std::uint8_t, 256>(bytes_.data(), 256);
  }
  std::string_view capital_letters() const;  // "ABC...Z" by default
  std::string_view small_letters() const;    // "abc...z", position for position
  // The character at position i of the small letters becomes the one at position i of the
  // capital letters; every other character stays.
  std::uint8_t to_capital(std::uint8_t character) const;

  // Month names for months 1..12; any other month gives "   " (three blanks).
  std::string_view short_month(int month) const;  // "JAN"
  std::string_view long_month(int month) const;   // "January"

  std::string_view text(LanguageText which) const;
  std::string_view am() const { return text(LanguageText::kAm); }
  std::string_view pm() const { return text(LanguageText::kPm); }
  // The key letters of the critical-error prompt: Abort, Retry, Ignore, Fail ("ARIF").
  std::string_view key_letters() const;

 private:
  std::string_view field_text(std::size_t offset, std::size_t size) const;
  Bytes bytes_;
};

// The block the run time uses, and whether OPTIONS.CTL replaced it. Collating and case
// folding through the block apply only when options_loaded() (see runtime/compare.h).
const LanguageBlock& language_block();
bool options_loaded();

// For OPTIONS.CTL loading and for tests: the block itself and the flag.
LanguageBlock& mutable_language_block();
void set_options_loaded(bool loaded);
// Back to the built-in defaults, flag cleared.
void reset_language_block();

}  // namespace runtime
