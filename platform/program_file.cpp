/*
 * Asks Linux for the running program's path through /proc/self/exe, reporting failure without
 * throwing.
 */
#include "platform/program_file.h"

#include <system_error>

namespace platform {

std::optional<std::filesystem::path> program_file() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program;
}

}  // namespace platform
