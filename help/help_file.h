#pragma once
// Reader of help files. A help file is outside input: every offset, length, run and link is
// checked, and a damaged file reads as "no index" or "no page", never past its end.
//
// File (little-endian):
//   0  2  signature: 0x49DE cell format, 0x49E0 split format
//   2  4  file offset of the topic index
//   6  .. topic pages
//   index offset, 12 bytes each to the end of the file: topic (8 chars), page offset (4)
//
// Page, at its offset:
//   0  2  length of the first block       4  1  height     6  1  bit 7: fixed, bits 0-6 row
//   2  2  length of the second block      5  1  width      7  1  left column when fixed
//   8  1  link code L: 0 none, 1 one unplaced link, L >= 2: L - 1 placed links
//   9  .. links: unplaced (10): attribute, letter, target (8)
//                placed (14): row, column, width, selected attr, normal attr, letter, target
//   then the first block and the second block, both compressed.
//
// Cell format: block 1 expands to character/attribute pairs, block 2 to one flag per cell;
// both in 2-byte units where FF c1 c2 n stands for n copies of the unit c1 c2.
// Split format: each block starts with its run marker m; m c n stands for n copies of c.
// Block 1 expands to all characters, then all attributes; block 2 to one flag per cell.
//
// Example: index = read_index(source); page = read_page(source, index->format, entry).

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "platform/display_memory.h"

namespace help {

// A topic name: 8 characters, upper case, blank-padded.
using TopicName = std::array<char, 8>;
TopicName topic_name(std::string_view text);  // upper-cased, cut or padded to 8
inline bool is_blank(const TopicName& topic) {
  return topic == TopicName{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
}
std::string_view trimmed(const TopicName& topic);

// "RETURN": a link to it leaves help.
extern const TopicName kReturnTopic;

enum class HelpFormat : std::uint16_t { kCell = 0x49DE, kSplit = 0x49E0 };
inline std::ostream& operator<<(std::ostream& out, HelpFormat format) {
  return out << (format == HelpFormat::kCell ? "cell" : "split");
}

// The page header's fixed-position bit (byte 6) and the cell format's run marker.
inline constexpr std::uint8_t kFixedPositionBit = 0x80;
inline constexpr std::uint8_t kCellRunMarker = 0xFF;

// Random access to the bytes of a help file (a real file, or memory in tests and fuzzing).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Reads exactly out.size() bytes at `offset`; false when they are not all there.
  virtual bool read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

struct IndexEntry {
  TopicName topic;
  std::uint32_t page_offset = 0;
};

// The signature and topic index of a help file.
struct HelpIndex {
  HelpFormat format = HelpFormat::kCell;
  std::vector<IndexEntry> entries;

  // The first entry for `topic` (compared in upper case), or nullptr.
  const IndexEntry* find(const TopicName& topic) const;
};

// Reads the signature and the index; nullopt for a wrong signature, an index offset outside
// the file or an index that does not end on a whole entry ("No help is available").
std::optional<HelpIndex> read_index(ByteSource& source);

struct Link {
  bool placed = false;
  int row = 0, column = 0, width = 0;  // page-relative, 1-based; placed links only
  std::uint8_t selected_attribute = 0;
  std::uint8_t normal_attribute = 0;  // an unplaced link's only attribute
  std::uint8_t letter = 0;
  TopicName target{};
};

// Cell flags as the window applies them (a cell-format flag byte arrives already reduced to
// its 0x0C, 0x01 and 0x02 bits, so the show-through bit 0x20 is a split-format thing only).
namespace cell_flag {
inline constexpr std::uint8_t kReverse = 0x02;  // reversed below; mono maps reversed
inline constexpr std::uint8_t kBright = 0x04;
inline constexpr std::uint8_t kBlink = 0x08;
inline constexpr std::uint8_t kShowThrough = 0x20;   // blank: screen's character below
inline constexpr std::uint8_t kOwnAttribute = 0x40;  // with 0x20: keep the page's attribute
}  // namespace cell_flag

struct PageCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  std::uint8_t flags = 0;
};

struct Page {
  int height = 0, width = 0;
  bool fixed_position = false;
  int top_row = 0, left_column = 0;  // when fixed_position
  std::vector<Link> links;           // one unplaced link, or the placed links in page order
  std::vector<PageCell> cells;       // height x width, row by row

  bool has_unplaced_link() const { return links.size() == 1 && !links.front().placed; }
  // The cell at `row`, `column`, 1-based. Pre: within the page.
  const PageCell& at(int row, int column) const { return cells[cell_index(row, column)]; }
  PageCell& at(int row, int column) { return cells[cell_index(row, column)]; }
  std::size_t cell_index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * width + (column - 1));
  }
};

// Reads and expands the page at `entry`; nullopt when anything about it is damaged (header
// past the end, a size off the screen, a link outside the page, a block that does not expand
// to its cells): "No help for this topic can be found".
std::optional<Page> read_page(ByteSource& source, HelpFormat format, const IndexEntry& entry);

}  // namespace help
