#pragma once
// Looking for the run time's own files (OPTIONS.CTL, the help file) along a search path.
//
//   for (const auto& directory : runtime::search_path_directories("/usr/bin::/bin"))
//     ...  // "/usr/bin", ".", "/bin"

#include <filesystem>
#include <string_view>
#include <vector>

namespace runtime {

// The directories of a PATH value, separated by ':', in order; an empty entry (also the
// whole of an empty value) is the current directory.
std::vector<std::filesystem::path> search_path_directories(std::string_view path_list);

// Only a regular file is taken: a directory, a pipe or a device of the name is passed by, so
// that nothing can make a look-up wait.
bool regular_file_exists(const std::filesystem::path& path);

}  // namespace runtime
