#pragma once
// The key reader: the one wait for a key of the whole system, with the program-wide keyboard
// state (last key, hot keys, insert mode, sounds, idle procedure).
//
// While read_key() waits it switches the display off after the blank timeout of the start-up
// settings, calls the Ctrl-Break check hook, and calls the idle procedure when its interval
// has passed. Every wait blocks in platform::machine().wait_key() with a timeout taken from
// the next thing due; nothing spins. A key that only wakes a blanked display is dropped.
// F1 and Shift-F1 go to the help hook first; a key in a hot-key range comes back as Enter
// with hot_key_ended() true, while last_key() keeps the hot key itself.
//
// Example (a procedure's loop):
//   screen::hot_key();                    // clear all slots
//   screen::hot_key(screen::kCtrlEsc);
//   screen::accept();
//   if (screen::last_key() == screen::kCtrlEsc) return;

#include <array>
#include <cstdint>

#include "screen/key_codes.h"

namespace screen {

// --- reading keys -------------------------------------------------------------------------

// Waits for one key and returns its code (see above). Hot keys, the help key, blanking, the
// Ctrl-Break check and the idle procedure all apply. Sets last_key().
KeyCode read_key();
// True when the last read_key() turned a hot key into Enter.
bool hot_key_ended();
// Waits as read_key() does until a key is pressed, and leaves the key for the next read.
void await_key();

// ASK: waits for one key and makes it the last key. Inside the idle procedure: fatal error 62
// "ASK/ACCEPT IN IDLE PROCEDURE".
void ask();

// LASTKEY, and setting it (GOTOFIELD with no field makes it 0; the stop window puts back the
// code it saved).
KeyCode last_key();
void set_last_key(KeyCode code);

// KEYWAITING: the code of the key waiting in the keyboard buffer (it stays there), or 0.
// Called from inside the idle procedure it first waits up to one clock tick (55 ms) for a
// key, so an idle procedure that loops until a key is waiting costs no CPU to speak of, and
// there a pending Ctrl-Break counts as the waiting key kBreakKey, so that the loop ends and
// the key wait's Ctrl-Break check runs.
KeyCode key_waiting();

// For the run time's own modal windows that read the keyboard directly (the help window, the
// critical-error prompt): waits for a key without hot keys, help key, idle procedure, break
// check or blanking. A Ctrl-Break pressed meanwhile gives kBreakKey once and stays pending for
// the next key wait (take_break() below reports it).
KeyCode read_key_direct();
// True once per Ctrl-Break: the machine's pending flag, or a break that read_key_direct()
// held back. The Ctrl-Break check uses this rather than the machine directly.
bool take_break();

// --- hot keys (HOTKEY): 16 slots of (low, high) codes, low 0 = free -----------------------

struct HotKeyRange {
  KeyCode low = 0;
  KeyCode high = 0;
  friend bool operator==(const HotKeyRange&, const HotKeyRange&) = default;
};
using HotKeyTable = std::array<HotKeyRange, 16>;

void hot_key();                           // clears all slots
void hot_key(KeyCode code);               // one code
void hot_key(KeyCode low, KeyCode high);  // a range, swapped when given the wrong way round;
                                          // silently ignored when all 16 slots are used
bool is_hot_key(KeyCode code);
// The whole table, for windows that switch hot keys off while they are up and put them back.
HotKeyTable hot_keys();
void set_hot_keys(const HotKeyTable& table);

// --- idle procedure (SETIDLEPROC) ---------------------------------------------------------

using IdleProcedure = void (*)();
// Removes the idle procedure.
void set_idle_procedure();
// Called while the keyboard is waited for, at most once per interval: seconds x 182 / 10
// ticks (18 ticks when omitted), 0 = at every pass of the wait, negative = that many ticks.
// The current area is the same after the call as before it.
void set_idle_procedure(IdleProcedure procedure);
void set_idle_procedure(IdleProcedure procedure, int seconds);
bool in_idle_procedure();

// --- sound (BEEP) -------------------------------------------------------------------------

// The run time's own beep: 150 Hz for 16 hundredths, only when sounds are on.
void beep();
// BEEP: the tone when sounds are on; below 100 Hz silence for the duration; a negative
// frequency switches all sounds on (duration not 0) or off (duration 0).
void beep(int hertz, int hundredths);
bool sounds_on();

// --- insert mode (program-wide, for string and numeric entry) ---------------------------

bool insert_mode();
void set_insert_mode(bool on);

// --- hooks the higher layers install at start-up --------------------------------------------

// The Ctrl-Break check, called at every pass of the key wait (services installs it; the stop
// window swaps in its second-break check). Returns the hook it replaces. nullptr = none.
using BreakCheck = void (*)();
BreakCheck set_break_check(BreakCheck check);
// F1 / Shift-F1 handling (help installs it): returns true when it consumed the key (it showed
// help for the current topic); false lets the key go to the program. nullptr = none.
using HelpKeyHandler = bool (*)(KeyCode key);
HelpKeyHandler set_help_key_handler(HelpKeyHandler handler);

// --- program-wide state -----------------------------------------------------------------

// Start-up state: last key 0, no hot keys, no idle procedure, insert mode and sounds from the
// start-up settings. The hooks stay installed. The program's start calls it once; tests call
// it between cases.
void reset_keyboard();

}  // namespace screen
