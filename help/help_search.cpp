// Finding the help file: the current directory, the directories of PATH, the program's own
// directory, the data directory of an install beside it (../share/freqlist), then the data
// directory the program was configured for.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "help/help.h"

#ifndef FREQLIST_DATA_DIR
#define FREQLIST_DATA_DIR ""
#endif

namespace help {
namespace {

namespace fs = std::filesystem;

bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::vector<fs::path> search_directories() {
  std::vector<fs::path> directories{"."};
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      directories.emplace_back(entry.empty() ? std::string_view(".") : entry);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    directories.push_back(program.parent_path());
    directories.push_back(program.parent_path().parent_path() / "share" / "freqlist");
  }
  if (std::string_view(FREQLIST_DATA_DIR).size() > 0) directories.emplace_back(FREQLIST_DATA_DIR);
  return directories;
}

}  // namespace

std::string find_help_file(std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    return is_file(fs::path(name)) ? std::string(name) : std::string{};
  }
  for (const fs::path& directory : search_directories()) {
    const fs::path candidate = directory / name;
    if (is_file(candidate)) return candidate.string();
  }
  return {};
}

}  // namespace help
