#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Input as it arrives: the bytes of one chunk come together; between chunks the terminal
// pauses longer than any escape timeout.
class ChunkedBytes final : public ByteSource {
 public:
  explicit ChunkedBytes(std::initializer_list<std::string_view> chunks)
      : chunks_(chunks.begin(), chunks.end()) {}
  std::optional<std::uint8_t> next_byte(std::chrono::milliseconds) override {
    if (chunk_ < chunks_.size() && offset_ == chunks_[chunk_].size()) {
      ++chunk_, offset_ = 0;
      return std::nullopt;  // the pause between chunks
    }
    if (chunk_ == chunks_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(chunks_[chunk_][offset_++]);
  }
  bool done() const { return chunk_ == chunks_.size(); }

 private:
  std::vector<std::string> chunks_;
  std::size_t chunk_ = 0, offset_ = 0;
};

constexpr InputEvent kBreak{InputEvent::Kind::kBreak, 0};
constexpr InputEvent kSuspend{InputEvent::Kind::kSuspend, 0};
constexpr InputEvent key(int code) {
  return {InputEvent::Kind::kKey, static_cast<KeyCode>(code)};
}

std::vector<InputEvent> decode_all(KeyDecoder& decoder, ChunkedBytes& input) {
  std::vector<InputEvent> events;
  while (!input.done()) {
    while (auto event = decoder.next(input)) events.push_back(*event);
  }
  return events;
}

std::string printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "ESC";
    } else if (c < 0x20 || c >= 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (!out.empty()) out += ' ';
    out += e.kind == InputEvent::Kind::kBreak     ? "break"
           : e.kind == InputEvent::Kind::kSuspend ? "suspend"
                                                  : std::to_string(e.code);
  }
  return "[" + out + "]";
}

struct Case {
  std::string_view bytes;  // arrive together
  std::vector<InputEvent> expected;
};

void expect_table(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    KeyDecoder decoder;
    ChunkedBytes input{c.bytes};
    EXPECT_EQ(describe(decode_all(decoder, input)), describe(c.expected))
        << "input: " << printable(c.bytes);
  }
}

// What terminals send in their default modes (tmux, xterm, the Linux console).
TEST(KeyDecoder, DefaultModeKeys) {
  expect_table({
      {"a", {key('a')}},           {"Z", {key('Z')}},
      {"\r", {key(257)}},          {"\n", {key(257)}},  // keypad Enter in tmux
      {"\x7f", {key(258)}},        {"\x08", {key(258)}},
      {"\t", {key(259)}},          {"\x1b[Z", {key(276)}},
      {"\x1b[A", {key(262)}},      {"\x1b[B", {key(269)}},
      {"\x1b[C", {key(266)}},      {"\x1b[D", {key(265)}},
      {"\x1b[1~", {key(261)}},     {"\x1b[4~", {key(268)}},
      {"\x1b[H", {key(261)}},      {"\x1b[F", {key(268)}},
      {"\x1bOH", {key(261)}},      {"\x1bOF", {key(268)}},
      {"\x1bOA", {key(262)}},      {"\x1b[2~", {key(271)}},
      {"\x1b[3~", {key(272)}},     {"\x1b[5~", {key(263)}},
      {"\x1b[6~", {key(270)}},     {"\x1b[5;5~", {key(284)}},  // Ctrl-PgUp
      {"\x1b[6;5~", {key(288)}},   {"\x1b[1;5H", {key(283)}},
      {"\x1b[1;5F", {key(287)}},   {"\x1b[1;5D", {key(285)}},
      {"\x1b[1;5C", {key(286)}},   {"\x1b[1;2A", {key(262)}},  // Shift with an arrow: the arrow
      {"\x1b[1;5A", {}},                                       // Ctrl-Up has no code
      {"\x1bOP", {key(2049)}},     {"\x1bOQ", {key(2050)}},
      {"\x1bOR", {key(2051)}},     {"\x1bOS", {key(2052)}},
      {"\x1b[11~", {key(2049)}},   {"\x1b[13~", {key(2051)}},  // kitty's F3
      {"\x1b[21~", {key(2058)}},   {"\x1b[23~", {key(2059)}},
      {"\x1b[24~", {key(2060)}},   {"\x1b[1;2P", {key(3585)}},  // Shift-F1
      {"\x1b[1;2R", {key(3587)}},                               // Shift-F3, never a cursor report
      {"\x1b[1;5S", {key(2564)}},                               // Ctrl-F4
      {"\x1b[1;3P", {key(3073)}},                               // Alt-F1
      {"\x1b[24;2~", {key(3596)}}, {"\x1bO2Q", {key(3586)}},    // old xterm: Shift-F2
      {"\x1b[[A", {key(2049)}},                                 // Linux console F1..F5
      {"\x1b[[C", {key(2051)}},    {"\x1b[[E", {key(284)}},     // F5 is Ctrl-PgUp
      {"\x1b[5^", {key(284)}},                                  // rxvt's Ctrl-PgUp
      {"\x1b[6^", {key(288)}},
  });
}

