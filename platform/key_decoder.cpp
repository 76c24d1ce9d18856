#include "platform/key_decoder.h"

#include <cassert>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace platform {
namespace {

// Keys as the terminal names them, in the kitty keyboard protocol's numbering: text keys are
// their Unicode code point, the others sit in the private-use area. Every form of input is
// brought to (key, modifiers) first, and one table then gives the PC's code.
namespace terminal_key {
constexpr char32_t kTab = 9, kEnter = 13, kEscape = 27, kBackspace = 127;
constexpr char32_t kInsert = 57348, kDelete = 57349, kLeft = 57350, kRight = 57351;
constexpr char32_t kUp = 57352, kDown = 57353, kPageUp = 57354, kPageDown = 57355;
constexpr char32_t kHome = 57356, kEnd = 57357, kPrintScreen = 57361, kPause = 57362;
constexpr char32_t kF1 = 57364, kF12 = 57375;
constexpr char32_t kKeypad0 = 57399, kKeypad9 = 57408, kKeypadDecimal = 57409;
constexpr char32_t kKeypadDivide = 57410, kKeypadMultiply = 57411, kKeypadSubtract = 57412;
constexpr char32_t kKeypadAdd = 57413, kKeypadEnter = 57414, kKeypadEqual = 57415;
constexpr char32_t kKeypadSeparator = 57416, kKeypadLeft = 57417, kKeypadDelete = 57426;
constexpr char32_t kKeypadBegin = 57427;
constexpr char32_t function_key(int n) {
  return kF1 + static_cast<char32_t>(n - 1);
}
}  // namespace terminal_key

// Modifier bits: the terminal's modifier parameter minus one.
namespace modifier {
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4, kSuper = 8, kHyper = 16, kMeta = 32;
constexpr unsigned kLocks = 64 | 128;  // Caps Lock, Num Lock
}  // namespace modifier

namespace pc_key {
constexpr KeyCode kCtrlBase = 512, kAltBase = 1024;
constexpr KeyCode kFunctionBase = 2048, kCtrlFunctionBase = 2560;
constexpr KeyCode kAltFunctionBase = 3072, kShiftFunctionBase = 3584;
}  // namespace pc_key

// The special keys: their code alone, with Shift and with Ctrl (0: none; Shift without a code
// of its own gives the plain code). With Alt none of them gives a code.
struct SpecialKey {
  char32_t key;
  KeyCode plain, shift, ctrl;
};
// clang-format off
constexpr SpecialKey kSpecialKeys[] = {
    // key                           plain shift ctrl
    {terminal_key::kEscape,          256,  273,  279},  // Esc, Shift-Esc, Ctrl-Esc
    {terminal_key::kEnter,           257,  274,  280},
    {terminal_key::kKeypadEnter,     257,  274,  280},
    {terminal_key::kBackspace,       258,  275,  281},
    {terminal_key::kTab,             259,  276,    0},
    {U' ',                           ' ',  289,  290},  // Shift-Space, Ctrl-Space
    {terminal_key::kKeypadMultiply,  260,    0,    0},
    {terminal_key::kHome,            261,    0,  283},
    {terminal_key::kUp,              262,    0,    0},
    {terminal_key::kPageUp,          263,    0,  284},
    {terminal_key::kKeypadSubtract,  264,  277,    0},
    {terminal_key::kLeft,            265,    0,  285},
    {terminal_key::kRight,           266,    0,  286},
    {terminal_key::kKeypadAdd,       267,  278,    0},
    {terminal_key::kEnd,             268,    0,  287},
    {terminal_key::kDown,            269,    0,    0},
    {terminal_key::kPageDown,        270,    0,  288},
    {terminal_key::kInsert,          271,    0,    0},
    {terminal_key::kDelete,          272,    0,    0},
    {terminal_key::kPrintScreen,       0,    0,  282},  // Ctrl-PrtSc
};
// clang-format on

// Function keys the program has no use for stand in for keys that terminals in their default
// mode cannot send.
struct Alternative {
  int function_key;
  KeyCode gives;
};
constexpr Alternative kAlternatives[] = {
    {5, 284},  // Ctrl-PgUp
    {6, 288},  // Ctrl-PgDn
    {7, 260},  // keypad star
    {8, 279},  // Ctrl-Esc
    {9, 280},  // Ctrl-Enter
};

// The keypad's navigation keys give the grey keys' codes; its digits and signs their
// characters (as with Num Lock on).
char32_t without_keypad(char32_t key) {
  using namespace terminal_key;
  constexpr char32_t kNavigation[] = {kLeft,     kRight, kUp,  kDown,   kPageUp,
                                      kPageDown, kHome,  kEnd, kInsert, kDelete};
  if (key >= kKeypad0 && key <= kKeypad9) return U'0' + (key - kKeypad0);
  if (key >= kKeypadLeft && key <= kKeypadDelete) return kNavigation[key - kKeypadLeft];
  switch (key) {
    case kKeypadDecimal:
      return U'.';
    case kKeypadDivide:
      return U'/';
    case kKeypadEqual:
      return U'=';
    case kKeypadSeparator:
      return U',';
    default:
      return key;
  }
}

constexpr char32_t capital(char32_t c) {
  return (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
}
constexpr bool is_letter(char32_t c) {
  return capital(c) >= U'A' && capital(c) <= U'Z';
}
constexpr bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

InputEvent key_event(KeyCode code) {
  return {InputEvent::Kind::kKey, code};
}
std::optional<InputEvent> key_or_none(KeyCode code) {
  if (code == 0) return std::nullopt;
  return key_event(code);
}

KeyCode ctrl_character(char32_t c) {
  if (is_letter(c)) return static_cast<KeyCode>(pc_key::kCtrlBase + capital(c));
  switch (c) {
    case U'2':
    case U'@':
      return pc_key::kCtrlBase + '2';
    case U'6':
    case U'^':
      return pc_key::kCtrlBase + '6';
    case U'-':
    case U'_':
      return pc_key::kCtrlBase + '-';
    case U'[':
    case U'\\':
    case U']':
      return static_cast<KeyCode>(pc_key::kCtrlBase + c);
    default:
      return 0;
  }
}

KeyCode alt_character(char32_t c) {
  if (is_letter(c) || is_digit(c) || c == U'-' || c == U'=') {
    return static_cast<KeyCode>(pc_key::kAltBase + capital(c));
  }
  return 0;
}

// The PC's answer to `key` with `modifiers` held: Alt ranks before Ctrl, Ctrl before Shift,
// as in the BIOS's key table.
std::optional<InputEvent> pc_event(char32_t key, unsigned modifiers) {
  modifiers &= ~modifier::kLocks;
  if (modifiers & modifier::kMeta) modifiers = (modifiers & ~modifier::kMeta) | modifier::kAlt;
  if (modifiers & (modifier::kSuper | modifier::kHyper)) return std::nullopt;
  const bool alt = modifiers & modifier::kAlt;
  const bool ctrl = modifiers & modifier::kCtrl;
  const bool shift = modifiers & modifier::kShift;
  key = without_keypad(key);

  if (ctrl && !alt) {
    if (capital(key) == U'C' || key == terminal_key::kPause)
      return InputEvent{InputEvent::Kind::kBreak};
    if (capital(key) == U'Z') return InputEvent{InputEvent::Kind::kSuspend};
  }
  if (key >= terminal_key::kF1 && key <= terminal_key::kF12) {
    const int n = static_cast<int>(key - terminal_key::kF1) + 1;
    if (alt) return key_event(static_cast<KeyCode>(pc_key::kAltFunctionBase + n));
    if (ctrl) return key_event(static_cast<KeyCode>(pc_key::kCtrlFunctionBase + n));
    if (shift) return key_event(static_cast<KeyCode>(pc_key::kShiftFunctionBase + n));
    for (const Alternative& a : kAlternatives) {
      if (a.function_key == n) return key_event(a.gives);
    }
    return key_event(static_cast<KeyCode>(pc_key::kFunctionBase + n));
  }
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.key != key) continue;
    if (alt) return std::nullopt;
    if (ctrl) return key_or_none(special.ctrl);
    if (shift && special.shift != 0) return key_event(special.shift);
    return key_or_none(special.plain);
  }
  if (alt) return key_or_none(alt_character(key));
  if (ctrl) return key_or_none(ctrl_character(key));
  const auto character = cp437::from_unicode(shift ? capital(key) : key);
  if (!character) return std::nullopt;
  return key_event(*character);
}

