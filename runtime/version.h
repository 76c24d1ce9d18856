#pragma once
// The version text: the first line of the fatal error report and the title of the stop
// window carry it.

#include <string_view>

namespace runtime {

inline constexpr std::string_view kVersionText = "freqlist 1.0";

}  // namespace runtime
