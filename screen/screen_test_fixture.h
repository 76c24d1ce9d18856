#pragma once
// A headless machine with a fresh screen engine and default settings, and helpers to read
// the display back, for the screen engine's tests.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_machine.h"
#include "runtime/settings.h"
#include "screen/screen_stack.h"

namespace screen {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    runtime::mutable_settings() = {};
    platform::install_machine(&machine_);
    reset_screens();
  }
  ~ScreenTest() override {
    reset_screens();
    platform::install_machine(nullptr);
  }

  platform::DisplayMemory& display() { return machine_.display(); }
  std::uint8_t attribute(int row, int column) { return display().at(row, column).attribute; }
  char character(int row, int column) {
    return static_cast<char>(display().at(row, column).character);
  }
  // `length` characters of a row from `column`.
  std::string row_text(int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += character(row, c);
    return text;
  }
  // Fills the whole screen with a recognisable pattern: the character 'a' + (row + column) % 26
  // in attribute (row * 7 + column) % 256.
  void fill_pattern() {
    for (int r = 1; r <= platform::kRows; ++r) {
      for (int c = 1; c <= platform::kColumns; ++c) {
        display().at(r, c) = {static_cast<std::uint8_t>('a' + (r + c) % 26),
                              static_cast<std::uint8_t>((r * 7 + c) % 256)};
      }
    }
  }

  platform::HeadlessMachine machine_;
};

}  // namespace screen
