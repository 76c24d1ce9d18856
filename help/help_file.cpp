/*
 * Decodes a help file from a ByteSource into an index, and an index entry into a page of cells and
 * links. read_index() comes first, since it settles the format that read_page() needs;
 * HelpIndex::find() links the two by turning a topic into an entry. read_page() checks the header,
 * reads the links and both compressed blocks in one piece, expands the blocks with the format's
 * own routine and merges them into cells. Damage found at any of these steps ends in nullopt, with
 * no partial result.
 */
#include "help/help_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/ascii_case.h"

namespace help {
namespace {

constexpr std::size_t kFileHeaderSize = 6;
constexpr std::size_t kIndexEntrySize = 12;
// Far more topics than any help file holds; a larger "index" is damage, not a reason to
// take all memory.
constexpr std::uint64_t kMaxIndexEntries = 65536;
constexpr std::size_t kPageHeaderSize = 9;
constexpr std::size_t kUnplacedLinkSize = 10;
constexpr std::size_t kPlacedLinkSize = 14;

// The caller makes sure that at + 1 is inside `bytes`. The low byte comes first: DE 49 reads as
// 0x49DE.
std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t dword_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Each word is made unsigned and 32 bits wide before the shift, so a high word of 0x8000 or more
  // does not shift into a sign bit.
  return static_cast<std::uint32_t>(word_at(bytes, at)) |
         static_cast<std::uint32_t>(word_at(bytes, at + 2)) << 16;
}

// Copies the 8 bytes as they stand, in whatever case the file has; HelpIndex::find() evens that
// out.
TopicName topic_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  TopicName name;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), name.size(), name.begin());
  return name;
}

// Appends `count` copies of `unit` to `out`, never beyond `limit` bytes.
void append_run(std::vector<std::uint8_t>& out, std::size_t limit,
                std::span<const std::uint8_t> unit, int count) {
  // A count of 0 adds nothing, but the callers still step over the run, so their loops move on.
  for (int i = 0; i < count && out.size() < limit; ++i) {
    for (std::uint8_t byte : unit) {
      if (out.size() < limit) out.push_back(byte);
    }
  }
}

// Cell format: 2-byte units; FF c1 c2 n is n copies of the unit c1 c2. A run may overshoot
// the expanded size (an odd flag count ends in half a unit); running short is damage.
std::optional<std::vector<std::uint8_t>> expand_units(std::span<const std::uint8_t> block,
                                                      std::size_t expanded_size) {
  std::vector<std::uint8_t> out;
  out.reserve(expanded_size);
  std::size_t at = 0;
  // Each pass moves `at` forward, so the loop ends with a full output or at the end of the block.
  // Three flags take two units: the fourth byte is dropped by append_run().
  while (out.size() < expanded_size) {
    if (at + 2 > block.size()) return std::nullopt;
    // A plain unit cannot start with FF, so a cell whose character is FF has to be stored as a
    // run, if need be with a count of 1.
    if (block[at] == kCellRunMarker) {
      if (at + 4 > block.size()) return std::nullopt;
      append_run(out, expanded_size, block.subspan(at + 1, 2), block[at + 3]);
      at += 4;
    } else {
      append_run(out, expanded_size, block.subspan(at, 2), 1);
      at += 2;
    }
  }
  return out;
}

// Split format: the block's first byte is its marker m; m c n is n copies of c.
std::optional<std::vector<std::uint8_t>> expand_bytes(std::span<const std::uint8_t> block,
                                                      std::size_t expanded_size) {
  if (block.empty()) return std::nullopt;
  const std::uint8_t marker = block[0];
  std::vector<std::uint8_t> out;
  out.reserve(expanded_size);
  // Data starts after the marker byte. The marker differs from block to block, and a plain byte
  // equal to it must be stored as a run.
  std::size_t at = 1;
  while (out.size() < expanded_size) {
    if (at >= block.size()) return std::nullopt;
    if (block[at] == marker) {
      if (at + 3 > block.size()) return std::nullopt;
      append_run(out, expanded_size, block.subspan(at + 1, 1), block[at + 2]);
      at += 3;
    } else {
      out.push_back(block[at]);
      at += 1;
    }
  }
  return out;
}

