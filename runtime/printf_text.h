#pragma once
// printf-style formatting into a std::string, for the run time's fixed-layout texts (the
// fatal error report, the dump file's system information block).
//
//   runtime::printf_text("%3d: %02X", 1, 5) == "  1: 05"

#include <cstdio>
#include <string>

namespace runtime {

template <typename... Args>
std::string printf_text(const char* format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

}  // namespace runtime