// A byte on its own: the control characters are Ctrl with a key; both Backspace bytes are
// Backspace, CR and LF (keypad Enter in tmux) are Enter.
std::optional<InputEvent> byte_event(std::uint8_t byte) {
  using namespace terminal_key;
  switch (byte) {
    case 0x00:
      return pc_event(U' ', modifier::kCtrl);
    case 0x08:
    case 0x7F:
      return pc_event(kBackspace, 0);
    case 0x09:
      return pc_event(kTab, 0);
    case 0x0A:
    case 0x0D:
      return pc_event(kEnter, 0);
    case 0x1B:
      return pc_event(kEscape, 0);
    case 0x1C:
      return pc_event(U'\\', modifier::kCtrl);
    case 0x1D:
      return pc_event(U']', modifier::kCtrl);
    case 0x1E:
      return pc_event(U'6', modifier::kCtrl);
    case 0x1F:
      return pc_event(U'-', modifier::kCtrl);
    default:
      break;
  }
  if (byte < 0x20) return pc_event(U'a' + byte - 1, modifier::kCtrl);
  return pc_event(byte, 0);
}

// The numbers of a CSI sequence: up to four parameters separated by ';', each with up to three
// parts separated by ':'. Absent numbers read as the default asked for.
class CsiParameters {
 public:
  // Pre: `text` holds only parameter bytes (0x30..0x3F).
  explicit CsiParameters(std::string_view text) {
    std::size_t parameter = 0, part = 0;
    for (char c : text) {
      if (c == ';') {
        ++parameter, part = 0;
      } else if (c == ':') {
        ++part;
      } else if (c >= '0' && c <= '9' && parameter < kParameters && part < kParts) {
        long& v = values_[parameter][part];
        v = (v < 0 ? 0 : v) * 10 + (c - '0');
        if (v > kLargest) v = kLargest;
      }
    }
  }
  unsigned get(std::size_t parameter, std::size_t part, unsigned absent) const {
    const long v = values_[parameter][part];
    return v < 0 ? absent : static_cast<unsigned>(v);
  }
  // The modifier bits of parameter `parameter` (xterm's value minus one).
  unsigned modifiers(std::size_t parameter) const {
    const unsigned value = get(parameter, 0, 1);
    return value == 0 ? 0 : value - 1;
  }
  bool released(std::size_t parameter) const { return get(parameter, 1, 1) == 3; }

