/*
 * Keeps a key file in a byte vector: reads stop at its end and report a short or zero count, and
 * writes lengthen it as needed.
 */
#include "files/key_storage.h"

#include <algorithm>

namespace files {

std::optional<std::size_t> MemoryKeyStorage::read_at(std::uint64_t offset,
                                                     std::span<std::uint8_t> bytes) {
  // Past the end, size() - offset below would wrap to a huge count.
  if (offset >= bytes_.size()) return 0;
  const std::size_t count = std::min<std::size_t>(bytes.size(), bytes_.size() - offset);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, bytes.begin());
  return count;
}

bool MemoryKeyStorage::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (offset + bytes.size() > bytes_.size()) bytes_.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  return true;
}

}  // namespace files
