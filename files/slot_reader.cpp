/*
 * Serves reads of a file from 4 KB blocks held in memory, and patches those blocks when the file
 * is written. read() cuts a request at block boundaries and takes each piece from load(), which
 * fetches a missing block and reuses a slot in turn once the budget is full. The file can end in
 * only one block, so a single pair, short_block_ and short_length_, records the cached block that
 * is not full.
 */
#include "files/slot_reader.h"

#include <algorithm>

#include "platform/system_info.h"

namespace files {

std::size_t SlotReader::machine_blocks() {
  static const std::size_t blocks = [] {
    const std::uint64_t memory = platform::physical_memory();
    // With 8 GB of memory this gives 1 GB, or 262144 blocks; with 64 MB the 16 MB floor wins and
    // gives 4096.
    return static_cast<std::size_t>(std::max(memory / 8, std::uint64_t{16} << 20) / kBlockSize);
  }();
  return blocks;
}

std::optional<std::span<const std::uint8_t>> SlotReader::load(platform::DosFile& file,
                                                              std::uint64_t number) {
  if (number >= blocks_.size() || !blocks_[number]) {
    auto block = std::make_unique<Block>();
    const std::optional<std::size_t> got = file.read_at(number * kBlockSize, *block);
    if (!got) return std::nullopt;
    // Nothing is cached past the end, so a block the file gains later is read afresh.
    if (*got == 0) return std::span<const std::uint8_t>{};
    if (*got < kBlockSize) {
      if (short_block_) forget(*short_block_);
      short_block_ = number;
      short_length_ = *got;
    }
    if (order_.size() < max_blocks_) {
      order_.push_back(number);
    } else {
      forget(order_[next_victim_]);
      order_[next_victim_] = number;
      // With three slots the victim runs 0, 1, 2, then 0 again.
      next_victim_ = (next_victim_ + 1) % order_.size();
    }
    if (number >= blocks_.size()) blocks_.resize(number + 1);
    blocks_[number] = std::move(block);
  }
  // The span points into the cached block and dies with it, so read() copies from it before
  // loading another.
  return std::span<const std::uint8_t>(blocks_[number]->data(),
                                       short_block_ == number ? short_length_ : kBlockSize);
}

void SlotReader::forget(std::uint64_t number) {
  if (number < blocks_.size()) blocks_[number].reset();
  if (short_block_ == number) short_block_.reset();
}

std::optional<std::size_t> SlotReader::read(platform::DosFile& file, std::uint64_t offset,
                                            std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Ten bytes at offset 4090 take 6 from block 0 and 4 from block 1.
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
    // A block that is not cached needs no patch: a later load() reads the written bytes from the
    // file.
    if (number >= blocks_.size() || !blocks_[number]) continue;
    const std::uint64_t block_start = number * kBlockSize;
    const std::uint64_t from = std::max(offset, block_start);
    const std::uint64_t to = std::min(end, block_start + kBlockSize);
    // A write past the short block's end may leave a gap, zero as in the file: it grows.
    if (short_block_ == number) {
      // A short block of 100 bytes written at 200 with 50 bytes becomes 250 long, and bytes 100 to
      // 199 stay zero.
      short_length_ = std::max<std::size_t>(short_length_, to - block_start);
      if (short_length_ == kBlockSize) short_block_.reset();
    }
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from - offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(to - offset),
              blocks_[number]->begin() + static_cast<std::ptrdiff_t>(from - block_start));
  }
}

void SlotReader::clear() {
  blocks_.clear();
  short_block_.reset();
  order_.clear();
  next_victim_ = 0;
}

}  // namespace files
