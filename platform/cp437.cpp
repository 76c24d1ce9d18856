/*
 * Converts between code page 437 bytes and Unicode with tables built at compile time, so no call
 * allocates or depends on start-up order. kUnicode is the single source: kUtf8 and kReverse are
 * derived from it, and a changed glyph reaches both. Going forward is a plain index by the byte.
 * Going back is a binary search, which relies on kReverse being sorted and free of duplicate code
 * points.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform::cp437 {
namespace {

// The glyph of every byte, in byte order.
constexpr std::array<char32_t, 256> kUnicode = {
    // 0x00: blank, then the PC's symbols
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 0x20: ASCII
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 0x80: accented letters and currency
    U'Ç',
    U'ü',
    U'é',
    U'â',
    U'ä',
    U'à',
    U'å',
    U'ç',
    U'ê',
    U'ë',
    U'è',
    U'ï',
    U'î',
    U'ì',
    U'Ä',
    U'Å',
    U'É',
    U'æ',
    U'Æ',
    U'ô',
    U'ö',
    U'ò',
    U'û',
    U'ù',
    U'ÿ',
    U'Ö',
    U'Ü',
    U'¢',
    U'£',
    U'¥',
    U'₧',
    U'ƒ',
    U'á',
    U'í',
    U'ó',
    U'ú',
    U'ñ',
    U'Ñ',
    U'ª',
    U'º',
    U'¿',
    U'⌐',
    U'¬',
    U'½',
    U'¼',
    U'¡',
    U'«',
    U'»',
    // 0xB0: shades and box drawing
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0: Greek and mathematics; 0xFF is the no-break space
    U'α',
    U'ß',
    U'Γ',
    U'π',
    U'Σ',
    U'σ',
    U'µ',
    U'τ',
    U'Φ',
    U'Θ',
    U'Ω',
    U'δ',
    U'∞',
    U'φ',
    U'ε',
    U'∩',
    U'≡',
    U'±',
    U'≥',
    U'≤',
    U'⌠',
    U'⌡',
    U'÷',
    U'≈',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'ⁿ',
    U'²',
    U'■',
    U'\u00A0',
};

// Fixed-size storage lets the encoded text live in a constexpr table; size tells how many of the
// bytes count.
struct Utf8 {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
};

// Handles code points up to U+FFFF, which covers the table. The lead byte carries the top bits and
// each following byte six more: U+00E9 becomes 0xC3 0xA9 and U+2554 becomes 0xE2 0x95 0x94.
constexpr Utf8 encode(char32_t c) {
  Utf8 u;
  auto put = [&u](unsigned value) { u.bytes[u.size++] = static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return u;
}

constexpr std::array<Utf8, 256> kUtf8 = [] {
  std::array<Utf8, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = encode(kUnicode[i]);
  return table;
}();

// The reverse map of every byte but 0x00 (whose blank belongs to 0x20), sorted by code point.
using Reverse = std::pair<char32_t, std::uint8_t>;
constexpr std::array<Reverse, 255> kReverse = [] {
  std::array<Reverse, 255> table{};
  // Byte i goes to slot i - 1 because 0x00 is left out; including it would enter U+0020 twice and
  // fail the check below.
  for (std::size_t i = 1; i < 256; ++i) table[i - 1] = {kUnicode[i], static_cast<std::uint8_t>(i)};
  // Pairs compare by code point first, which is the order the binary search in from_unicode needs.
  std::sort(table.begin(), table.end());
  return table;
}();
// Comparing neighbours is enough, because sorting puts equal code points side by side.
static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](auto& a, auto& b) { return a.first == b.first; }) ==
                  kReverse.end(),
              "every glyph stands for one byte");

}  // namespace

char32_t to_unicode(std::uint8_t character) {
  return kUnicode[character];
}

std::string_view to_utf8(std::uint8_t character) {
  // This has to be a reference: the returned view points at the bytes, which are in the static
  // table and outlive the call, while a local copy would not. Byte 0x00 gives a one-byte space,
  // not an empty view.
  const Utf8& u = kUtf8[character];
  return {u.bytes.data(), u.size};
}

std::optional<std::uint8_t> from_unicode(char32_t code_point) {
  // Byte 0 sorts before every stored byte, so the search lands on the entry for code_point itself
  // if there is one. U+00E9 finds 0x82.
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), Reverse{code_point, 0});
  // The end test comes first, since a code point above the last entry leaves nothing to read. For
  // U+20AC the search stops at the next larger entry, U+2190, so the result is nullopt.
  if (it == kReverse.end() || it->first != code_point) return std::nullopt;
  return it->second;
}

}  // namespace platform::cp437
