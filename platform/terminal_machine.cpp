/*
 * Drives a real terminal as the run time's keyboard, screen, clock and bell, with everything kept
 * in one State. take_over() puts the terminal into raw mode and give_back() undoes it; start,
 * suspension and the final restore are built from these two, and `active` tells which one holds.
 * take_signals() and read_input() collect signals and typed bytes into the key queue, the break
 * flag and the termination number, from which wait_key(), peek_key() and take_break() answer.
 * Input is read only inside those calls, so a typed Ctrl-C is noticed at the next of them.
 */
#include "platform/terminal_machine.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <deque>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/key_decoder.h"
#include "platform/printer_device.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_output.h"
#include "platform/terminal_signals.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr KeyCode kEsc = 256;
// Like the PC's keyboard buffer, only bigger: a flood of input (a huge paste) stops here.
constexpr std::size_t kMaxWaitingKeys = 4096;
// The bell's duration is kept only as a short pause, so that beeps in a row stay apart.
constexpr milliseconds kLongestBeepPause{100};

// Rounds up, so that 0.3 ms left becomes 1 ms; rounded down to 0, a waiting loop would spin until
// its deadline. Time already past gives 0, and the upper limit keeps the value well within poll's
// int.
int poll_timeout(Clock::duration remaining) {
  const auto ms = std::chrono::ceil<milliseconds>(remaining).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
}

// Terminal input as the key decoder reads it: what one read() brought, then more from poll.
class TerminalBytes final : public ByteSource {
 public:
  explicit TerminalBytes(int fd) : fd_(fd) {}
  // Bytes left from the last read() are handed out without polling; patience counts only once the
  // buffer is empty.
  std::optional<std::uint8_t> next_byte(milliseconds patience) override {
    if (next_ == end_ && !fill(patience)) return std::nullopt;
    return buffer_[next_++];
  }
  // The terminal hung up or its input ended.
  bool closed() const { return closed_; }

 private:
  bool fill(milliseconds patience) {
    if (closed_) return false;
    // Fixed once, so that a poll retried after a signal waits only for the time left.
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
      pollfd input{fd_, POLLIN, 0};
      const int ready = poll(&input, 1, poll_timeout(deadline - Clock::now()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      // When input and a hang-up are reported together, POLLIN is set and the remaining bytes are
      // still read first.
      if ((input.revents & POLLIN) == 0) {  // POLLHUP, POLLERR, POLLNVAL
        closed_ = true;
        return false;
      }
      const ssize_t count = read(fd_, buffer_, sizeof buffer_);
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count <= 0) {  // readable and empty: the end of input
        closed_ = true;
        return false;
      }
      next_ = 0;
      end_ = static_cast<std::size_t>(count);
      return true;
    }
  }

  int fd_;
  std::uint8_t buffer_[4096];
  std::size_t next_ = 0, end_ = 0;
  bool closed_ = false;
};

