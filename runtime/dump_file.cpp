/*
 * Builds the text of a fatal report's system block and appends it to the dump file. Figures are
 * gathered separately from their formatting, so the block can be produced from made-up figures as
 * well as from this machine's. A fatal report goes to the halt window first and then to the file,
 * followed by the block. The list of open files is read at the moment the block is built.
 */
#include "runtime/dump_file.h"

#include <algorithm>

#include "files/open_file_list.h"
#include "platform/dos_file.h"
#include "platform/system_info.h"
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
  // The colon from the format becomes a bar at index 3, after the three-character number: "  1:"
  // turns into "  1|".
  line[3] = '|';
  // Trailing blanks go, so an entry with an empty name ends at its last visible character.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\r\n";
}

}  // namespace

void append_to_dump_file(std::string_view text) {
  platform::DosFile file = platform::DosFile::open_append(std::string(kDumpFileName));
  // A dump file that can't be opened is passed over silently, since the caller is already
  // reporting an error.
  if (!file.is_open()) return;
  file.append({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  file.close();
}

SystemFigures this_system() {
  const platform::SystemInfo info = platform::system_info();
  return {.machine = info.machine,
          .processor = info.x86_processor ? 386u : 0u,  // 0: no 80x86 to name
          .coprocessor = info.x86_processor,
          .os_major = info.kernel_major,
          .os_minor = info.kernel_minor,
          .conventional = {info.free_memory, info.available_memory},
          .ram_pools = {},
          .disk_pools = {info.free_swap, info.free_swap}};
}

std::string system_information_block(const SystemFigures& figures) {
  std::string block = printf_text("COMPUTER  :%s 80%u %s\r\n", figures.machine.c_str(),
                                  figures.processor, figures.coprocessor ? "8087" : " ");
  block += printf_text("OPER. SYS.:%u.%u\r\n", figures.os_major, figures.os_minor);
  block += memory_line("CONV MEM  ", figures.conventional);
  block += memory_line("RAM VM    ", figures.ram_pools);
  block += memory_line("DISK VM   ", figures.disk_pools);
  // The largest block is the greatest of the three, because blocks in different pools don't join;
  // only the totals are added.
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

// Each append opens and closes the file, so the report is written out before the system figures
// are gathered.
void show_and_dump_fatal_report(std::string_view report) {
  write_to_halt_window(report);
  append_to_dump_file(report);
  append_to_dump_file(system_information_block(this_system()));
}

}  // namespace runtime
