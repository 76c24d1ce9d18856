/*
 * Gathers system figures from uname, /proc, /sys and sysconf; a figure that cannot be read keeps
 * its zero default.
 */
#include "platform/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

// A number from /proc/meminfo, in bytes (the file gives kB); 0 when it is not there.
std::uint64_t meminfo_bytes(std::string_view name) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
  // The rest of each line is taken by getline because some lines carry no unit; reading it with >>
  // would swallow the next line's key.
  while (meminfo >> key >> kilobytes) {
    std::getline(meminfo, unit);
    if (key.size() == name.size() + 1 && key.starts_with(name) && key.back() == ':')
      return kilobytes * 1024;
  }
  return 0;
}

std::string machine_model(const std::string& architecture) {
  std::ifstream product("/sys/class/dmi/id/product_name");
  std::string name;
  std::getline(product, name);
  // For an empty or all-blank name the search gives npos, and npos + 1 is 0, so everything is
  // erased and the architecture is used.
  name.erase(name.find_last_not_of(" \t") + 1);
  return name.empty() ? architecture : name;
}

}  // namespace

SystemInfo system_info() {
  SystemInfo info;
  utsname names{};
  ::uname(&names);
  info.machine = machine_model(names.machine);
#if defined(__x86_64__) || defined(__i386__)
  info.x86_processor = true;
#endif
  // A release such as "6.8.0-45-generic" gives 6 and 8.
  std::sscanf(names.release, "%u.%u", &info.kernel_major, &info.kernel_minor);
  info.free_memory = meminfo_bytes("MemFree");
  info.available_memory = meminfo_bytes("MemAvailable");
  info.free_swap = meminfo_bytes("SwapFree");
  return info;
}

std::uint64_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), page_size = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && page_size > 0 ? std::uint64_t(pages) * std::uint64_t(page_size) : 0;
}

}  // namespace platform
