#pragma once
// Fixed-length strings, padded on the right with blanks, without terminator: the program's
// string variables and the string fields of record buffers.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace runtime {

// Copies `text` into `storage`, cut to its length and padded with blanks.
inline void assign_padded(std::span<char> storage, std::string_view text) {
  const std::size_t n = std::min(storage.size(), text.size());
  std::copy_n(text.begin(), n, storage.begin());
  std::fill(storage.begin() + static_cast<std::ptrdiff_t>(n), storage.end(), ' ');
}

// `text` without its trailing blanks.
inline std::string_view trim_right(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

template <std::size_t N>
class FixedString {
 public:
  FixedString() { chars_.fill(' '); }
  explicit FixedString(std::string_view text) { assign(text); }
  FixedString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text) { assign_padded(chars_, text); }

  std::string_view view() const { return {chars_.data(), N}; }
  std::string_view trimmed() const { return trim_right(view()); }
  std::span<char, N> span() { return chars_; }
  static constexpr std::size_t size() { return N; }

  friend bool operator==(const FixedString&, const FixedString&) = default;

 private:
  std::array<char, N> chars_;
};

}  // namespace runtime