TEST(KeyDecoder, AlternativesOnUnusedFunctionKeys) {
  expect_table({
      {"\x1b[15~", {key(284)}},     // F5: Ctrl-PgUp
      {"\x1b[17~", {key(288)}},     // F6: Ctrl-PgDn
      {"\x1b[18~", {key(260)}},     // F7: keypad star
      {"\x1b[19~", {key(279)}},     // F8: Ctrl-Esc
      {"\x1b[20~", {key(280)}},     // F9: Ctrl-Enter
      {"\x1b[19;2~", {key(3592)}},  // Shift-F8 stays itself
      {"\x1b[20;5~", {key(2569)}},
  });
}

TEST(KeyDecoder, ControlBytes) {
  expect_table({
      {"\x01", {key(577)}},  // Ctrl-A
      {"\x11", {key(593)}},  // Ctrl-Q (no flow control in raw mode)
      {"\x1c", {key(604)}},  // Ctrl-backslash, an editor key
      {"\x1d", {key(605)}},
      {"\x1e", {key(566)}},
      {"\x1f", {key(557)}},
      {std::string_view{"\0", 1}, {key(290)}},  // Ctrl-Space
      {"\x03", {kBreak}},
      {"\x1a", {kSuspend}},
      {"ab\x03", {key('a'), key('b'), kBreak}},
  });
}

// tmux with extended keys, xterm with modifyOtherKeys 2, kitty with its protocol.
TEST(KeyDecoder, ExtendedKeyboardProtocols) {
  expect_table({
      {"\x1b[27u", {key(256)}},  // kitty's plain Esc
      {"\x1b[27;5u", {key(279)}},
      {"\x1b[27;5;27~", {key(279)}},
      {"\x1b[13;5u", {key(280)}},
      {"\x1b[27;5;13~", {key(280)}},
      {"\x1b[127;5u", {key(281)}},
      {"\x1b[27;2u", {key(273)}},
      {"\x1b[27;2;27~", {key(273)}},
      {"\x1b[13;2u", {key(274)}},
      {"\x1b[32;2u", {key(289)}},
      {"\x1b[32;5u", {key(290)}},
      {"\x1b[127;2u", {key(275)}},
      {"\x1b[9;2u", {key(276)}},
      {"\x1b[27;2;9~", {key(276)}},
      {"\x1b[57414u", {key(257)}},  // keypad Enter
      {"\x1b[57414;5u", {key(280)}},
      {"\x1b[57411u", {key(260)}},  // keypad star
      {"\x1b[57412;2u", {key(277)}},
      {"\x1b[57413u", {key(267)}},
      {"\x1b[57400u", {key('1')}},
      {"\x1b[57417u", {key(265)}},  // keypad Left
      {"\x1b[57427u", {}},          // keypad 5 without Num Lock
      {"\x1b[97;3u", {key(1089)}},  // Alt-A
      {"\x1b[49;3u", {key(1073)}},  // Alt-1
      {"\x1b[48;3u", {key(1072)}},
      {"\x1b[45;3u", {key(1069)}},
      {"\x1b[61;3u", {key(1085)}},
      {"\x1b[91;3u", {}},  // Alt with a bracket has no code
      {"\x1b[97;5u", {key(577)}},
      {"\x1b[97;6u", {key(577)}},  // Ctrl-Shift-A
      {"\x1b[50;5u", {key(562)}},
      {"\x1b[92;5u", {key(604)}},
      {"\x1b[99;5u", {kBreak}},
      {"\x1b[27;5;99~", {kBreak}},
      {"\x1b[57362;5u", {kBreak}},  // Ctrl-Pause
      {"\x1b[122;5u", {kSuspend}},
      {"\x1b[57361;5u", {key(282)}},  // Ctrl-PrtSc
      {"\x1b[97;65u", {key('a')}},    // Caps Lock bit masked
      {"\x1b[97;129u", {key('a')}},   // Num Lock bit masked
      {"\x1b[97;9u", {}},             // Super has no PC counterpart
      {"\x1b[97;1:3u", {}},           // key release
      {"\x1b[97;1:2u", {key('a')}},   // repeat
      {"\x1b[5;5:3~", {}},
      {"\x1b[1;5:1A", {}},
      {"\x1b[1;1:3A", {}},
      {"\x1b[1;1:1A", {key(262)}},
      {"\x1b[97:65;2u", {key('A')}},  // alternate keys ignored, Shift applied
  });
}

