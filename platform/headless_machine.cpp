/*
 * Plays a queued script of keys, waits and breaks to a program as if a user sat at the machine.
 * Time is a single elapsed count that moves in wait_key and beep; ticks and now are worked out
 * from it, so runs repeat exactly. Breaks at the front of the script turn into a pending flag,
 * which stays up until take_break collects it.
 */
#include "platform/headless_machine.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

constexpr KeyCode kEsc = 256;
// After the script ends, a few Esc keys let the exit sequence finish its own waits; a program
// that goes on waiting past them is stopped again.
constexpr int kKeysAfterEnd = 64;

}  // namespace

HeadlessMachine::HeadlessMachine(LocalTime start) : start_(start) {}

HeadlessMachine& HeadlessMachine::key(KeyCode code) {
  script_.push_back({Step::Kind::kKey, code, {}});
  return *this;
}

HeadlessMachine& HeadlessMachine::type(std::string_view text) {
  for (unsigned char c : text) key(c);
  return *this;
}

HeadlessMachine& HeadlessMachine::wait(std::chrono::milliseconds duration) {
  script_.push_back({Step::Kind::kWait, 0, duration});
  return *this;
}

HeadlessMachine& HeadlessMachine::ctrl_break() {
  script_.push_back({Step::Kind::kBreak, 0, {}});
  return *this;
}

// Breaks take no time, so they fire as soon as they reach the front. Several in a row merge into
// one pending break.
void HeadlessMachine::run_breaks() {
  while (!script_.empty() && script_.front().kind == Step::Kind::kBreak) {
    break_pending_ = true;
    script_.pop_front();
  }
}

// Uses up scripted waits against the timeout until a key comes up. With a 1000 ms wait queued, a
// 400 ms timeout returns 0 and leaves 600 ms; a following 5000 ms timeout spends those 600 and
// returns the next key.
KeyCode HeadlessMachine::wait_key(std::chrono::milliseconds timeout) {
  present();
  for (;;) {
    run_breaks();
    // The flag is not cleared here, so further calls also return 0, without moving the clock,
    // until take_break is called.
    if (break_pending_) return 0;
    if (script_.empty()) {
      // The first call past the end throws. The counter then runs from 1 to 65, giving 64 Esc keys
      // before the next throw starts it again.
      if (keys_after_end_ == 0 || keys_after_end_ > kKeysAfterEnd) {
        keys_after_end_ = 1;
        throw ScriptExhausted();
      }
      ++keys_after_end_;
      return kEsc;
    }
    Step& step = script_.front();
    if (step.kind == Step::Kind::kKey) {
      const KeyCode code = step.code;
      script_.pop_front();
      return code;
    }
    // A wait exactly as long as the timeout does not stop here, so a key right behind it is still
    // delivered.
    if (step.duration > timeout) {
      advance(timeout);
      step.duration -= timeout;
      return 0;
    }
    advance(step.duration);
    timeout -= step.duration;
    script_.pop_front();
  }
}

// Never moves the clock: a key behind an unfinished wait does not show yet.
KeyCode HeadlessMachine::peek_key() {
  run_breaks();
  if (script_.empty() || script_.front().kind != Step::Kind::kKey) return 0;
  return script_.front().code;
}

bool HeadlessMachine::take_break() {
  run_breaks();
  return std::exchange(break_pending_, false);
}

// 18.2 ticks a second, multiplied before dividing to keep the fraction: 1000 ms gives 182000 /
// 10000 = 18.
std::uint32_t HeadlessMachine::ticks() {
  return static_cast<std::uint32_t>(elapsed_.count() * 182 / 10000);
}

// Adds the elapsed time to the start as a calendar moment, so midnight, month and year ends carry
// over. The weekday comes from the resulting date, not from start_.
LocalTime HeadlessMachine::now() {
  using namespace std::chrono;
  const sys_days start_day{year{start_.year} / start_.month / start_.day};
  const milliseconds since_midnight = hours{start_.hour} + minutes{start_.minute} +
                                      seconds{start_.second} + milliseconds{start_.hundredths * 10};
  const sys_time<milliseconds> moment = start_day + since_midnight + elapsed_;
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{moment - day};
  return LocalTime{static_cast<int>(date.year()),
                   static_cast<int>(static_cast<unsigned>(date.month())),
                   static_cast<int>(static_cast<unsigned>(date.day())),
                   static_cast<int>(weekday{day}.c_encoding()),
                   static_cast<int>(time.hours().count()),
                   static_cast<int>(time.minutes().count()),
                   static_cast<int>(time.seconds().count()),
                   static_cast<int>(time.subseconds().count() / 10)};
}

void HeadlessMachine::beep(int hertz, int hundredths) {
  // Lower tones are not counted but still take their time on the clock.
  if (hertz >= 100) ++beeps_;
  advance(std::chrono::milliseconds{std::max(hundredths, 0) * 10});
}

// A queued fault uses up the whole call: nothing is kept and delivered stays 0.
PrinterStatus HeadlessMachine::print(std::span<const std::uint8_t> job, std::size_t& delivered) {
  delivered = 0;
  if (!printer_faults_.empty()) {
    const PrinterStatus status = printer_faults_.front();
    printer_faults_.pop_front();
    return status;
  }
  printed_.insert(printed_.end(), job.begin(), job.end());
  delivered = job.size();
  return PrinterStatus::kDone;
}

}  // namespace platform
