#include "screen/key_reader.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "runtime/fatal_report.h"
#include "runtime/settings.h"
#include "screen/draw.h"

namespace screen {
namespace {

using Ticks = std::uint32_t;
using std::chrono::milliseconds;

constexpr Ticks kDefaultIdleInterval = 18;
// A wait with nothing due still wakes now and then; it costs nothing and keeps tick
// arithmetic far from wrapping.
constexpr milliseconds kLongestWait = std::chrono::minutes(10);

struct KeyboardState {
  KeyCode last_key = kNoKey;
  bool hot_key_ended = false;
  HotKeyTable hot_keys{};
  bool insert_mode = false;
  bool sounds_on = true;

  IdleProcedure idle_procedure = nullptr;
  Ticks idle_interval = kDefaultIdleInterval;
  Ticks idle_last_call = 0;
  bool in_idle_procedure = false;

  // A key that key_waiting() had to take out of the machine to wait for it; the next read
  // delivers it first.
  KeyCode looked_ahead = kNoKey;
  // A Ctrl-Break that read_key_direct() took while the break check was not running.
  bool held_break = false;

  BreakCheck break_check = nullptr;
  HelpKeyHandler help_key_handler = nullptr;
};

KeyboardState& state() {
  static KeyboardState keyboard;
  return keyboard;
}

platform::Machine& machine() {
  return platform::machine();
}

// Milliseconds that surely cover `ticks` whole timer ticks (18.2 a second), rounded up so
// that a wait for a due tick never wakes just before it.
milliseconds duration_of(Ticks ticks) {
  return milliseconds{(static_cast<std::int64_t>(ticks) * 10000 + 181) / 182};
}

bool break_pending() {
  return state().held_break || machine().break_pending();
}

// The Ctrl-Break check of one pass of the wait. A break that the installed check left
// pending (none installed, or the stop window suppressed) is the empty key of the PC's
// buffer and is dropped, so the wait never spins on it.
void run_break_check() {
  KeyboardState& keyboard = state();
  if (keyboard.break_check != nullptr) keyboard.break_check();
  if (break_pending()) take_break();
}

// The idle procedure runs inside the wait of whatever field is current; what it writes on
// the screen does not move the current area away from that field, next to which the help
// window and later windows open.
void call_idle_procedure() {
  KeyboardState& keyboard = state();
  keyboard.idle_last_call = machine().ticks();
  keyboard.in_idle_procedure = true;
  struct Finished {
    Area waiting_area = current_area();
    ~Finished() {
      state().in_idle_procedure = false;
      set_current_area(waiting_area);
    }
  } finished;
  keyboard.idle_procedure();
}

// Ticks until the idle procedure is due (0 = now), when there is one to call.
std::optional<Ticks> ticks_until_idle(Ticks now) {
  const KeyboardState& keyboard = state();
  if (keyboard.idle_procedure == nullptr || keyboard.in_idle_procedure) return std::nullopt;
  const Ticks since = now - keyboard.idle_last_call;
  return since >= keyboard.idle_interval ? 0 : keyboard.idle_interval - since;
}

// Ticks until the display is switched off (0 = now), when blanking applies.
std::optional<Ticks> ticks_until_blank(Ticks now, Ticks wait_start) {
  const Ticks timeout = runtime::settings().blank_timeout_ticks;
  if (timeout == 0 || !machine().display().display_on) return std::nullopt;
  const Ticks since = now - wait_start;
  return since >= timeout ? 0 : timeout - since;
}

// One pass of the wait: the display blanked, the break check and the idle procedure run
// when due, then a wait for the machine's key that lasts until the next of them is due (at
// least one tick, so that an idle interval of 0 runs the procedure at every pass without
// spinning). kNoKey when the wait timed out.
KeyCode wait_pass(Ticks wait_start) {
  KeyboardState& keyboard = state();
  Ticks now = machine().ticks();
  if (ticks_until_blank(now, wait_start) == Ticks{0}) machine().display().display_on = false;
  run_break_check();
  if (ticks_until_idle(now) == Ticks{0}) {
    call_idle_procedure();
    now = machine().ticks();
  }
  if (keyboard.looked_ahead != kNoKey) return std::exchange(keyboard.looked_ahead, kNoKey);
  milliseconds timeout = kLongestWait;
  for (const std::optional<Ticks> due :
       {ticks_until_idle(now), ticks_until_blank(now, wait_start)}) {
    if (due) timeout = std::min(timeout, duration_of(std::max(*due, Ticks{1})));
  }
  return machine().wait_key(timeout);
}

// Waits until a key comes (a key that key_waiting() looked ahead at comes first); a key that
// only wakes the blanked display is dropped.
KeyCode wait_for_key() {
  KeyboardState& keyboard = state();
  platform::DisplayMemory& display = machine().display();
  Ticks wait_start = machine().ticks();
  for (;;) {
    KeyCode key = std::exchange(keyboard.looked_ahead, kNoKey);
    if (key == kNoKey) key = wait_pass(wait_start);
    if (key == kNoKey) continue;
    wait_start = machine().ticks();  // the blanking count restarts at every key
    if (!display.display_on) {
      display.display_on = true;
      continue;
    }
    return key;
  }
}

bool is_help_key(KeyCode key) {
  return key == kF1 || key == kShiftF1;
}

}  // namespace

KeyCode read_key() {
  KeyboardState& keyboard = state();
  keyboard.hot_key_ended = false;
  for (;;) {
    const KeyCode key = wait_for_key();
    keyboard.last_key = key;
    if (is_help_key(key) && keyboard.help_key_handler != nullptr &&
        keyboard.help_key_handler(key)) {
      continue;
    }
    if (is_hot_key(key)) {
      keyboard.hot_key_ended = true;
      return kEnter;
    }
    return key;
  }
}

bool hot_key_ended() {
  return state().hot_key_ended;
}

void await_key() {
  state().looked_ahead = wait_for_key();
}

void ask() {
  if (in_idle_procedure()) runtime::fatal_error("", runtime::error::kAskAcceptInIdleProcedure);
  read_key();
}

KeyCode last_key() {
  return state().last_key;
}
void set_last_key(KeyCode code) {
  state().last_key = code;
}

KeyCode key_waiting() {
  KeyboardState& keyboard = state();
  if (keyboard.looked_ahead != kNoKey) return keyboard.looked_ahead;
  // Outside the idle procedure a pending Ctrl-Break is no key: it waits for the next key
  // wait's check, and a caller that reads the key it was told of is not left waiting.
  if (!keyboard.in_idle_procedure) return machine().peek_key();
  if (break_pending()) return kBreakKey;
  // Inside the idle procedure: give up the time slice, up to one tick, for a key to come.
  keyboard.looked_ahead = machine().wait_key(duration_of(1));
  if (keyboard.looked_ahead != kNoKey) return keyboard.looked_ahead;
  return break_pending() ? kBreakKey : kNoKey;
}

KeyCode read_key_direct() {
  KeyboardState& keyboard = state();
  machine().display().display_on = true;  // a modal window is about to ask something
  if (keyboard.looked_ahead != kNoKey) return std::exchange(keyboard.looked_ahead, kNoKey);
  for (;;) {
    const KeyCode key = machine().wait_key(kLongestWait);
    if (key != kNoKey) return key;
    if (machine().take_break()) {
      keyboard.held_break = true;
      return kBreakKey;
    }
  }
}

bool take_break() {
  const bool held = std::exchange(state().held_break, false);
  const bool pending = machine().take_break();
  return held || pending;
}

void hot_key() {
  state().hot_keys.fill({});
}

void hot_key(KeyCode code) {
  hot_key(code, code);
}

void hot_key(KeyCode low, KeyCode high) {
  if (low > high) std::swap(low, high);
  HotKeyTable& table = state().hot_keys;
  const auto free = std::find_if(table.begin(), table.end(),
                                 [](const HotKeyRange& slot) { return slot.low == 0; });
  if (free != table.end()) *free = {low, high};
}

bool is_hot_key(KeyCode code) {
  const HotKeyTable& table = state().hot_keys;
  return std::any_of(table.begin(), table.end(), [code](const HotKeyRange& slot) {
    return slot.low != 0 && slot.low <= code && code <= slot.high;
  });
}

HotKeyTable hot_keys() {
  return state().hot_keys;
}
void set_hot_keys(const HotKeyTable& table) {
  state().hot_keys = table;
}

void set_idle_procedure() {
  state().idle_procedure = nullptr;
}

void set_idle_procedure(IdleProcedure procedure) {
  set_idle_procedure(procedure, -static_cast<int>(kDefaultIdleInterval));
}

void set_idle_procedure(IdleProcedure procedure, int seconds) {
  KeyboardState& keyboard = state();
  keyboard.idle_procedure = procedure;
  keyboard.idle_interval =
      seconds >= 0 ? static_cast<Ticks>(seconds) * 182 / 10 : static_cast<Ticks>(-seconds);
  keyboard.idle_last_call = machine().ticks();
}

bool in_idle_procedure() {
  return state().in_idle_procedure;
}

void beep() {
  beep(150, 16);
}

void beep(int hertz, int hundredths) {
  KeyboardState& keyboard = state();
  if (hertz < 0) {
    keyboard.sounds_on = hundredths != 0;
    return;
  }
  if (keyboard.sounds_on) machine().beep(hertz, hundredths);
}

bool sounds_on() {
  return state().sounds_on;
}

bool insert_mode() {
  return state().insert_mode;
}
void set_insert_mode(bool on) {
  state().insert_mode = on;
}

BreakCheck set_break_check(BreakCheck check) {
  return std::exchange(state().break_check, check);
}

HelpKeyHandler set_help_key_handler(HelpKeyHandler handler) {
  return std::exchange(state().help_key_handler, handler);
}

void reset_keyboard() {
  KeyboardState& keyboard = state();
  const BreakCheck check = keyboard.break_check;
  const HelpKeyHandler help = keyboard.help_key_handler;
  keyboard = KeyboardState{};
  keyboard.break_check = check;
  keyboard.help_key_handler = help;
  keyboard.insert_mode = runtime::settings().insert_mode;
  keyboard.sounds_on = runtime::settings().sound;
}

}  // namespace screen
