#pragma once
// String comparison as the run time does it: key order, comparing and sorting the program's
// strings. Once OPTIONS.CTL has been loaded, bytes compare by their collating weights from
// the language block and case folding goes through its letter lists; without it, strings
// compare as plain unsigned bytes and case folding maps only a..z. A shorter string
// compares as if padded with blanks, as the program's fixed-length strings are.
//
//   runtime::compare_strings("ABC", "ABD") < 0
//   runtime::compare_strings_ignoring_case("abc", "ABC  ") == 0

#include <string_view>

namespace runtime {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int compare_strings(std::string_view a, std::string_view b);
int compare_strings_ignoring_case(std::string_view a, std::string_view b);

}  // namespace runtime
