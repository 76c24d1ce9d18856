#pragma once
// The dump file NEBRAKO.DMP in the current directory: a fatal error appends its report and a
// block of system information. Errors while writing it are ignored.
//
//   runtime::append_to_dump_file(report);
//   runtime::append_to_dump_file(runtime::system_information_block(runtime::this_system()));

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr std::string_view kDumpFileName = "NEBRAKO.DMP";

void append_to_dump_file(std::string_view text);

// A free-memory figure pair: the largest free block and all free bytes.
struct FreeMemory {
  std::uint64_t largest = 0;
  std::uint64_t total = 0;
};

// The figures of the block's first six lines.
struct SystemFigures {
  std::string machine;       // "PC-AT" on a PC; this machine's model on Linux
  unsigned processor = 386;  // printed after "80": 86, 186, 286, 386
  bool coprocessor = true;   // "8087"
  unsigned os_major = 3;
  unsigned os_minor = 30;
  FreeMemory conventional;  // the memory the program can still have
  FreeMemory ram_pools;     // memory-backed virtual-memory pools
  FreeMemory disk_pools;    // disk-backed ones (on Linux: swap)
};

// This machine: its model (DMI product name, else the architecture), an x86 processor as the
// 386 the format knows, the kernel's version, free memory and free swap.
SystemFigures this_system();

// The block: COMPUTER, OPER. SYS., CONV MEM, RAM VM, DISK VM and ALL lines, OPEN FILES with
// one line per entry of the open-file list (when any), then 19 hyphens; each line ends CR LF.
std::string system_information_block(const SystemFigures& figures);

// The fatal error report's sink: the halt window, then the dump file with the report and
// the system information block.
void show_and_dump_fatal_report(std::string_view report);

}  // namespace runtime