 private:
  static constexpr std::size_t kParameters = 4, kParts = 3;
  static constexpr long kLargest = 0x10FFFF;
  long values_[kParameters][kParts] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
};

// The keys of "ESC [ n ~" (xterm, tmux, the Linux console and rxvt's Home and End).
char32_t tilde_key(unsigned n) {
  using namespace terminal_key;
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return function_key(static_cast<int>(n) - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return function_key(static_cast<int>(n) - 11);
    case 23:
    case 24:
      return function_key(static_cast<int>(n) - 12);
    default:
      return 0;
  }
}

// The keys named by the final letter of "ESC [ 1 ; m X" and of "ESC O X".
char32_t letter_key(std::uint8_t final_byte) {
  using namespace terminal_key;
  switch (final_byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'E':
      return kKeypadBegin;
    case 'P':
      return function_key(1);
    case 'Q':
      return function_key(2);
    case 'R':
      return function_key(3);
    case 'S':
      return function_key(4);
    default:
      return 0;
  }
}

// The keypad in application mode, "ESC O X".
char32_t keypad_key(std::uint8_t final_byte) {
  using namespace terminal_key;
  if (final_byte >= 'p' && final_byte <= 'y') return kKeypad0 + (final_byte - 'p');
  switch (final_byte) {
    case 'M':
      return kKeypadEnter;
    case 'j':
      return kKeypadMultiply;
    case 'k':
      return kKeypadAdd;
    case 'l':
      return kKeypadSeparator;
    case 'm':
      return kKeypadSubtract;
    case 'n':
      return kKeypadDecimal;
    case 'o':
      return kKeypadDivide;
    case 'X':
      return kKeypadEqual;
    default:
      return letter_key(final_byte);
  }
}

