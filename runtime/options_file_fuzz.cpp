// Feeds arbitrary OPTIONS.CTL contents to the language block and reads every part of it
// back: no read may leave its field, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/compare.h"
#include "runtime/language_block.h"
#include "runtime/options_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runtime::reset_language_block();
  const runtime::OptionsEffect effect =
      runtime::apply_options(std::span(data, size), runtime::mutable_language_block());
  runtime::set_options_loaded(effect.complete);
  const runtime::LanguageBlock& block = runtime::language_block();
  std::size_t total =
      block.capital_letters().size() + block.small_letters().size() + block.key_letters().size();
  for (int month = 0; month <= 13; ++month) {
    total += block.short_month(month).size() + block.long_month(month).size();
  }
  for (int text = 0; text <= static_cast<int>(runtime::LanguageText::kPm); ++text) {
    total += block.text(static_cast<runtime::LanguageText>(text)).size();
  }
  for (int c = 0; c < 256; ++c) total += block.to_capital(static_cast<std::uint8_t>(c));
  const std::string_view sample(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  total += static_cast<std::size_t>(runtime::compare_strings_ignoring_case(sample, "abc") > 0);
  return total == 0 ? 1 : 0;
}
