#pragma once
// Writes help files in either format: the other half of help_file.h, used by the help
// compiler and by the tests that need help files.
//
//   std::vector<help::TopicPage> pages = ...;
//   auto bytes = help::write_help_file(help::HelpFormat::kSplit, pages);

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "help/help_file.h"

namespace help {

struct TopicPage {
  TopicName topic;
  Page page;
};

struct HelpWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole file: header, the pages in the given order, then the index. Cell flags are
// written as help_file.h defines them; the cell format keeps only the reverse, bright and
// blink bits (show-through needs the split format). Throws HelpWriteError for a page the
// format cannot hold (more than 254 placed links, cells that do not match the size).
std::vector<std::uint8_t> write_help_file(HelpFormat format, std::span<const TopicPage> pages);

}  // namespace help
