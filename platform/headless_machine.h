#pragma once
// The machine of the tests: display memory only, keys from a script, a virtual clock that
// moves only when the script waits, and a printer that keeps the bytes it was sent.

#include <chrono>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

// Thrown by wait_key when the program waits for a key and the script has none left.
struct ScriptExhausted : InputEnded {
  ScriptExhausted() : InputEnded("key script exhausted") {}
};

class HeadlessMachine final : public Machine {
 public:
  // The virtual clock starts at `start` (local time) with tick count 0.
  explicit HeadlessMachine(LocalTime start = {1991, 10, 5, 6, 9, 0, 0, 0});

  // Script building; each returns *this so that steps chain.
  HeadlessMachine& key(KeyCode code);
  HeadlessMachine& type(std::string_view text);  // each byte as its character code
  HeadlessMachine& wait(std::chrono::milliseconds duration);
  HeadlessMachine& ctrl_break();
  bool script_done() const { return script_.empty(); }

  // Printer faults: each queued status answers one print call before printing works again.
  void fail_printer(PrinterStatus status) { printer_faults_.push_back(status); }
  const std::vector<std::uint8_t>& printed() const { return printed_; }
  int beeps() const { return beeps_; }
  std::chrono::milliseconds elapsed() const { return elapsed_; }
  int presents() const { return presents_; }

  KeyCode wait_key(std::chrono::milliseconds timeout) override;
  KeyCode peek_key() override;
  bool take_break() override;
  bool break_pending() const override { return break_pending_; }
  std::uint32_t ticks() override;
  LocalTime now() override;
  void beep(int hertz, int hundredths) override;
  PrinterStatus print(std::span<const std::uint8_t> job, std::size_t& delivered) override;
  void present() override { ++presents_; }

 private:
  struct Step {
    enum class Kind { kKey, kWait, kBreak } kind;
    KeyCode code = 0;
    std::chrono::milliseconds duration{0};
  };
  void advance(std::chrono::milliseconds duration) { elapsed_ += duration; }
  void run_breaks();

  std::deque<Step> script_;
  LocalTime start_;
  std::chrono::milliseconds elapsed_{0};
  bool break_pending_ = false;
  int keys_after_end_ = 0;
  std::deque<PrinterStatus> printer_faults_;
  std::vector<std::uint8_t> printed_;
  int beeps_ = 0;
  int presents_ = 0;
};

}  // namespace platform
