/*
 * Fixes the byte layout of the two data files and defines the objects through which the procedures
 * reach them. Constant tables describe fields and keys, each File is built from its table, and the
 * field objects then refer to the table entries by number. A change to a table therefore has to be
 * carried through to those numbers and the record size.
 */
#include "app/records.h"

#include <array>

namespace app {
namespace {

using files::FieldDeclaration;
using files::FieldType;
using files::KeyDeclaration;

constexpr std::uint16_t kFileAttributes =
    files::file_attribute::kReclaim | files::file_attribute::kCreate;
// Kind key, duplicates allowed, case-insensitive, null values left out.
constexpr std::uint8_t kKeyAttributes =
    files::key_attribute::kDuplicates | files::key_attribute::kCaseInsensitive;

// Each offset is the previous offset plus length, and the last, 80 + 10, gives the record size of
// 90. The frequency packs a sign and 5 + 4 digits, two to a byte, into 5 bytes.
constexpr std::array<FieldDeclaration, 6> kFreqsFields{{
    // type                       name              offset length digits places
    {FieldType::kPackedDecimal, "FRE:FREQUENCY", 0, 5, 5, 4},
    {FieldType::kString, "FRE:AGENCY", 5, 30},
    {FieldType::kString, "FRE:LOCATION", 35, 15},
    {FieldType::kString, "FRE:COUNTY", 50, 15},
    {FieldType::kString, "FRE:USAGE", 65, 15},
    {FieldType::kString, "FRE:KEYWORD", 80, 10},
}};
// Key fields are numbered from 1, so this is FRE:FREQUENCY.
constexpr std::array<std::uint16_t, 1> kFreqKeyFields{1};
constexpr std::array<KeyDeclaration, 1> kFreqsKeys{{
    {"FRE:FREQ_KEY", kKeyAttributes, kFreqKeyFields},
}};
constexpr files::FileDeclaration kFreqs{
    .name = "FREQS.DAT",
    .record_name = "RECORD",
    .prefix = "FRE",
    .attributes = kFileAttributes,
    .record_size = 90,
    .fields = kFreqsFields,
    .keys = kFreqsKeys,
};

constexpr std::array<FieldDeclaration, 1> kKeywordsFields{{
    {FieldType::kString, "KEY:KEYWORDS", 0, 10},
}};
constexpr std::array<std::uint16_t, 1> kKeywordsKeyFields{1};
constexpr std::array<KeyDeclaration, 1> kKeywordsKeys{{
    {"KEY:KEYWORDS_KEY", kKeyAttributes, kKeywordsKeyFields},
}};
constexpr files::FileDeclaration kKeywords{
    .name = "KEYWORDS.DAT",
    .record_name = "RECORD",
    .prefix = "KEY",
    .attributes = kFileAttributes,
    .record_size = 10,
    .fields = kKeywordsFields,
    .keys = kKeywordsKeys,
};

}  // namespace

// Each record's field objects follow its file in this translation unit, so the file (and
// its record buffer) exists when they bind to it.
files::File FREQS{kFreqs};
// Field numbers are positions in kFreqsFields counted from 1, whereas the key number counts from
// 0.
FreqsRecord FRE{
    .FREQUENCY{FREQS, 1},
    .AGENCY{FREQS, 2},
    .LOCATION{FREQS, 3},
    .COUNTY{FREQS, 4},
    .USAGE{FREQS, 5},
    .KEYWORD{FREQS, 6},
    .FREQ_KEY{&FREQS, 0},
};

files::File KEYWORDS{kKeywords};
KeywordsRecord KEY{
    .KEYWORDS{KEYWORDS, 1},
    .KEYWORDS_KEY{&KEYWORDS, 0},
};

std::int16_t ACTION = action::kNone;
runtime::FixedString<30> MESSAGE;
std::int16_t PAGE_NO = 0;
std::int16_t LINE_NO = 0;
runtime::FixedString<10> SEARCH_KEYWORD;
runtime::FixedString<1> LINE_FILLER;

// Leaves the files and their record buffers alone. A new program-wide variable needs a line here
// too.
void reset_program_variables() {
  ACTION = action::kNone;
  MESSAGE = "";
  PAGE_NO = 0;
  LINE_NO = 0;
  SEARCH_KEYWORD = "";
  LINE_FILLER = " ";
}

}  // namespace app
