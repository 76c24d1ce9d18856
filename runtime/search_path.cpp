/*
 * Splits a PATH value at its colons, turning empty entries into ".", and tests whether a path
 * names a regular file.
 */
#include "runtime/search_path.h"

#include <system_error>

namespace runtime {

std::vector<std::filesystem::path> search_path_directories(std::string_view path_list) {
  std::vector<std::filesystem::path> directories;
  for (;;) {
    const std::size_t colon = path_list.find(':');
    const std::string_view entry = path_list.substr(0, colon);
    directories.emplace_back(entry.empty() ? std::string_view(".") : entry);
    // Tested after the entry is stored, so the text behind the last colon counts, even when empty.
    if (colon == std::string_view::npos) return directories;
    path_list.remove_prefix(colon + 1);
  }
}

bool regular_file_exists(const std::filesystem::path& path) {
  // Taking the error code keeps a failed look-up from throwing; it answers false.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace runtime
