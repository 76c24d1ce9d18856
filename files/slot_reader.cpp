#include "files/slot_reader.h"

#include <algorithm>

namespace files {

const SlotReader::Block* SlotReader::load(platform::DosFile& file, std::uint64_t number) {
  if (const auto found = blocks_.find(number); found != blocks_.end()) return &found->second;
  Block block;
  block.bytes.resize(kBlockSize);
  const std::optional<std::size_t> got = file.read_at(number * kBlockSize, block.bytes);
  if (!got) return nullptr;
  block.bytes.resize(*got);
  if (order_.size() < kMaxBlocks) {
    order_.push_back(number);
  } else {
    blocks_.erase(order_[next_victim_]);
    order_[next_victim_] = number;
    next_victim_ = (next_victim_ + 1) % kMaxBlocks;
  }
  return &blocks_.emplace(number, std::move(block)).first->second;
}

std::optional<std::size_t> SlotReader::read(platform::DosFile& file, std::uint64_t offset,
                                            std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint64_t at = offset + done;
    const Block* block = load(file, at / kBlockSize);
    if (block == nullptr) return std::nullopt;
    const std::size_t within = at % kBlockSize;
    if (within >= block->bytes.size()) break;  // the end of the file
    const std::size_t n = std::min(bytes.size() - done, block->bytes.size() - within);
    std::copy_n(block->bytes.begin() + static_cast<std::ptrdiff_t>(within), n,
                bytes.begin() + static_cast<std::ptrdiff_t>(done));
    done += n;
    if (block->bytes.size() < kBlockSize) break;  // a short last block ends the file
  }
  platform::set_last_dos_error(platform::dos_error::kNone);
  return done;
}

void SlotReader::wrote(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const std::uint64_t end = offset + bytes.size();
  // A write beyond a cached short last block makes the file longer there: forget it.
  std::erase_if(blocks_, [offset](const auto& entry) {
    return entry.first < offset / kBlockSize && entry.second.bytes.size() < kBlockSize;
  });
  for (std::uint64_t number = offset / kBlockSize; number * kBlockSize < end; ++number) {
    const auto found = blocks_.find(number);
    if (found == blocks_.end()) continue;
    std::vector<std::uint8_t>& cached = found->second.bytes;
    const std::uint64_t block_start = number * kBlockSize;
    const std::uint64_t from = std::max(offset, block_start);
    const std::uint64_t to = std::min(end, block_start + kBlockSize);
    // A write past the cached end may leave a gap (the file grows with zeros): extend.
    if (to - block_start > cached.size()) cached.resize(to - block_start, 0);
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from - offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(to - offset),
              cached.begin() + static_cast<std::ptrdiff_t>(from - block_start));
  }
}

void SlotReader::clear() {
  blocks_.clear();
  order_.clear();
  next_victim_ = 0;
}

}  // namespace files
