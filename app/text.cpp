/*
 * Fits a text to an exact number of columns and reads the number at the front of a typed text,
 * both without keeping state.
 */
#include "app/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace app {

std::string centred(std::string_view text, int width) {
  // An empty or all-blank text gives npos here; remove_prefix may not go past the end, hence the
  // limit.
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  text.remove_prefix(start);
  const auto target = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() >= target) return std::string(text.substr(0, target));
  const std::size_t front = (target - text.size() + 1) / 2;
  std::string line(front, ' ');
  line += text;
  line.resize(target, ' ');
  return line;
}

double locator_number(std::string_view text) {
  std::size_t length = 0;
  bool point_seen = false;
  for (const char c : text) {
    if (c == '.' && !point_seen) {
      point_seen = true;
    } else if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
      break;
    }
    ++length;
  }
  // strtod needs a terminating zero, which a string_view need not have.
  const std::string number(text.substr(0, length));
  return number.empty() || number == "." ? 0 : std::strtod(number.c_str(), nullptr);
}

}  // namespace app
