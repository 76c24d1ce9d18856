/*
 * Opens a help file, measures it by seeking to its end and serves reads within that size; a failed
 * measurement closes it again.
 */
#include "help/file_source.h"

namespace help {

FileSource::FileSource(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
  if (!file_) return;
  if (std::fseek(file_.get(), 0, SEEK_END) != 0) {
    file_.reset();
    return;
  }
  const long end = std::ftell(file_.get());
  if (end < 0) {
    file_.reset();
    return;
  }
  size_ = static_cast<std::uint64_t>(end);
}

bool FileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Subtracting from size_ avoids a sum that could wrap.
  if (!file_ || offset > size_ || out.size() > size_ - offset) return false;
  if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(out.data(), 1, out.size(), file_.get()) == out.size();
}

}  // namespace help
