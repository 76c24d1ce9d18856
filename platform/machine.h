#pragma once
// The stand-in for the PC's BIOS services that the run time needs: display memory, the
// keyboard, the clock, the speaker and the printer device. Two machines implement it: the
// terminal machine of a real run and the headless machine of the tests. The run time reaches
// the current one through machine().

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/display_memory.h"

namespace platform {

using KeyCode = std::uint16_t;  // the 16-bit key codes of the keyboard tables; 0 = none

// Local date and time of day.
struct LocalTime {
  int year = 1980;  // e.g. 1991
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 0;  // 0 = Sunday .. 6 = Saturday
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// Thrown by wait_key when no more keys will come (the headless machine's script ran out, the
// terminal machine was told to end): the run time ends normally through its exit sequence.
struct InputEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What became of one print job handed to the printer device.
enum class PrinterStatus {
  kDone,
  kNotReady,    // device or spooler missing, or refusing the job
  kOutOfPaper,  // the device reports paper out
  kWriteFault,  // a write error or the spooler command failed
};

class Machine {
 public:
  virtual ~Machine() = default;

  DisplayMemory& display() { return display_; }

  // Display kind, decided at start-up: a monochrome display maps every attribute to the
  // monochrome set. The terminal machine sets it from NO_COLOR and the terminal's colours.
  bool monochrome() const { return monochrome_; }
  void set_monochrome(bool monochrome) { monochrome_ = monochrome; }

  // Keyboard. wait_key shows display memory on the output first (only the changed cells),
  // then blocks for at most `timeout` and returns the next key, or 0 when none came in time.
  // A pending Ctrl-Break also ends the wait early (it returns 0 then). Nothing ever spins.
  // Throws InputEnded when no more keys will come.
  virtual KeyCode wait_key(std::chrono::milliseconds timeout) = 0;
  // The key waiting in the buffer without taking it, or 0.
  virtual KeyCode peek_key() = 0;
  // Ctrl-Break (Ctrl-C, SIGINT): true once per break, clearing the pending flag.
  virtual bool take_break() = 0;
  virtual bool break_pending() const = 0;

  // Clock: timer ticks since start at 18.2 a second, and the local date and time.
  virtual std::uint32_t ticks() = 0;
  virtual LocalTime now() = 0;

  // Speaker: a tone of `hertz` for `hundredths` of a second; below 100 Hz a silent pause.
  virtual void beep(int hertz, int hundredths) = 0;

  // Printer: one job, delivered whole or not at all. `delivered` says how many bytes of it
  // reached the device before a failure, so Retry can resubmit the rest.
  virtual PrinterStatus print(std::span<const std::uint8_t> job, std::size_t& delivered) = 0;

  // Shows display memory now (only what changed); wait_key does this before it blocks.
  virtual void present() = 0;

 private:
  DisplayMemory display_;
  bool monochrome_ = false;
};

// The machine the run time works on. A real run installs the terminal machine, a test a
// headless one; install_machine(nullptr) removes it. Pre for machine(): one is installed.
Machine& machine();
void install_machine(Machine* machine);

}  // namespace platform
