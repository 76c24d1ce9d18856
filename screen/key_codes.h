#pragma once
// The 16-bit key codes that the program and the field editors see. 1..255 are characters
// (code page 437); 256..290 the special keys below; then ranges for Ctrl and Alt with a
// character and for the function keys with their modifiers:
//   512 + character   Ctrl with a letter (capital letter code) or Ctrl-2 / 6 / - / [ / \ / ]
//   1024 + character  Alt with a letter (capital letter code), a digit, '-' or '='
//   2048 + n          Fn (F1 = 2049 ... F12 = 2060)
//   2560 + n, 3072 + n, 3584 + n   Ctrl-Fn, Alt-Fn, Shift-Fn
// Example: `if (screen::last_key() == screen::kCtrlEsc) return;`

#include <cstdint>

#include "platform/machine.h"
#include "runtime/ascii_case.h"

namespace screen {

using platform::KeyCode;

inline constexpr KeyCode kNoKey = 0;

inline constexpr KeyCode kEsc = 256;
inline constexpr KeyCode kEnter = 257;  // also keypad Enter
inline constexpr KeyCode kBackspace = 258;
inline constexpr KeyCode kTab = 259;
inline constexpr KeyCode kKeypadStar = 260;
inline constexpr KeyCode kHome = 261;
inline constexpr KeyCode kUp = 262;
inline constexpr KeyCode kPgUp = 263;
inline constexpr KeyCode kKeypadMinus = 264;
inline constexpr KeyCode kLeft = 265;
inline constexpr KeyCode kRight = 266;
inline constexpr KeyCode kKeypadPlus = 267;
inline constexpr KeyCode kEnd = 268;
inline constexpr KeyCode kDown = 269;
inline constexpr KeyCode kPgDn = 270;
inline constexpr KeyCode kIns = 271;
inline constexpr KeyCode kDel = 272;
inline constexpr KeyCode kShiftEsc = 273;
inline constexpr KeyCode kShiftEnter = 274;  // also Shift with keypad Enter
inline constexpr KeyCode kShiftBackspace = 275;
inline constexpr KeyCode kShiftTab = 276;
inline constexpr KeyCode kShiftKeypadMinus = 277;
inline constexpr KeyCode kShiftKeypadPlus = 278;
inline constexpr KeyCode kCtrlEsc = 279;
inline constexpr KeyCode kCtrlEnter = 280;  // also Ctrl with keypad Enter
inline constexpr KeyCode kCtrlBackspace = 281;
inline constexpr KeyCode kCtrlPrtSc = 282;
inline constexpr KeyCode kCtrlHome = 283;
inline constexpr KeyCode kCtrlPgUp = 284;
inline constexpr KeyCode kCtrlLeft = 285;
inline constexpr KeyCode kCtrlRight = 286;
inline constexpr KeyCode kCtrlEnd = 287;
inline constexpr KeyCode kCtrlPgDn = 288;
inline constexpr KeyCode kShiftSpace = 289;
inline constexpr KeyCode kCtrlSpace = 290;

inline constexpr KeyCode kCtrlBase = 512;
inline constexpr KeyCode kAltBase = 1024;
inline constexpr KeyCode kFunctionBase = 2048;
inline constexpr KeyCode kCtrlFunctionBase = 2560;
inline constexpr KeyCode kAltFunctionBase = 3072;
inline constexpr KeyCode kShiftFunctionBase = 3584;

// Ctrl or Alt with a character; letters are given in either case and coded as capitals.
constexpr KeyCode ctrl(char c) {
  return static_cast<KeyCode>(kCtrlBase + static_cast<unsigned char>(runtime::ascii_capital(c)));
}
constexpr KeyCode alt(char c) {
  return static_cast<KeyCode>(kAltBase + static_cast<unsigned char>(runtime::ascii_capital(c)));
}
// Function keys, n = 1..12.
constexpr KeyCode function_key(int n) {
  return static_cast<KeyCode>(kFunctionBase + n);
}
constexpr KeyCode ctrl_function_key(int n) {
  return static_cast<KeyCode>(kCtrlFunctionBase + n);
}
constexpr KeyCode alt_function_key(int n) {
  return static_cast<KeyCode>(kAltFunctionBase + n);
}
constexpr KeyCode shift_function_key(int n) {
  return static_cast<KeyCode>(kShiftFunctionBase + n);
}

inline constexpr KeyCode kF1 = function_key(1);
inline constexpr KeyCode kF2 = function_key(2);
inline constexpr KeyCode kF3 = function_key(3);
inline constexpr KeyCode kShiftF1 = shift_function_key(1);
inline constexpr KeyCode kCtrlBackslash = ctrl('\\');  // 604: case toggle in string entry

// A typed character (code page 437), as opposed to a special or modified key.
constexpr bool is_character(KeyCode code) {
  return code >= 1 && code <= 255;
}
// The function key number 1..12 of Fn, Ctrl-Fn, Alt-Fn or Shift-Fn; 0 for any other code.
constexpr int function_key_number(KeyCode code) {
  for (KeyCode base : {kFunctionBase, kCtrlFunctionBase, kAltFunctionBase, kShiftFunctionBase}) {
    if (code > base && code <= base + 12) return code - base;
  }
  return 0;
}

// The empty key a Ctrl-Break leaves in the keyboard buffer: key_waiting() inside the idle
// procedure reports it, so an idle procedure that loops until a key is waiting returns and
// the key reader's Ctrl-Break check can show the stop window; the key reader itself drops
// it. Outside every range above.
inline constexpr KeyCode kBreakKey = 0xFFFF;

}  // namespace screen
