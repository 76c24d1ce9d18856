#pragma once
// The screen engine's test fixture with a fresh keyboard state: no hooks, no hot keys, no
// idle procedure, insert mode and sounds from the default settings.

#include "screen/key_reader.h"
#include "screen/screen_test_fixture.h"

namespace screen {

class EntryTest : public ScreenTest {
 protected:
  EntryTest() {
    set_break_check(nullptr);
    set_help_key_handler(nullptr);
    reset_keyboard();
  }
  ~EntryTest() override {
    set_break_check(nullptr);
    set_help_key_handler(nullptr);
    reset_keyboard();
  }
};

}  // namespace screen