std::optional<InputEvent> key_unless_released(char32_t key, const CsiParameters& p,
                                              std::size_t modifier_parameter) {
  if (key == 0 || p.released(modifier_parameter)) return std::nullopt;
  return pc_event(key, p.modifiers(modifier_parameter));
}

constexpr bool is_parameter_byte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
constexpr bool is_intermediate_byte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
constexpr bool is_final_byte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

std::optional<std::uint8_t> KeyDecoder::take(ByteSource& source,
                                             std::chrono::milliseconds patience) {
  if (pushed_back_count_ > 0) return pushed_back_[--pushed_back_count_];
  return source.next_byte(patience);
}

std::optional<InputEvent> KeyDecoder::next(ByteSource& source) {
  while (const auto byte = take(source, std::chrono::milliseconds{0})) {
    const auto event = in_paste_ ? decode_pasted(source, *byte) : decode_byte(source, *byte);
    if (event) return event;
  }
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::decode_byte(ByteSource& source, std::uint8_t first) {
  if (first == 0x1B) return decode_escape(source);
  if (first >= 0x80) {
    const auto code_point = decode_utf8(source, first);
    if (!code_point) return std::nullopt;
    return pc_event(*code_point, 0);
  }
  return byte_event(first);
}

// Pre: ESC has just been read. Alt with a key arrives as ESC and the key; ESC followed by
// something that makes no Alt key is Esc, and what followed is read on its own.
std::optional<InputEvent> KeyDecoder::decode_escape(ByteSource& source) {
  const auto escape = pc_event(terminal_key::kEscape, 0);
  const auto second = take_more(source);
  if (!second) return escape;
  if (*second == '[' || *second == 'O') {
    const auto third = take_more(source);
    if (!third) {
      if (*second == 'O') return pc_event(U'o', modifier::kAlt);
      put_back(*second);
      return escape;
    }
    put_back(*third);
    return *second == '[' ? decode_csi(source) : decode_ss3(source);
  }
  if (*second >= 0x20 && *second <= 0x7E) {
    if (auto alt = pc_event(*second, modifier::kAlt)) return alt;
  }
  put_back(*second);
  return escape;
}

// Pre: "ESC [" has just been read.
std::optional<InputEvent> KeyDecoder::decode_csi(ByteSource& source) {
  auto byte = take_more(source);
  if (byte == '[') {  // the Linux console's F1..F5: ESC [ [ A .. E
    byte = take_more(source);
    if (!byte || *byte < 'A' || *byte > 'E') return std::nullopt;
    return pc_event(terminal_key::function_key(*byte - 'A' + 1), 0);
  }
  constexpr std::size_t kLongest = 32;
  char text[kLongest];
  std::size_t length = 0;
  bool private_or_long = byte && (*byte == '<' || *byte == '=' || *byte == '>' || *byte == '?');
  while (byte && (is_parameter_byte(*byte) || is_intermediate_byte(*byte))) {
    if (is_intermediate_byte(*byte) || length == kLongest) private_or_long = true;
    if (!private_or_long) text[length++] = static_cast<char>(*byte);
    byte = take_more(source);
  }
  if (!byte) return std::nullopt;  // cut off: dropped
  if (!is_final_byte(*byte)) {     // not a sequence after all: read the byte on its own
    put_back(*byte);
    return std::nullopt;
  }
  if (private_or_long) return std::nullopt;  // answers and reports we never asked for
  const CsiParameters p{std::string_view{text, length}};
  switch (*byte) {
    case 'u':  // kitty: ESC [ key ; modifiers : event u
      return key_unless_released(p.get(0, 0, 0), p, 1);
    case '~': {
      const unsigned n = p.get(0, 0, 0);
      if (n == 200) {  // bracketed paste begins
        in_paste_ = true;
        paste_after_cr_ = false;
        return std::nullopt;
      }
      if (n == 27) return pc_event(p.get(2, 0, 0), p.modifiers(1));  // modifyOtherKeys
      return key_unless_released(tilde_key(n), p, 1);
    }
    case '^':  // rxvt: Ctrl with the keys of ESC [ n ~
      return pc_event(tilde_key(p.get(0, 0, 0)), modifier::kCtrl);
    case 'Z':  // Shift-Tab
      return pc_event(terminal_key::kTab, p.modifiers(1) | modifier::kShift);
    default:
      return key_unless_released(letter_key(*byte), p, 1);
  }
}

// Pre: "ESC O" has just been read. Some terminals put a modifier digit before the final.
std::optional<InputEvent> KeyDecoder::decode_ss3(ByteSource& source) {
  unsigned modifier_value = 0;
  auto byte = take_more(source);
  while (byte && is_digit(*byte)) {
    modifier_value = (modifier_value * 10 + (*byte - '0')) % 1000;
    byte = take_more(source);
  }
  if (!byte) return std::nullopt;
  if (!is_final_byte(*byte)) {
    put_back(*byte);
    return std::nullopt;
  }
  const char32_t key = keypad_key(*byte);
  if (key == 0) return std::nullopt;
  return pc_event(key, modifier_value == 0 ? 0 : modifier_value - 1);
}

// Inside a bracketed paste every character is typed text: line ends are Enter (CR LF only
// once), Tab is Tab, other control characters are dropped, Ctrl-C included, until
// "ESC [ 201 ~". A pause after an ESC means the end was lost: the ESC is then a key again.
std::optional<InputEvent> KeyDecoder::decode_pasted(ByteSource& source, std::uint8_t first) {
  const bool after_cr = std::exchange(paste_after_cr_, false);
  switch (first) {
    case 0x1B: {
      constexpr std::string_view kPasteEnd = "[201~";
      for (char expected : kPasteEnd) {
        const auto byte = take_more(source);
        if (!byte) {
          in_paste_ = false;
          return expected == kPasteEnd.front() ? pc_event(terminal_key::kEscape, 0) : std::nullopt;
        }
        if (*byte != static_cast<std::uint8_t>(expected)) {
          put_back(*byte);
          return std::nullopt;
        }
      }
      in_paste_ = false;
      return std::nullopt;
    }
    case '\r':
      paste_after_cr_ = true;
      return pc_event(terminal_key::kEnter, 0);
    case '\n':
      return after_cr ? std::nullopt : pc_event(terminal_key::kEnter, 0);
    case '\t':
      return pc_event(terminal_key::kTab, 0);
    default:
      break;
  }
  if (first < 0x20 || first == 0x7F) return std::nullopt;
  if (first >= 0x80) {
    const auto code_point = decode_utf8(source, first);
    if (!code_point) return std::nullopt;
    return pc_event(*code_point, 0);
  }
  return pc_event(first, 0);
}

// Pre: `lead` (0x80 or above) has just been read. Malformed, overlong and surrogate forms give
// nullopt; a byte that cannot continue the character is read again on its own.
std::optional<char32_t> KeyDecoder::decode_utf8(ByteSource& source, std::uint8_t lead) {
  int continuation_bytes = 0;
  char32_t code_point = 0, smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation_bytes = 1, code_point = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation_bytes = 2, code_point = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation_bytes = 3, code_point = lead & 0x07u, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < continuation_bytes; ++i) {
    const auto byte = take_more(source);
    if (!byte) return std::nullopt;
    if ((*byte & 0xC0) != 0x80) {
      put_back(*byte);
      return std::nullopt;
    }
    code_point = (code_point << 6) | (*byte & 0x3Fu);
  }
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return code_point;
}

}  // namespace platform
