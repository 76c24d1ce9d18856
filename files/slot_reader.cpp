#include "files/slot_reader.h"

#include <unistd.h>

#include <algorithm>

namespace files {

std::size_t SlotReader::machine_blocks() {
  static const std::size_t blocks = [] {
    const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGE_SIZE);
    const std::uint64_t memory =
        pages > 0 && page_size > 0 ? std::uint64_t(pages) * std::uint64_t(page_size) : 0;
    return static_cast<std::size_t>(std::max(memory / 8, std::uint64_t{16} << 20) / kBlockSize);
  }();
  return blocks;
}

std::optional<std::span<const std::uint8_t>> SlotReader::load(platform::DosFile& file,
                                                              std::uint64_t number) {
  if (const auto found = blocks_.find(number); found != blocks_.end()) return found->second;
  std::vector<std::uint8_t> block(kBlockSize);
  const std::optional<std::size_t> got = file.read_at(number * kBlockSize, block);
  if (!got) return std::nullopt;
  if (*got == 0) return std::span<const std::uint8_t>{};
  block.resize(*got);
  if (*got < kBlockSize) {
    if (short_block_) forget(*short_block_);
    short_block_ = number;
  }
  if (order_.size() < max_blocks_) {
    order_.push_back(number);
  } else {
    forget(order_[next_victim_]);
    order_[next_victim_] = number;
    next_victim_ = (next_victim_ + 1) % order_.size();
  }
  return blocks_.emplace(number, std::move(block)).first->second;
}

void SlotReader::forget(std::uint64_t number) {
  blocks_.erase(number);
  if (short_block_ == number) short_block_.reset();
}

std::optional<std::size_t> SlotReader::read(platform::DosFile& file, std::uint64_t offset,
                                            std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint64_t at = offset + done;
    const auto block = load(file, at / kBlockSize);
    if (!block) return std::nullopt;
    const std::size_t within = at % kBlockSize;
    if (within >= block->size()) break;  // the end of the file
    const std::size_t n = std::min(bytes.size() - done, block->size() - within);
    std::copy_n(block->begin() + static_cast<std::ptrdiff_t>(within), n,
                bytes.begin() + static_cast<std::ptrdiff_t>(done));
    done += n;
    if (block->size() < kBlockSize) break;  // a short last block ends the file
  }
  platform::set_last_dos_error(platform::dos_error::kNone);
  return done;
}

void SlotReader::wrote(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const std::uint64_t end = offset + bytes.size();
  // A write beyond the short last block makes the file longer there: forget it.
  if (short_block_ && *short_block_ < offset / kBlockSize) forget(*short_block_);
  for (std::uint64_t number = offset / kBlockSize; number * kBlockSize < end; ++number) {
    const auto found = blocks_.find(number);
    if (found == blocks_.end()) continue;
    std::vector<std::uint8_t>& cached = found->second;
    const std::uint64_t block_start = number * kBlockSize;
    const std::uint64_t from = std::max(offset, block_start);
    const std::uint64_t to = std::min(end, block_start + kBlockSize);
    // A write past the cached end may leave a gap (the file grows with zeros): extend.
    if (to - block_start > cached.size()) cached.resize(to - block_start, 0);
    if (cached.size() == kBlockSize && short_block_ == number) short_block_.reset();
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from - offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(to - offset),
              cached.begin() + static_cast<std::ptrdiff_t>(from - block_start));
  }
}

void SlotReader::clear() {
  blocks_.clear();
  short_block_.reset();
  order_.clear();
  next_victim_ = 0;
}

}  // namespace files