TEST(KeyDecoder, EscapeAndAlt) {
  expect_table({
      {"\x1b", {key(256)}},
      {"\x1b\x1b", {key(256), key(256)}},
      {"\x1b"
       "a",
       {key(1089)}},
      {"\x1b"
       "A",
       {key(1089)}},
      {"\x1b"
       "7",
       {key(1079)}},
      {"\x1b"
       "=",
       {key(1085)}},
      {"\x1b"
       ";",
       {key(256), key(';')}},  // no Alt code: Esc, then the key
      {"\x1b\r", {key(256), key(257)}},
      {"\x1b\x03", {key(256), kBreak}},
      {"\x1b[", {key(256), key('[')}},
      {"\x1bO", {key(1103)}},  // Alt-O, not a cut-off sequence
      {"\x1b"
       "\xc3\xa9",
       {key(256), key(0x82)}},
  });
}

TEST(KeyDecoder, Utf8ToCodePage437) {
  expect_table({
      {"\xc3\xa9", {key(0x82)}},  // é
      {"\xc3\x87\xc3\xbc", {key(0x80), key(0x81)}},
      {"\xe2\x95\x94", {key(0xC9)}},      // ╔
      {"\xe2\x98\xba", {key(0x01)}},      // ☺
      {"\xc2\xa0", {key(0xFF)}},          // no-break space
      {"\xe2\x82\xac", {}},               // € is not in code page 437
      {"\xf0\x9f\x98\x80x", {key('x')}},  // nor are emoji
      {"\xc3", {}},                       // cut off
      {"\xc3"
       "a",
       {key('a')}},          // broken: the next byte counts again
      {"\xc0\xa9", {}},      // overlong
      {"\xed\xa0\x80", {}},  // surrogate
      {"\xff\xfe"
       "b",
       {key('b')}},
      {"\x80", {}},
  });
}

TEST(KeyDecoder, MalformedSequencesAreDroppedNotMisread) {
  expect_table({
      {"\x1b[?1;2c", {}},    // a terminal's answer we never asked for
      {"\x1b[<0;3;4M", {}},  // a mouse report
      {"\x1b[1;2", {}},      // cut off
      {"\x1b[99x", {}},      // unknown final
      {"\x1b[1;5\ra", {key(257), key('a')}},
      {"\x1b[123456789012345678901234567890123456789A", {}},
      {"\x1b[4294967297~", {}},
      {"\x1b[201~x", {key('x')}},  // a stray paste end
      {"\x1bOz", {}},
  });
}

TEST(KeyDecoder, BracketedPasteIsTypedText) {
  expect_table({
      {"\x1b[200~ab\x1b[201~", {key('a'), key('b')}},
      {"\x1b[200~1\r\n2\n3\x1b[201~", {key('1'), key(257), key('2'), key(257), key('3')}},
      {"\x1b[200~\t\x03\x1a\x7fq\x1b[201~\x03", {key(259), key('q'), kBreak}},
      {"\x1b[200~\x1b[A\xc3\xa9\x1b[201~", {key('A'), key(0x82)}},  // no keys inside a paste
      {"\x1b[200~a\x1b[201~\x1b[A", {key('a'), key(262)}},
  });
}

TEST(KeyDecoder, PausesDecideBetweenEscAndASequence) {
  struct Timed {
    std::initializer_list<std::string_view> chunks;
    std::vector<InputEvent> expected;
  };
  const Timed cases[] = {
      {{"\x1b", "[A"}, {key(256), key('['), key('A')}},
      {{"\x1b[", "A"}, {key(256), key('['), key('A')}},
      {{"\x1b[1;", "5A"}, {key('5'), key('A')}},  // the cut-off start is dropped
      {{"\x1b[200~ab", "\x1b", "x"}, {key('a'), key('b'), key(256), key('x')}},
      {{"\x1b[200~a", "\x1b[20", "1~"}, {key('a'), key('1'), key('~')}},
  };
  for (const Timed& c : cases) {
    KeyDecoder decoder;
    ChunkedBytes input{c.chunks};
    std::string shown;
    for (std::string_view chunk : c.chunks) shown += printable(chunk) + " | ";
    EXPECT_EQ(describe(decode_all(decoder, input)), describe(c.expected)) << "input: " << shown;
  }
}

}  // namespace
}  // namespace platform
