#pragma once
// Small text rules the application's procedures share.

#include <string>
#include <string_view>

namespace app {

// `text` centred in `width` characters: leading blanks removed, then (width - length + 1)
// div 2 blanks in front and the rest behind, so an odd blank goes in front. A text longer
// than the width is cut.
std::string centred(std::string_view text, int width);

// A typed locator text read as a frequency: the longest leading run of digits with at most
// one decimal point is the number ("460.375x" reads 460.375, "abc" and "" read 0).
double locator_number(std::string_view text);

}  // namespace app