// One write() may take only part of the text, so the loop drops what went out and continues with
// the rest.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone: nothing more can be shown
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Raw mode: every byte as typed, no echo, no signals from keys (Ctrl-C, Ctrl-Z and Ctrl-
// backslash are read as keys), no flow control, no CR to LF, no output processing.
termios raw_settings(termios settings) {
  settings.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~tcflag_t(OPOST);
  settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE is a mask over the size bits, so it must be cleared before CS8 is set.
  settings.c_cflag = (settings.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
  settings.c_cc[VMIN] = 0;  // read() returns what there is; poll() does the waiting
  settings.c_cc[VTIME] = 0;
  return settings;
}

}  // namespace

struct TerminalMachine::State {
  State(const TerminalOptions& o, const TerminalProfile& p)
      : options(o), profile(p), decoder(o.escape_timeout), input(o.input_fd), output(p) {}

  TerminalOptions options;
  TerminalProfile profile;
  termios saved{};
  bool active = false;
  KeyDecoder decoder;
  TerminalBytes input;
  TerminalOutput output;
  TerminalSize size;
  std::deque<KeyCode> keys;
  bool break_pending = false;
  int termination = 0;            // a signal asked the program to end
  bool termination_told = false;  // Terminated was thrown
  Clock::time_point started = Clock::now();
  std::string frame;
};

TerminalMachine::TerminalMachine(TerminalOptions options)
    : TerminalMachine(options, detect_terminal_profile()) {}

TerminalMachine::TerminalMachine(TerminalOptions options, TerminalProfile profile)
    : state_(std::make_unique<State>(options, profile)) {
  // Read before anything is changed: a throw here leaves the terminal as it was, which matters
  // because no destructor runs after it.
  if (tcgetattr(options.input_fd, &state_->saved) != 0) {
    throw std::system_error(errno, std::generic_category(), "the keyboard is not a terminal");
  }
  set_monochrome(profile.colours == ColourMode::kMonochrome);
  // The signal handling gets the saved settings and the switch-off text before take_over() alters
  // the terminal.
  terminal_signals::install(options.output_fd, state_->saved, terminal_modes_off(profile));
  take_over();
}

TerminalMachine::~TerminalMachine() {
  restore();
}

const TerminalProfile& TerminalMachine::profile() const {
  return state_->profile;
}

void TerminalMachine::set_escape_timeout(milliseconds timeout) {
  state_->decoder.set_escape_timeout(timeout);
}

void TerminalMachine::take_over() {
  State& s = *state_;
  const termios raw = raw_settings(s.saved);
  // TCSADRAIN lets pending output finish but, unlike TCSAFLUSH, keeps keys typed ahead.
  tcsetattr(s.options.input_fd, TCSADRAIN, &raw);
  write_all(s.options.output_fd, terminal_modes_on(s.profile));
  s.active = true;
  read_size();
}

void TerminalMachine::give_back() {
  State& s = *state_;
  if (!s.active) return;
  write_all(s.options.output_fd, terminal_modes_off(s.profile));
  tcsetattr(s.options.input_fd, TCSADRAIN, &s.saved);
  s.active = false;
}

// May be followed by the destructor, which calls it again: give_back() does nothing once `active`
// is false.
void TerminalMachine::restore() {
  give_back();
  terminal_signals::uninstall();
}

void TerminalMachine::read_size() {
  State& s = *state_;
  winsize window{};
  if (ioctl(s.options.output_fd, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 &&
      window.ws_col > 0) {
    s.size = {window.ws_row, window.ws_col};
  }
  // Done even when the size is unchanged or unknown, because after a suspension the screen may
  // show other text than was last drawn.
  s.output.invalidate();
}

void TerminalMachine::suspend() {
  give_back();
  terminal_signals::stop_until_continued();
  take_over();
}

void TerminalMachine::take_signals() {
  State& s = *state_;
  if (!terminal_signals::installed()) return;
  const terminal_signals::Arrived arrived = terminal_signals::take();
  if (arrived.interrupt) s.break_pending = true;
  // The first termination signal is kept; later ones do not replace it.
  if (arrived.termination != 0 && s.termination == 0) s.termination = arrived.termination;
  if (arrived.stop) {
    suspend();
  } else if (arrived.resumed && s.active) {
    // Stopped from outside, with no chance to give the terminal back: undo the modes first,
    // so that requests that stack (the kitty protocol's) stay balanced, then take them again.
    give_back();
    take_over();
  }
  if (arrived.window_changed) read_size();
}

// Reads until the decoder has no further event. Keys beyond the queue's limit are dropped but
// reading goes on, so a Ctrl-C behind a huge paste still sets the break flag. A closed input
// counts as SIGHUP unless a signal has already asked for the end.
void TerminalMachine::read_input() {
  State& s = *state_;
  if (!s.active) return;
  while (const auto event = s.decoder.next(s.input)) {
    switch (event->kind) {
      case InputEvent::Kind::kBreak:
        s.break_pending = true;
        break;
      case InputEvent::Kind::kSuspend:
        suspend();
        break;
      case InputEvent::Kind::kKey:
        if (s.keys.size() < kMaxWaitingKeys) s.keys.push_back(event->code);
        break;
    }
  }
  if (s.input.closed() && s.termination == 0) s.termination = SIGHUP;
}

// While the window is too small, keys stay queued instead of being acted on unseen; breaks and
// termination still get through.
bool TerminalMachine::keys_held() const {
  return view_for(state_->size) == TerminalView::kTooSmall;
}

// Each round collects signals and input, then answers in a fixed order: termination, break, key.
// The display is drawn and the deadline checked only when none of these is there, so a timeout of
// 0 still makes one full round. A break returns 0 and stays pending until take_break() clears it.
KeyCode TerminalMachine::wait_key(milliseconds timeout) {
  State& s = *state_;
  // Terminated is thrown only once. Any later wait during the exit gets Esc at once, so it neither
  // blocks nor throws again.
  if (s.termination_told) return kEsc;
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    take_signals();
    read_input();
    if (s.termination != 0) {
      s.termination_told = true;
      throw Terminated(s.termination);
    }
    if (s.break_pending) return 0;
    if (!s.keys.empty() && !keys_held()) {
      const KeyCode key = s.keys.front();
      s.keys.pop_front();
      return key;
    }
    present();
    const Clock::duration remaining = deadline - Clock::now();
    if (remaining <= Clock::duration::zero()) return 0;
    pollfd waits[2] = {{s.options.input_fd, POLLIN, 0}, {terminal_signals::wake_fd(), POLLIN, 0}};
    // The result is not needed: the next round looks at signals, input and deadline afresh. The
    // second descriptor lets a signal end the wait, and is left out when negative.
    poll(waits, waits[1].fd < 0 ? 1 : 2, poll_timeout(remaining));
  }
}

KeyCode TerminalMachine::peek_key() {
  State& s = *state_;
  take_signals();
  read_input();
  return s.keys.empty() || keys_held() ? 0 : s.keys.front();
}

bool TerminalMachine::take_break() {
  take_signals();
  read_input();
  return std::exchange(state_->break_pending, false);
}

// Reports only what earlier calls collected; unlike take_break() it reads no input and clears
// nothing.
bool TerminalMachine::break_pending() const {
  return state_->break_pending;
}

std::uint32_t TerminalMachine::ticks() {
  const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - state_->started);
  // Multiplies before dividing to keep the fraction of 18.2: 1000 ms gives 18 ticks and 10000 ms
  // gives 182.
  return static_cast<std::uint32_t>(elapsed.count() * 182 / 10'000);
}

LocalTime TerminalMachine::now() {
  using namespace std::chrono;
  const auto moment = system_clock::now();
  const std::time_t seconds_since_epoch = system_clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds_since_epoch, &local);
  const auto within_second =
      duration_cast<milliseconds>(moment - system_clock::from_time_t(seconds_since_epoch));
  // tm counts years from 1900 and months from 0. The clamp keeps hundredths within 0..99 even if
  // the conversion to whole seconds rounded up: 457 ms gives 45, and a negative rest gives 0.
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_wday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(std::clamp<long long>(within_second.count(), 0, 999) / 10)};
}

void TerminalMachine::beep(int hertz, int hundredths) {
  if (hertz >= 100 && state_->active) {
    present();
    write_all(state_->options.output_fd, "\a");
  }
  // A length of 5 pauses for 50 ms, while 50 would be 500 ms and is cut to 100; a negative length
  // gives no pause.
  const milliseconds duration{std::max(hundredths, 0) * 10};
  std::this_thread::sleep_for(std::min(duration, kLongestBeepPause));
}

PrinterStatus TerminalMachine::print(std::span<const std::uint8_t> job, std::size_t& delivered) {
  return print_to_device(job, delivered);
}

void TerminalMachine::present() {
  State& s = *state_;
  if (!s.active) return;
  // The frame string is kept between calls so that its storage can be reused; it must be emptied
  // or the previous frame would be sent again.
  s.frame.clear();
  s.output.render(display(), s.size, s.frame);
  write_all(s.options.output_fd, s.frame);
}

}  // namespace platform
