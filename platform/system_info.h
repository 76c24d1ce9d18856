#pragma once
// What the program can learn about the machine it runs on: the figures the dump file prints
// and the size of the machine's memory.
//
//   const platform::SystemInfo info = platform::system_info();
//   if (info.x86_processor) ...

#include <cstdint>
#include <string>

namespace platform {

struct SystemInfo {
  std::string machine;         // the DMI product name, else the architecture ("x86_64")
  bool x86_processor = false;  // an 80x86 of some kind
  unsigned kernel_major = 0;   // the kernel's version, 0.0 when it cannot be read
  unsigned kernel_minor = 0;
  std::uint64_t free_memory = 0;  // bytes; 0 for a figure the system does not give
  std::uint64_t available_memory = 0;
  std::uint64_t free_swap = 0;
};

SystemInfo system_info();

// The machine's physical memory in bytes; 0 when the system does not tell.
std::uint64_t physical_memory();

}  // namespace platform
