/*
 * Keeps the single settings object that readers and start-up share, so a change made through
 * mutable_settings() shows at once in settings(), and finds a parameter's text by its letter's
 * position: 'v' or 'V' gives index 1.
 */
#include "runtime/settings.h"

#include <cassert>

#include "runtime/ascii_case.h"

namespace runtime {
namespace {

StartupSettings g_settings;

std::size_t parameter_index(char letter) {
  const std::size_t index = kParameterLetters.find(ascii_capital(letter));
  assert(index != std::string_view::npos && "not a start-up parameter letter");
  return index;
}

}  // namespace

const std::string& StartupParameters::operator[](char letter) const {
  return texts[parameter_index(letter)];
}

std::string& StartupParameters::operator[](char letter) {
  return texts[parameter_index(letter)];
}

const StartupSettings& settings() {
  return g_settings;
}
StartupSettings& mutable_settings() {
  return g_settings;
}

}  // namespace runtime
