// Reads an arbitrary byte string as a help file: its index and every page it names.
#include <cstddef>
#include <cstdint>

#include "help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  help::MemorySource source({data, size});
  const auto index = help::read_index(source);
  if (!index) return 0;
  for (const help::IndexEntry& entry : index->entries) {
    if (const auto page = help::read_page(source, index->format, entry)) {
      for (const help::Link& link : page->links) {
        if (link.placed) (void)page->at(link.row, link.column + link.width - 1);
      }
    }
  }
  return 0;
}