// A cell-format flag byte keeps its bits 4-5 as 0x0C, bit 3 as 0x01 and bit 6 as 0x02.
std::uint8_t reduce_cell_format_flag(std::uint8_t flag) {
  // 0x10 becomes 0x04, 0x20 becomes 0x08, 0x08 becomes 0x01 and 0x40 becomes 0x02; the other bits
  // are dropped, so 0xFF gives 0x0F.
  return static_cast<std::uint8_t>(((flag >> 2) & 0x0C) | ((flag >> 3) & 0x01) |
                                   ((flag >> 5) & 0x02));
}

std::optional<Link> placed_link_at(std::span<const std::uint8_t> bytes, std::size_t at,
                                   int page_width, int page_height) {
  Link link;
  link.placed = true;
  link.row = bytes[at];
  link.column = bytes[at + 1];
  link.width = bytes[at + 2];
  link.selected_attribute = bytes[at + 3];
  link.normal_attribute = bytes[at + 4];
  link.letter = bytes[at + 5];
  link.target = topic_at(bytes, at + 6);
  // The last column is column + width - 1: on a page 12 wide, a link at column 7 of width 5 ends
  // at 11 and fits, while one at column 12 of width 2 ends at 13 and does not. Page::at() does no
  // check of its own, so users of a link rely on this one.
  const bool inside = link.row >= 1 && link.row <= page_height && link.column >= 1 &&
                      link.width >= 1 && link.column + link.width - 1 <= page_width;
  if (!inside) return std::nullopt;
  return link;
}

Link unplaced_link_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  Link link;
  // Row, column and width keep their 0, and both attributes take the single stored one.
  link.normal_attribute = link.selected_attribute = bytes[at];
  link.letter = bytes[at + 1];
  link.target = topic_at(bytes, at + 2);
  return link;
}

}  // namespace

// Filled in at run time during static initialization, so a static initializer in another source
// file must not count on it.
const TopicName kReturnTopic = topic_name("RETURN");

TopicName topic_name(std::string_view text) {
  TopicName name;
  name.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < text.size(); ++i) {
    name[i] = runtime::ascii_capital(text[i]);
  }
  return name;
}

std::string_view trimmed(const TopicName& topic) {
  std::string_view text(topic.data(), topic.size());
  const std::size_t end = text.find_last_not_of(' ');
  // The view points into `topic`, which must outlive it.
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

bool MemorySource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  // An empty `out` may have a null data pointer, which memcpy must not get even for zero bytes.
  if (out.empty()) return true;
  std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

const IndexEntry* HelpIndex::find(const TopicName& topic) const {
  // Both sides go through topic_name(), because the entries hold raw file bytes. The scan is
  // linear, so the first of two equal topics wins.
  const TopicName wanted = topic_name(std::string_view(topic.data(), topic.size()));
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const IndexEntry& entry) {
    return topic_name(std::string_view(entry.topic.data(), entry.topic.size())) == wanted;
  });
  return found == entries.end() ? nullptr : &*found;
}

std::optional<HelpIndex> read_index(ByteSource& source) {
  std::array<std::uint8_t, kFileHeaderSize> header;
  if (!source.read(0, header)) return std::nullopt;
  HelpIndex index;
  switch (word_at(header, 0)) {
    case static_cast<std::uint16_t>(HelpFormat::kCell):
      index.format = HelpFormat::kCell;
      break;
    case static_cast<std::uint16_t>(HelpFormat::kSplit):
      index.format = HelpFormat::kSplit;
      break;
    default:
      return std::nullopt;
  }
  const std::uint64_t index_offset = dword_at(header, 2);
  const std::uint64_t size = source.size();
  // An offset equal to the size is accepted and gives an index without entries.
  if (index_offset < kFileHeaderSize || index_offset > size) return std::nullopt;
  // With a size of 130 and an offset of 100, 30 bytes are left, which is two entries and a half,
  // so the index is refused.
  if ((size - index_offset) % kIndexEntrySize != 0) return std::nullopt;

  const std::uint64_t entry_count = (size - index_offset) / kIndexEntrySize;
  if (entry_count > kMaxIndexEntries) return std::nullopt;

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry_count * kIndexEntrySize));
  if (!source.read(index_offset, bytes)) return std::nullopt;
  index.entries.reserve(static_cast<std::size_t>(entry_count));
  for (std::size_t at = 0; at < bytes.size(); at += kIndexEntrySize) {
    // Page offsets are not checked here; read_page() does that, so a bad one costs its own topic
    // and not the whole index.
    index.entries.push_back({topic_at(bytes, at), dword_at(bytes, at + 8)});
  }
  return index;
}

