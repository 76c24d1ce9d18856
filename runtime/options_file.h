#pragma once
// OPTIONS.CTL: an optional replacement language block.
//
//   offset  size  content
//   0       2     signature 0xA786 (bytes 86 A7)
//   2       2     0
//   4       1359  a complete language block (runtime/language_block.h)
//
// The file is looked for in the current directory, then in each directory of PATH. A
// missing file, one shorter than 4 bytes or one with a wrong signature leaves the defaults.
// The body is read over the block: only a complete one sets the options-loaded flag; a
// short body replaces as many bytes as it has.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/language_block.h"

namespace runtime {

inline constexpr std::string_view kOptionsFileName = "OPTIONS.CTL";
inline constexpr std::uint16_t kOptionsSignature = 0xA786;
inline constexpr std::size_t kOptionsHeaderSize = 4;

// What OPTIONS.CTL contents do to a block: the count of body bytes taken over (0 when the
// header is refused) and whether the whole block was replaced.
struct OptionsEffect {
  std::size_t bytes_taken = 0;
  bool complete = false;
};
OptionsEffect apply_options(std::span<const std::uint8_t> contents, LanguageBlock& block);

// Where OPTIONS.CTL is found: the current directory first, then PATH (`path_list` is the
// value of PATH, directories separated by ':'; an empty entry means the current directory).
std::optional<std::filesystem::path> find_options_file(std::string_view path_list);

// Loads OPTIONS.CTL into the run time's language block and sets the options-loaded flag.
// Returns whether the flag was set.
bool load_options_file(std::string_view path_list);

}  // namespace runtime
