/*
 * Builds a help file in memory as a byte vector: a six-byte header, the encoded pages back to
 * back, then an index of topics and page offsets. For each page, the cells are split into two byte
 * streams, compressed by the coder of the chosen format, and put behind their lengths, the page's
 * placement and its links. Multi-byte numbers are stored low byte first. The index offset is known
 * only once the pages are written, so its place in the header is reserved first and filled in
 * afterwards.
 */
#include "help/help_file_writer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace help {
namespace {

// A run's length is stored in one byte, so a longer run is split into several.
constexpr std::size_t kMaxRun = 255;
// The link count byte holds the number of links plus one, so 254 links give 255, the largest value
// that fits.
constexpr std::size_t kMaxPlacedLinks = 254;

void put_word(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put_dword(std::vector<std::uint8_t>& out, std::size_t value) {
  put_word(out, value & 0xFFFF);
  put_word(out, (value >> 16) & 0xFFFF);
}

void put_topic(std::vector<std::uint8_t>& out, const TopicName& topic) {
  out.insert(out.end(), topic.begin(), topic.end());
}

void put_byte(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
}

// Cell format: 2-byte units, runs of three or more (and any unit starting with the marker,
// which could not stand for itself) as FF c1 c2 n.
std::vector<std::uint8_t> compress_units(std::vector<std::uint8_t> data) {
  // Three flag bytes, for example, become two units, the second ending in a zero.
  if (data.size() % 2 != 0) data.push_back(0);
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < data.size();) {
    std::size_t run = 1;
    // The size is even here, so a unit whose first byte is in range has its second byte in range
    // too.
    while (run < kMaxRun && at + 2 * run < data.size() && data[at + 2 * run] == data[at] &&
           data[at + 2 * run + 1] == data[at + 1]) {
      ++run;
    }
    // Three equal units shrink from six bytes to four, while two would gain nothing. A lone unit
    // FF 07 becomes FF FF 07 01.
    if (run >= 3 || data[at] == kCellRunMarker) {
      out.insert(out.end(), {kCellRunMarker, data[at], data[at + 1]});
      put_byte(out, static_cast<int>(run));
    } else {
      // Only one unit is written here, so a run of two must advance by one; the next pass writes
      // the second.
      run = 1;
      out.insert(out.end(), {data[at], data[at + 1]});
    }
    at += 2 * run;
  }
  return out;
}

// Split format: the least used byte is the marker; runs of four or more (and the marker
// itself) as m c n.
std::vector<std::uint8_t> compress_bytes(const std::vector<std::uint8_t>& data) {
  std::array<std::size_t, 256> uses{};
  for (std::uint8_t byte : data) ++uses[byte];
  // On a tie the lowest byte value wins, so a byte that does not occur at all is taken whenever
  // there is one.
  const auto marker =
      static_cast<std::uint8_t>(std::min_element(uses.begin(), uses.end()) - uses.begin());
  // The marker differs from block to block, so it is stored ahead of the data.
  std::vector<std::uint8_t> out{marker};
  for (std::size_t at = 0; at < data.size();) {
    std::size_t run = 1;
    while (run < kMaxRun && at + run < data.size() && data[at + run] == data[at]) ++run;
    // With marker 00, five bytes of 20 become 00 20 05, and a single 00 becomes 00 00 01.
    if (run >= 4 || data[at] == marker) {
      out.insert(out.end(), {marker, data[at]});
      put_byte(out, static_cast<int>(run));
    } else {
      run = 1;
      out.push_back(data[at]);
    }
    at += run;
  }
  return out;
}

// The cell format's flag byte carries 0x0C in bits 4-5, 0x01 in bit 3 and 0x02 in bit 6.
std::uint8_t widen_cell_format_flag(std::uint8_t flag) {
  // For example, 0x05 gives 0x10 from its 0x04 and 0x08 from its 0x01, so 0x18.
  return static_cast<std::uint8_t>(((flag & 0x0C) << 2) | ((flag & 0x01) << 3) |
                                   ((flag & 0x02) << 5));
}

std::vector<std::uint8_t> page_bytes(HelpFormat format, const Page& page) {
  const std::size_t cell_count = static_cast<std::size_t>(page.height * page.width);
  // The sizes are tested as well as the count, because -1 by -1 would match a page of one cell.
  if (page.height < 1 || page.width < 1 || page.cells.size() != cell_count) {
    throw HelpWriteError("page cells do not match its size");
  }
  std::vector<std::uint8_t> first, second;
  if (format == HelpFormat::kCell) {
    for (const PageCell& cell : page.cells)
      first.insert(first.end(), {cell.character, cell.attribute});
    for (const PageCell& cell : page.cells) second.push_back(widen_cell_format_flag(cell.flags));
    first = compress_units(std::move(first));
    second = compress_units(std::move(second));
  } else {
    // Keeping all characters ahead of all attributes puts equal attributes side by side, where
    // they form long runs.
    for (const PageCell& cell : page.cells) first.push_back(cell.character);
    for (const PageCell& cell : page.cells) first.push_back(cell.attribute);
    for (const PageCell& cell : page.cells) second.push_back(cell.flags);
    first = compress_bytes(first);
    second = compress_bytes(second);
  }
  constexpr std::size_t kMaxBlock = std::numeric_limits<std::uint16_t>::max();
  // Both lengths are stored in 16-bit words, so the limit applies to the compressed size.
  if (first.size() > kMaxBlock || second.size() > kMaxBlock) {
    throw HelpWriteError("page too large");
  }

  std::vector<std::uint8_t> out;
  put_word(out, first.size());
  put_word(out, second.size());
  put_byte(out, page.height);
  put_byte(out, page.width);
  // The fixed-position bit shares its byte with the top row; a page without a fixed position gets
  // zeros in both bytes.
  put_byte(out, page.fixed_position ? kFixedPositionBit | page.top_row : 0);
  put_byte(out, page.fixed_position ? page.left_column : 0);
  if (page.has_unplaced_link()) {
    const Link& link = page.links.front();
    // A count of 1 marks an unplaced link, which has no row, column, width or selected attribute
    // in the file.
    put_byte(out, 1);
    put_byte(out, link.normal_attribute);
    put_byte(out, link.letter);
    put_topic(out, link.target);
  } else {
    if (page.links.size() > kMaxPlacedLinks) throw HelpWriteError("more than 254 links");
    // Three placed links are stored as 4, which keeps 1 free for the unplaced case.
    put_byte(out, page.links.empty() ? 0 : static_cast<int>(page.links.size() + 1));
    for (const Link& link : page.links) {
      for (int value : {link.row, link.column, link.width}) put_byte(out, value);
      put_byte(out, link.selected_attribute);
      put_byte(out, link.normal_attribute);
      put_byte(out, link.letter);
      put_topic(out, link.target);
    }
  }
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

}  // namespace

std::vector<std::uint8_t> write_help_file(HelpFormat format, std::span<const TopicPage> pages) {
  std::vector<std::uint8_t> out;
  put_word(out, static_cast<std::size_t>(format));
  put_dword(out, 0);  // the index offset, filled in below
  std::vector<std::size_t> offsets;
  for (const TopicPage& topic_page : pages) {
    // Taken before the page is appended, so it is the page's distance from the start of the file.
    offsets.push_back(out.size());
    const auto bytes = page_bytes(format, topic_page.page);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  std::vector<std::uint8_t> index_offset;
  put_dword(index_offset, out.size());
  // Skips the two-byte format word to reach the reserved offset.
  std::copy(index_offset.begin(), index_offset.end(), out.begin() + 2);
  // No entry count is written: the index simply runs to the end of the file.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    put_topic(out, pages[i].topic);
    put_dword(out, offsets[i]);
  }
  return out;
}

}  // namespace help
