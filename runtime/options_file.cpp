/*
 * Finds the options file, reads no more than a header and one block, and lays the body over the
 * language block. apply_options works on bytes alone, so it can serve any block without a file.
 */
#include "runtime/options_file.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "runtime/search_path.h"

namespace runtime {

namespace fs = std::filesystem;

OptionsEffect apply_options(std::span<const std::uint8_t> contents, LanguageBlock& block) {
  // Must come first: the header words are read without a bounds check of their own.
  if (contents.size() < kOptionsHeaderSize) return {};
  const auto word = [&contents](std::size_t at) {
    // Low byte first: bytes 86 A7 give 0xA786.
    return static_cast<std::uint16_t>(contents[at] | contents[at + 1] << 8);
  };
  if (word(0) != kOptionsSignature || word(2) != 0) return {};
  const std::span<const std::uint8_t> body =
      contents.subspan(kOptionsHeaderSize)
          .first(std::min(contents.size() - kOptionsHeaderSize, kLanguageBlockSize));
  std::copy(body.begin(), body.end(), block.bytes().begin());
  return {body.size(), body.size() == kLanguageBlockSize};
}

std::optional<fs::path> find_options_file(std::string_view path_list) {
  if (regular_file_exists(kOptionsFileName)) return fs::path(kOptionsFileName);
  for (const fs::path& directory : search_path_directories(path_list)) {
    const fs::path candidate = directory / kOptionsFileName;
    if (regular_file_exists(candidate)) return candidate;
  }
  return std::nullopt;
}

bool load_options_file(std::string_view path_list) {
  const std::optional<fs::path> path = find_options_file(path_list);
  if (!path) return false;
  std::ifstream file(*path, std::ios::binary);
  std::array<std::uint8_t, kOptionsHeaderSize + kLanguageBlockSize> contents{};
  file.read(reinterpret_cast<char*>(contents.data()),
            static_cast<std::streamsize>(contents.size()));
  // A short read still reports its count, and a file that failed to open gives 0, which
  // apply_options refuses.
  const auto length = static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0));
  const OptionsEffect effect =
      apply_options(std::span(contents).first(length), mutable_language_block());
  // The flag is only raised here; an incomplete file does not clear one set earlier.
  if (effect.complete) set_options_loaded(true);
  return effect.complete;
}

}  // namespace runtime
