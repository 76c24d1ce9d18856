#include "runtime/dump_file.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "files/open_file_list.h"
#include "platform/dos_file.h"
#include "runtime/halt_window.h"
#include "runtime/printf_text.h"

namespace runtime {
namespace {

std::string memory_line(const char* label, const FreeMemory& memory) {
  return printf_text("%s:%7lu %7lu\r\n", label, static_cast<unsigned long>(memory.largest),
                     static_cast<unsigned long>(memory.total));
}

std::string open_file_line(int number, const files::OpenFileEntry& entry) {
  const std::array<char, 3> state = files::open_file_state_letters(entry);
  const std::string kind(files::open_file_kind_text(entry.kind));
  std::string line =
      printf_text("%3d: %02X %4.4s %c%c%c %-.78s", number, entry.handle, kind.c_str(), state[0],
                  state[1], state[2], entry.full_name.c_str());
  line[3] = '|';
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\r\n";
}

// A number from /proc/meminfo, in bytes (the file gives kB); 0 when it is not there.
std::uint64_t meminfo_bytes(std::string_view name) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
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
  name.erase(name.find_last_not_of(" \t") + 1);
  return name.empty() ? architecture : name;
}

}  // namespace

void append_to_dump_file(std::string_view text) {
  platform::DosFile file = platform::DosFile::open_append(std::string(kDumpFileName));
  if (!file.is_open()) return;
  file.append({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  file.close();
}

SystemFigures this_system() {
  SystemFigures figures;
  utsname names{};
  ::uname(&names);
  figures.machine = machine_model(names.machine);
#if defined(__x86_64__) || defined(__i386__)
  figures.processor = 386;
  figures.coprocessor = true;
#else
  figures.processor = 0;  // no 80x86 to name
  figures.coprocessor = false;
#endif
  figures.os_major = 0;
  figures.os_minor = 0;
  std::sscanf(names.release, "%u.%u", &figures.os_major, &figures.os_minor);
  figures.conventional = {meminfo_bytes("MemFree"), meminfo_bytes("MemAvailable")};
  const std::uint64_t swap_free = meminfo_bytes("SwapFree");
  figures.disk_pools = {swap_free, swap_free};
  return figures;
}

std::string system_information_block(const SystemFigures& figures) {
  std::string block = printf_text("COMPUTER  :%s 80%u %s\r\n", figures.machine.c_str(),
                                  figures.processor, figures.coprocessor ? "8087" : " ");
  block += printf_text("OPER. SYS.:%u.%u\r\n", figures.os_major, figures.os_minor);
  block += memory_line("CONV MEM  ", figures.conventional);
  block += memory_line("RAM VM    ", figures.ram_pools);
  block += memory_line("DISK VM   ", figures.disk_pools);
  const FreeMemory all{
      std::max(
          {figures.conventional.largest, figures.ram_pools.largest, figures.disk_pools.largest}),
      figures.conventional.total + figures.ram_pools.total + figures.disk_pools.total};
  block += memory_line("ALL       ", all);
  if (!files::open_file_list_empty()) {
    block += "OPEN FILES:\r\n";
    int number = 0;
    files::for_each_open_file(
        [&](const files::OpenFileEntry& entry) { block += open_file_line(++number, entry); });
  }
  return block + std::string(19, '-') + "\r\n";
}

void show_and_dump_fatal_report(std::string_view report) {
  write_to_halt_window(report);
  append_to_dump_file(report);
  append_to_dump_file(system_information_block(this_system()));
}

}  // namespace runtime
