#pragma once
// Reads of a data file through a cache of large aligned blocks, so that walking a file (in
// record or key order) costs a system call per block rather than per record. Every write of
// the engine passes through wrote() so cached bytes never go stale; while the file is open
// with deny write, nobody else changes it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/dos_file.h"

namespace files {

class SlotReader {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{4} << 10;
  static constexpr std::size_t kMaxBlocks = 4096;  // 16 MB

  // Up to bytes.size() bytes at `offset` (fewer at the end of the file); nullopt when the
  // read fails (the last DOS error tells why).
  std::optional<std::size_t> read(platform::DosFile& file, std::uint64_t offset,
                                  std::span<std::uint8_t> bytes);
  // The engine wrote `bytes` at `offset`.
  void wrote(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  void clear();

 private:
  struct Block {
    std::vector<std::uint8_t> bytes;  // as many as the file had (a full block but at the end)
  };
  const Block* load(platform::DosFile& file, std::uint64_t number);

  std::unordered_map<std::uint64_t, Block> blocks_;
  std::vector<std::uint64_t> order_;  // block numbers in load order, for eviction
  std::size_t next_victim_ = 0;
};

}  // namespace files
