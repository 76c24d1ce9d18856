#pragma once
// Turns what a terminal sends for a key into the PC's 16-bit key codes (1..255 characters,
// 256..290 special keys, 512+ Ctrl, 1024+ Alt, 2048+n Fn, 2560+n Ctrl-Fn, 3072+n Alt-Fn,
// 3584+n Shift-Fn). Understood: plain bytes and UTF-8 (translated to code page 437), CSI and
// SS3 sequences with xterm's modifier parameters, the kitty keyboard protocol, xterm's
// modifyOtherKeys, the Linux console's function keys, Esc-prefixed Alt and bracketed paste
// (pasted text arrives as typed characters). Key releases and lock bits are ignored.
//
// Keys that terminals in their default mode cannot send have alternatives on function keys
// the program has no use for: F5 gives Ctrl-PgUp, F6 Ctrl-PgDn, F7 keypad star, F8 Ctrl-Esc,
// F9 Ctrl-Enter. Ctrl-C in any form (and Ctrl-Pause) is Ctrl-Break, Ctrl-Z asks to suspend.
//
// The decoder never touches a file descriptor; it reads from a ByteSource:
//
//   KeyDecoder decoder;
//   while (auto event = decoder.next(source)) handle(*event);

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace platform {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next input byte. Waits up to `patience` for one to arrive (zero: only bytes already
  // there); nullopt when none came.
  virtual std::optional<std::uint8_t> next_byte(std::chrono::milliseconds patience) = 0;
};

struct InputEvent {
  enum class Kind : std::uint8_t {
    kKey,      // `code` is the key
    kBreak,    // Ctrl-Break: set the pending flag, no key
    kSuspend,  // Ctrl-Z: stop the program until it is resumed
  };
  Kind kind = Kind::kKey;
  KeyCode code = 0;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(std::chrono::milliseconds escape_timeout = std::chrono::milliseconds{50})
      : escape_timeout_(escape_timeout) {}

  // How long input may pause inside a sequence before what came is taken on its own (a lone
  // Esc is Esc).
  void set_escape_timeout(std::chrono::milliseconds timeout) { escape_timeout_ = timeout; }

  // The next event. Bytes that make no key (unknown sequences, key releases, characters code
  // page 437 lacks) are consumed on the way. nullopt once the source has nothing more now.
  std::optional<InputEvent> next(ByteSource& source);

 private:
  std::optional<std::uint8_t> take(ByteSource& source, std::chrono::milliseconds patience);
  std::optional<std::uint8_t> take_more(ByteSource& source) {
    return take(source, escape_timeout_);
  }
  void put_back(std::uint8_t byte) { pushed_back_[pushed_back_count_++] = byte; }

  std::optional<InputEvent> decode_byte(ByteSource& source, std::uint8_t first);
  std::optional<InputEvent> decode_escape(ByteSource& source);
  std::optional<InputEvent> decode_csi(ByteSource& source);
  std::optional<InputEvent> decode_ss3(ByteSource& source);
  std::optional<InputEvent> decode_pasted(ByteSource& source, std::uint8_t first);
  std::optional<char32_t> decode_utf8(ByteSource& source, std::uint8_t lead);

  std::chrono::milliseconds escape_timeout_;
  bool in_paste_ = false;
  bool paste_after_cr_ = false;  // CR LF in pasted text is one Enter
  std::array<std::uint8_t, 8> pushed_back_{};
  std::size_t pushed_back_count_ = 0;
};

}  // namespace platform
