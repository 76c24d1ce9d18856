#pragma once
// Where the blocks of a key file (and BUILD's ".KTP" work file) are read and written: a DOS
// file in the program, a byte vector in tests and the fuzz target.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/dos_file.h"

namespace files {

class KeyStorage {
 public:
  virtual ~KeyStorage() = default;
  // Up to bytes.size() bytes at `offset`: the number read (less at the end), nullopt on a
  // failure (the last DOS error tells which).
  virtual std::optional<std::size_t> read_at(std::uint64_t offset,
                                             std::span<std::uint8_t> bytes) = 0;
  // All of `bytes` at `offset`; false on a failure.
  virtual bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Makes what was written durable; false on a failure.
  virtual bool commit() = 0;
  // The length in bytes; nullopt on a failure.
  virtual std::optional<std::uint64_t> size() = 0;
};

// A key file on disk, owned.
class DosKeyStorage final : public KeyStorage {
 public:
  explicit DosKeyStorage(platform::DosFile file) : file_(std::move(file)) {}
  platform::DosFile& file() { return file_; }

  std::optional<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    return file_.read_at(offset, bytes);
  }
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    return file_.write_at(offset, bytes);
  }
  bool commit() override { return file_.commit(); }
  std::optional<std::uint64_t> size() override { return file_.size(); }

 private:
  platform::DosFile file_;
};

// A key file in memory; writes beyond the end grow it with zeros between.
class MemoryKeyStorage final : public KeyStorage {
 public:
  MemoryKeyStorage() = default;
  explicit MemoryKeyStorage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  std::optional<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  bool commit() override { return true; }
  std::optional<std::uint64_t> size() override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace files