std::optional<Page> read_page(ByteSource& source, HelpFormat format, const IndexEntry& entry) {
  std::array<std::uint8_t, kPageHeaderSize> header;
  if (!source.read(entry.page_offset, header)) return std::nullopt;
  Page page;
  page.height = header[4];
  page.width = header[5];
  if (page.height < 1 || page.height > platform::kRows || page.width < 1 ||
      page.width > platform::kColumns) {
    return std::nullopt;
  }
  page.fixed_position = (header[6] & kFixedPositionBit) != 0;
  if (page.fixed_position) {
    page.top_row = header[6] & ~kFixedPositionBit;
    page.left_column = header[7];
    // Both ends count: a page of height 3 at row 23 covers rows 23 to 25.
    const bool on_screen = page.top_row >= 1 && page.top_row + page.height - 1 <= platform::kRows &&
                           page.left_column >= 1 &&
                           page.left_column + page.width - 1 <= platform::kColumns;
    if (!on_screen) return std::nullopt;
  }

  const int link_code = header[8];
  // Code 3 means two placed links, 28 bytes.
  const std::size_t links_size = link_code == 0   ? 0
                                 : link_code == 1 ? kUnplacedLinkSize
                                                  : kPlacedLinkSize * (link_code - 1);
  const std::size_t first_size = word_at(header, 0);
  const std::size_t second_size = word_at(header, 2);
  // The sizes come from one byte and two words, so this is at most 3556 + 2 * 65535 = 134626
  // bytes, even for a damaged header.
  std::vector<std::uint8_t> body(links_size + first_size + second_size);
  // The offset is widened to 64 bits first, so one near 4 GB does not wrap to the start of the
  // file.
  if (!source.read(std::uint64_t{entry.page_offset} + kPageHeaderSize, body)) return std::nullopt;

  if (link_code == 1) {
    page.links.push_back(unplaced_link_at(body, 0));
  } else {
    for (std::size_t at = 0; at < links_size; at += kPlacedLinkSize) {
      const auto link = placed_link_at(body, at, page.width, page.height);
      if (!link) return std::nullopt;
      page.links.push_back(*link);
    }
  }

  const auto blocks = std::span<const std::uint8_t>(body).subspan(links_size);
  const std::size_t cell_count = static_cast<std::size_t>(page.height * page.width);
  const auto expand = format == HelpFormat::kCell ? expand_units : expand_bytes;
  const auto first = expand(blocks.first(first_size), 2 * cell_count);
  const auto second = expand(blocks.subspan(first_size, second_size), cell_count);
  // A successful expansion has exactly the size asked for, which is what lets the loop below index
  // without checks.
  if (!first || !second) return std::nullopt;

  page.cells.resize(cell_count);
  for (std::size_t i = 0; i < cell_count; ++i) {
    PageCell& cell = page.cells[i];
    if (format == HelpFormat::kCell) {
      cell.character = (*first)[2 * i];
      cell.attribute = (*first)[2 * i + 1];
      cell.flags = reduce_cell_format_flag((*second)[i]);
    } else {
      // On a 3 x 12 page, cell 0 has its character at 0 and its attribute at 36.
      cell.character = (*first)[i];
      cell.attribute = (*first)[cell_count + i];
      cell.flags = (*second)[i];
    }
  }
  return page;
}

}  // namespace help
