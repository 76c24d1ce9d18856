#pragma once
// Reads of a data file through a cache of aligned blocks, so that walking a file (in record
// or key order) costs a system call per block rather than per record, and a file that fits
// in the cache is read once. Every write of the engine passes through wrote() so cached bytes
// never go stale; while the file is open with deny write, nobody else changes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/dos_file.h"

namespace files {

class SlotReader {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{4} << 10;

  // Keeps up to `max_blocks` blocks; by default an eighth of the machine's memory, at least
  // 16 MB. Blocks are loaded as they are read, so a smaller file never takes more than its
  // own size.
  explicit SlotReader(std::size_t max_blocks = machine_blocks()) : max_blocks_(max_blocks) {}
  static std::size_t machine_blocks();

  // Up to bytes.size() bytes at `offset` (fewer at the end of the file); nullopt when the
  // read fails (the last DOS error tells why).
  std::optional<std::size_t> read(platform::DosFile& file, std::uint64_t offset,
                                  std::span<std::uint8_t> bytes);
  // The engine wrote `bytes` at `offset`.
  void wrote(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  void clear();

 private:
  using Block = std::array<std::uint8_t, kBlockSize>;

  // The bytes the file has in block `number`: a full block but at the end of the file (where
  // it is cached as the short block), none beyond it (not cached); nullopt on a failure.
  std::optional<std::span<const std::uint8_t>> load(platform::DosFile& file, std::uint64_t number);
  void forget(std::uint64_t number);

  // By block number; null when not cached. Only blocks the file has are cached, so the table
  // is never longer than the file has blocks.
  std::vector<std::unique_ptr<Block>> blocks_;
  std::optional<std::uint64_t> short_block_;  // the cached block the file ends in, if short
  std::size_t short_length_ = 0;              // its bytes; the rest of it is zero
  std::vector<std::uint64_t> order_;          // block numbers in load order, for eviction
  std::size_t next_victim_ = 0;
  std::size_t max_blocks_;
};

}  // namespace files
