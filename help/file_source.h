#pragma once
// A help file on disk as a ByteSource. The file is open only while the object lives, so the
// help window holds it open exactly while it shows a page.

#include <cstdio>
#include <memory>
#include <string>

#include "help/help_file.h"

namespace help {

class FileSource final : public ByteSource {
 public:
  // Opens `path` for reading; is_open() tells whether that worked.
  explicit FileSource(const std::string& path);
  bool is_open() const { return file_ != nullptr; }
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t size_ = 0;
};

}  // namespace help
