#pragma once
// The application's data: the two declared files FREQS and KEYWORDS with their records and
// keys, and the program-wide variables through which the procedures talk to one another.
//
// Example: files::clear(FREQS); FRE.FREQUENCY.set(460.375); files::add(FREQS);

#include <cstdint>

#include "files/file.h"
#include "files/record_field.h"
#include "runtime/fixed_string.h"

namespace app {

// FREQS.DAT: one frequency per record, keyed by frequency (prefix FRE, 90-byte record).
extern files::File FREQS;
struct FreqsRecord {
  files::DecimalField FREQUENCY;  // packed decimal, 5 integer digits, 4 places
  files::TextField AGENCY;        // 30
  files::TextField LOCATION;      // 15
  files::TextField COUNTY;        // 15
  files::TextField USAGE;         // 15
  files::TextField KEYWORD;       // 10, a value of KEY.KEYWORDS
  files::Key FREQ_KEY;            // on FREQUENCY: duplicates, no case, no null entries
};
extern FreqsRecord FRE;

// KEYWORDS.DAT: the keyword list (prefix KEY, 10-byte record).
extern files::File KEYWORDS;
struct KeywordsRecord {
  files::TextField KEYWORDS;  // 10
  files::Key KEYWORDS_KEY;    // on KEYWORDS: duplicates, no case, no null entries
};
extern KeywordsRecord KEY;

// ACTION: the request a procedure is called with and its outcome.
namespace action {
inline constexpr std::int16_t kNone = 0;  // nothing requested, or carried out
inline constexpr std::int16_t kAdd = 1;
inline constexpr std::int16_t kChange = 2;
inline constexpr std::int16_t kDelete = 3;
inline constexpr std::int16_t kSelect = 4;
}  // namespace action

extern std::int16_t ACTION;
extern runtime::FixedString<30> MESSAGE;         // message line of the update forms
extern std::int16_t PAGE_NO;                     // report page counter
extern std::int16_t LINE_NO;                     // report line counter
extern runtime::FixedString<10> SEARCH_KEYWORD;  // the keyword of the keyword search
extern runtime::FixedString<1> LINE_FILLER;  // one blank, first character of a detail's last line

// Puts every program-wide variable back to its initial value (a run starts with them).
void reset_program_variables();

}  // namespace app
