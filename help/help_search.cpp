// Finding the help file: the current directory, the directories of PATH, the program's own
// directory, the data directory of an install beside it (../share/freqlist), then the data
// directory the program was configured for.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help.h"
#include "platform/program_file.h"
#include "runtime/search_path.h"

#ifndef FREQLIST_DATA_DIR
#define FREQLIST_DATA_DIR ""
#endif

namespace help {
namespace {

namespace fs = std::filesystem;
using runtime::regular_file_exists;

std::vector<fs::path> search_directories() {
  std::vector<fs::path> directories{"."};
  if (const char* path = std::getenv("PATH")) {
    const std::vector<fs::path> listed = runtime::search_path_directories(path);
    directories.insert(directories.end(), listed.begin(), listed.end());
  }
  if (const std::optional<fs::path> program = platform::program_file()) {
    directories.push_back(program->parent_path());
    directories.push_back(program->parent_path().parent_path() / "share" / "freqlist");
  }
  if (std::string_view(FREQLIST_DATA_DIR).size() > 0) directories.emplace_back(FREQLIST_DATA_DIR);
  return directories;
}

}  // namespace

std::string find_help_file(std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    return regular_file_exists(fs::path(name)) ? std::string(name) : std::string{};
  }
  for (const fs::path& directory : search_directories()) {
    const fs::path candidate = directory / name;
    if (regular_file_exists(candidate)) return candidate.string();
  }
  return {};
}

}  // namespace help
