#pragma once
// Where the running program's own file is, for finding the files installed beside it.

#include <filesystem>
#include <optional>

namespace platform {

// The program's file (symbolic links resolved); nullopt when the system does not tell.
std::optional<std::filesystem::path> program_file();

}  // namespace platform
