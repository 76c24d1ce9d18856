/*
 * Turns a declared name into the full name of the data file, and derives the names of its
 * companion files from that. data_file_name normalises case and slashes, checks each path
 * component, then the extension, and only then joins the result to the current directory. The
 * other two functions expect such a full name and replace its extension.
 */
#include "files/file_name.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/dos_file.h"
#include "runtime/ascii_case.h"
#include "runtime/fixed_string.h"

namespace files {
namespace {

constexpr std::string_view kReservedExtensions[] = {"MEM", "M00", "LOG", "T00"};

bool is_name_character(char c) {
  // The unsigned copy matters where char is signed: a byte such as 0x84 would otherwise be
  // negative and fail the blank test below.
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;
  if (byte <= ' ') return false;
  return std::string_view("\"*+,/:;<=>?[\\]|.").find(c) == std::string_view::npos;
}

// A DOS 8.3 name: 1 to 8 name characters, optionally a dot and 0 to 3 more.
bool is_valid_component(std::string_view component) {
  // Splitting at the first dot leaves a second one in the extension, where is_name_character
  // refuses it: "A.B.C" gives "A" and "B.C".
  const std::size_t dot = component.find('.');
  const std::string_view base = component.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && extension.size() <= 3 &&
         std::all_of(base.begin(), base.end(), is_name_character) &&
         std::all_of(extension.begin(), extension.end(), is_name_character);
}

bool is_reserved_extension(std::string_view extension) {
  if (extension == "DAT") return false;
  if (std::find(std::begin(kReservedExtensions), std::end(kReservedExtensions), extension) !=
      std::end(kReservedExtensions)) {
    return true;
  }
  // A key or index file: ?K01 to ?K99 style, the last digit 1 to 9.
  return extension.size() == 3 && (extension[0] == 'K' || extension[0] == 'I') &&
         extension[1] >= '0' && extension[1] <= '9' && extension[2] >= '1' && extension[2] <= '9';
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = runtime::ascii_capital(c);
  return out;
}

char base36_digit(std::size_t value) {
  return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

}  // namespace

std::variant<std::string, runtime::ErrorCode> data_file_name(std::string_view declared) {
  std::string name = upper_case(runtime::trim_right(declared));
  std::replace(name.begin(), name.end(), '\\', '/');
  const bool absolute = !name.empty() && name.front() == '/';
  std::vector<std::string_view> components;
  std::string_view rest = name;
  // Without this, the leading slash would yield an empty first component, which is invalid.
  if (absolute) rest.remove_prefix(1);
  for (;;) {
    const std::size_t slash = rest.find('/');
    components.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (!std::all_of(components.begin(), components.end(), is_valid_component)) {
    return runtime::error::kInvalidFilename;
  }
  std::string last(components.back());
  const std::size_t dot = last.find('.');
  if (dot == std::string::npos) {
    last += ".DAT";
  } else if (is_reserved_extension(std::string_view(last).substr(dot + 1))) {
    return runtime::error::kInvalidFileExtension;
  }
  std::string full = absolute ? std::string() : platform::dos_current_directory();
  // At the root, the joins below add the only slash, giving "/FREQS.DAT" and not "//FREQS.DAT".
  if (full == "/") full.clear();
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    full += '/';
    full += components[i];
  }
  return full + '/' + last;
}

std::string with_extension(const std::string& full_name, std::string_view extension) {
  const std::size_t slash = full_name.rfind('/');
  // Starts at the last slash, so a dot in a directory name is not taken for the extension.
  const std::size_t dot = full_name.find('.', slash == std::string::npos ? 0 : slash);
  return full_name.substr(0, dot) + '.' + std::string(extension);
}

std::string key_file_name(const std::string& full_name, std::size_t number, bool index) {
  // Number 10 gives digits 0 and A, number 36 gives 1 and 0.
  const std::array<char, 3> extension = {index ? 'I' : 'K', base36_digit(number / 36 % 36),
                                         base36_digit(number % 36)};
  return with_extension(full_name, {extension.data(), extension.size()});
}

}  // namespace files
