#pragma once
// A test machine that shows what the run time's modal windows look like while they wait: it
// plays a headless machine's script and keeps a copy of the screen text at every key wait.
// Its printer can be the real printer device (NEBPRN), for tests of print commands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "platform/printer_device.h"
#include "runtime/critical_prompt.h"
#include "runtime/error_state.h"
#include "runtime/fatal_report.h"
#include "runtime/halt_window.h"
#include "runtime/language_block.h"
#include "runtime/printer_output.h"
#include "runtime/settings.h"
#include "runtime/stop.h"
#include "screen/key_reader.h"
#include "screen/screen_stack.h"

namespace runtime::services_test {

class RecordingMachine final : public platform::Machine {
 public:
  platform::HeadlessMachine& script() { return script_; }
  void use_printer_device() { printer_device_ = true; }

  // The display as it stood at each key wait.
  const std::vector<platform::DisplayMemory>& screens() const { return screens_; }

  // `length` characters of display memory from `row`, `column` (now, or at a key wait).
  std::string text(int row, int column, int length) {
    return text_of(display(), row, column, length);
  }
  static std::string text_of(const platform::DisplayMemory& screen, int row, int column,
                             int length) {
    std::string result;
    for (int c = column; c < column + length && c <= platform::kColumns; ++c) {
      result += static_cast<char>(screen.at(row, c).character);
    }
    return result;
  }

  platform::KeyCode wait_key(std::chrono::milliseconds timeout) override {
    screens_.push_back(display());
    return script_.wait_key(timeout);
  }
  platform::KeyCode peek_key() override { return script_.peek_key(); }
  bool take_break() override { return script_.take_break(); }
  bool break_pending() const override { return script_.break_pending(); }
  std::uint32_t ticks() override { return script_.ticks(); }
  platform::LocalTime now() override { return script_.now(); }
  void beep(int hertz, int hundredths) override { script_.beep(hertz, hundredths); }
  platform::PrinterStatus print(std::span<const std::uint8_t> job,
                                std::size_t& delivered) override {
    return printer_device_ ? platform::print_to_device(job, delivered)
                           : script_.print(job, delivered);
  }
  void present() override {}

 private:
  platform::HeadlessMachine script_;
  bool printer_device_ = false;
  std::vector<platform::DisplayMemory> screens_;
};

// Each test starts from the run time's start state on a fresh recording machine.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    mutable_settings() = StartupSettings{};
    platform::install_machine(&machine_);
    clear_error();
    clear_halting();
    reset_halt_window();
    discard_printer_job();
    screen::reset_screens();
    screen::reset_keyboard();
    screen::set_break_check(check_break);
    platform::set_critical_error_handler(critical_error_prompt);
  }
  ~ServicesTest() override {
    reset_language_block();  // for tests that change it
    platform::install_machine(nullptr);
  }

  platform::HeadlessMachine& script() { return machine_.script(); }

  RecordingMachine machine_;
};

}  // namespace runtime::services_test
