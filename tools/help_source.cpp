/*
 * Compiles help sources into framed pages of code page 437 cells, in two passes. compile_help
 * first reads every source into topic drafts, with parse_line turning markup into coloured cells
 * and links. Only then does it reject repeated names, have build_page lay out each draft and check
 * the link targets, so a link may point forward or into a later source. Colours and footer are
 * shared: a topic copies the colours in force where it starts, while the footer read last goes on
 * every page with room for it. A mistake throws HelpSourceError with its place, and no pages come
 * back.
 */
#include "tools/help_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/cp437.h"

namespace tools {
namespace {

using help::Link;
using help::Page;
using help::PageCell;
using help::TopicName;

// Indexes both kRoleNames and a Colours array, so the three must keep one order; kRoleCount stays
// last because it is their size.
enum Role { kText, kFrame, kTitle, kBold, kKey, kLink, kSelected, kRoleCount };
constexpr std::array<std::string_view, kRoleCount> kRoleNames{"text", "frame", "title",   "bold",
                                                              "key",  "link",  "selected"};
using Colours = std::array<std::uint8_t, kRoleCount>;
// In role order: light grey on black for text and frame, white on black for title, bold, key and
// link, black on light grey for the selected link.
constexpr Colours kDefaultColours{0x07, 0x07, 0x0F, 0x0F, 0x0F, 0x0F, 0x70};

// A name's position is its colour number in an attribute byte. The first eight are the dark ones,
// which alone may be backgrounds.
constexpr std::array<std::string_view, 16> kColourNames{
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgrey",    "darkgrey", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white"};

// Double-line frame in code page 437.
constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                       kHorizontal = 0xCD, kVertical = 0xBA;

constexpr std::size_t kTopicLength = 8;

// Being noreturn lets parse_colour end in a call to this without returning a value.
[[noreturn]] void fail(const std::string& where, const std::string& message) {
  throw HelpSourceError(where + ": " + message);
}

// The views point into `text`, so they last only as long as the caller's line; what a draft keeps
// has to be copied. A blank line gives no words.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
    // After the last word find_first_of gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Drops the first `skip` words and keeps the rest with its inner blanks, which joining words would
// lose: "topic KEYS  A  B" with 2 gives "A  B". With nothing left the result is empty.
std::string_view rest_after_words(std::string_view text, std::size_t skip) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < skip; ++i) {
    at = text.find_first_not_of(" \t", at);
    at = at == std::string_view::npos ? text.size()
                                      : std::min(text.find_first_of(" \t", at), text.size());
  }
  at = text.find_first_not_of(" \t", at);
  return at == std::string_view::npos ? std::string_view{} : text.substr(at);
}

// Takes the whole word or nothing: "0x1F" gives 31, while "12a", a bare "0x", an empty word or a
// value too large for int gives nullopt.
std::optional<int> number_of(std::string_view word) {
  int value = 0;
  const bool hex = word.starts_with("0x") || word.starts_with("0X");
  if (hex) word.remove_prefix(2);
  const auto [end, error] =
      std::from_chars(word.data(), word.data() + word.size(), value, hex ? 16 : 10);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<int> colour_index(std::string_view name) {
  const auto found = std::find(kColourNames.begin(), kColourNames.end(), name);
  if (found == kColourNames.end()) return std::nullopt;
  return static_cast<int>(found - kColourNames.begin());
}

// "yellow on blue" or an attribute byte such as 0x1E.
std::uint8_t parse_colour(const std::vector<std::string_view>& words, const std::string& where) {
  if (words.size() == 1) {
    const auto value = number_of(words[0]);
    // number_of lets a minus sign through, so both ends of the range are tested before the cast.
    if (!value || *value < 0 || *value > 0xFF)
      fail(where, "bad attribute " + std::string(words[0]));
    return static_cast<std::uint8_t>(*value);
  }
  if (words.size() == 3 && words[1] == "on") {
    const auto fore = colour_index(words[0]);
    const auto back = colour_index(words[2]);
    // A background above 7 would spill into bit 7, the blink bit. Yellow on blue is 14 | 1 << 4 =
    // 0x1E; blink can be had only through the attribute byte form.
    if (!fore || !back || *back > 7) fail(where, "colour must be <colour> on <dark colour>");
    return static_cast<std::uint8_t>(*fore | *back << 4);
  }
  fail(where, "colour must be <colour> on <dark colour> or an attribute byte");
}

// UTF-8 to code page 437, one byte per character.
std::vector<std::uint8_t> to_cp437(std::string_view text, const std::string& where) {
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    // A continuation byte cannot begin a character and has length 0. The second test stops a
    // character cut off by the end of the text before the loop below reads past it.
    if (length == 0 || at + length > text.size()) fail(where, "text is not UTF-8");
    // Keeps the lead byte's own bits of the code. For C3 A9 (é) the mask is 0x1F, leaving 3, and 3
    // << 6 | 0x29 is 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    const auto byte = platform::cp437::from_unicode(code);
    if (!byte) fail(where, "a character that code page 437 lacks");
    out.push_back(*byte);
    at += length;
  }
  return out;
}

// One text line with its markup resolved.
struct Line {
  std::vector<PageCell> cells;
  std::vector<Link> links;  // column relative to the line, from 1
};

// Converting first makes one byte one cell, so positions and widths can be counted in bytes.
// Backslash escapes work only outside {} and []; inside, characters are copied as they stand up to
// the first closing bracket.
Line parse_line(std::string_view source_text, const Colours& colours, const std::string& where) {
  const std::vector<std::uint8_t> text = to_cp437(source_text, where);
  Line line;
  bool bold = false;
  const auto put = [&](std::uint8_t character, std::uint8_t attribute) {
    line.cells.push_back({character, attribute, 0});
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::uint8_t c = text[at];
    if (c == '\\') {
      // Steps onto the escaped character and puts it without treating it as markup, whichever
      // character it is.
      if (++at == text.size()) fail(where, "a backslash ends the line");
      put(text[at], colours[bold ? kBold : kText]);
    } else if (c == '*') {
      bold = !bold;
    } else if (c == '{') {
      const auto end = std::find(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), '}');
      if (end == text.end()) fail(where, "{ without }");
      for (auto i = text.begin() + static_cast<std::ptrdiff_t>(at) + 1; i != end; ++i)
        put(*i, colours[kKey]);
      // Left on the closing brace, which the loop's own ++at then passes; links end the same way.
      at = static_cast<std::size_t>(end - text.begin());
    } else if (c == '[') {
      const auto begin = text.begin() + static_cast<std::ptrdiff_t>(at) + 1;
      const auto bar = std::find(begin, text.end(), '|');
      const auto end = std::find(begin, text.end(), ']');
      // Without a bar, `bar` is text.end() and so lies past the bracket; in "[A] x|y" the bar
      // found belongs to later text. Both count as malformed.
      if (end == text.end() || bar > end) fail(where, "a link is [TOPIC|text]");
      const std::string target(begin, bar);
      if (target.empty() || target.size() > kTopicLength)
        fail(where, "bad link topic '" + target + "'");
      Link link;
      link.placed = true;
      link.row = 0;  // set by the page
      // Taken before the link's own cells are put, so it is the column of its first character:
      // after the nine cells of "Keys and " a link starts at 10.
      link.column = static_cast<int>(line.cells.size()) + 1;
      link.width = static_cast<int>(end - bar - 1);
      if (link.width == 0) fail(where, "a link needs text");
      link.normal_attribute = colours[kLink];
      link.selected_attribute = colours[kSelected];
      const auto letter =
          std::find_if(bar + 1, end, [](std::uint8_t ch) { return std::isalnum(ch) != 0; });
      // The first letter or digit selects the link, so "(Keys)" gives K. Text with neither falls
      // back on its first character, which exists because an empty text was refused above.
      link.letter = letter == end ? bar[1] : *letter;
      link.target = help::topic_name(target);
      for (auto i = bar + 1; i != end; ++i) put(*i, colours[kLink]);
      line.links.push_back(link);
      at = static_cast<std::size_t>(end - text.begin());
    } else {
      put(c, colours[bold ? kBold : kText]);
    }
  }
  // Bold cannot run on into the next line, because each line is parsed on its own and starts with
  // it off.
  if (bold) fail(where, "* without its closing *");
  return line;
}

// A topic as read, before its page is laid out. compile_help fills it by position, so a field
// added here needs its value at the same place there.
struct TopicDraft {
  std::string where;  // of the topic line
  TopicName name;
  std::string title;
  // 0 when no width was asked for. It is a minimum: longer lines or a longer title still widen the
  // page.
  int width = 0;
  std::optional<std::pair<int, int>> position;
  std::optional<TopicName> next;
  // Text lines take the values in force when they are read; the frame, title and blank cells take
  // those left at the end of the topic.
  Colours colours;
  std::vector<Line> lines;
};

// Does no clipping: the callers work out beforehand, with text_width, that the text fits its row.
void write_text(Page& page, int row, int column, std::string_view text, std::uint8_t attribute,
                const std::string& where) {
  const auto bytes = to_cp437(text, where);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    page.at(row, column + static_cast<int>(i)) = {bytes[i], attribute, 0};
  }
}

// Counts the bytes that are not UTF-8 continuation bytes, which is the number of cells to_cp437
// makes of the text: "é" is two bytes but one column.
int text_width(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

Page build_page(const TopicDraft& draft, const std::string& footer) {
  // The 4 leaves room for the title's blanks and some frame line beside them: "Keys" asks for 8,
  // so the page is at least 12 wide and " Keys " takes columns 4 to 9.
  int inner = std::max(draft.width, text_width(draft.title) + 4);
  for (const Line& line : draft.lines) inner = std::max(inner, static_cast<int>(line.cells.size()));
  Page page;
  // A frame column and a blank column on each side: 18 inside gives 22.
  page.width = inner + 4;
  page.height = static_cast<int>(draft.lines.size()) + 2;
  if (page.width > platform::kColumns || page.height > platform::kRows) {
    fail(draft.where, "page of " + std::to_string(page.height) + " rows by " +
                          std::to_string(page.width) + " columns does not fit the screen");
  }
  if (draft.position) {
    page.fixed_position = true;
    page.top_row = draft.position->first;
    page.left_column = draft.position->second;
    // The last row is top_row + height - 1, so a page of 4 rows at row 24 would end at row 27.
    if (page.top_row < 1 || page.top_row + page.height - 1 > platform::kRows ||
        page.left_column < 1 || page.left_column + page.width - 1 > platform::kColumns) {
      fail(draft.where, "the page at that position runs off the screen");
    }
  }
  const std::uint8_t text = draft.colours[kText];
  const std::uint8_t frame = draft.colours[kFrame];
  // Blanks everywhere first, so lines shorter than the page need no padding. Frame, title, footer
  // and text then overwrite their own cells, title and footer after the frame they sit in.
  page.cells.assign(static_cast<std::size_t>(page.width * page.height), {' ', text, 0});
  for (int column = 2; column < page.width; ++column) {
    page.at(1, column) = page.at(page.height, column) = {kHorizontal, frame, 0};
  }
  for (int row = 2; row < page.height; ++row)
    page.at(row, 1) = page.at(row, page.width) = {kVertical, frame, 0};
  page.at(1, 1) = {kTopLeft, frame, 0};
  page.at(1, page.width) = {kTopRight, frame, 0};
  page.at(page.height, 1) = {kBottomLeft, frame, 0};
  page.at(page.height, page.width) = {kBottomRight, frame, 0};

  const std::string title = " " + draft.title + " ";
  write_text(page, 1, (page.width - text_width(title)) / 2 + 1, title, draft.colours[kTitle],
             draft.where);
  const std::string hint = " " + footer + " ";
  // A footer too wide for a page is left out there, not refused. The 4 keeps a corner and a line
  // cell on each side: on 22 columns a hint of 10 takes columns 11 to 20.
  if (!footer.empty() && text_width(hint) <= page.width - 4) {
    write_text(page, page.height, page.width - text_width(hint) - 1, hint, frame, draft.where);
  }

  for (std::size_t i = 0; i < draft.lines.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    const Line& line = draft.lines[i];
    for (std::size_t c = 0; c < line.cells.size(); ++c)
      page.at(row, static_cast<int>(c) + 3) = line.cells[c];
    // A copy, since the draft is const. Row and column move just as the cells above do: column 1
    // of a line is column 3 of the page, past the frame and the blank.
    for (Link link : line.links) {
      link.row = row;
      link.column += 2;
      page.links.push_back(link);
    }
  }
  if (draft.next) {
    // Tested here and not when 'next' is read, because text lines with links may still follow it.
    if (!page.links.empty()) fail(draft.where, "'next' is for pages without links");
    Link next;
    // The link has no text on the page to highlight, so both states look like plain text.
    next.normal_attribute = next.selected_attribute = text;
    next.letter = ' ';
    next.target = *draft.next;
    page.links.push_back(next);
  }
  return page;
}

TopicName topic_argument(std::string_view word, const std::string& where) {
  if (word.empty() || word.size() > kTopicLength) fail(where, "a topic name has 1 to 8 characters");
  return help::topic_name(word);
}

}  // namespace

std::vector<help::TopicPage> compile_help(const std::vector<HelpSource>& sources) {
  Colours colours = kDefaultColours;
  std::string footer;
  std::vector<TopicDraft> drafts;

  for (const HelpSource& source : sources) {
    std::istringstream in(source.text);
    std::string text;
    int number = 0;
    // Points into `drafts`, whose elements may move on push_back, so it is set again right after
    // each push. It starts empty for every source: text cannot continue a topic of the source
    // before.
    TopicDraft* topic = nullptr;
    while (std::getline(in, text)) {
      ++number;
      // getline leaves the \r of a CRLF line end, which would otherwise become part of the text or
      // of the last word.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      const std::string where = source.name + ":" + std::to_string(number);
      if (text.starts_with("|")) {
        if (!topic) fail(where, "a text line before any topic");
        if (text.size() > 1 && text[1] != ' ') fail(where, "a text line is '| ' and the text");
        // A bar alone is an empty line; min keeps the start of substr within its single character.
        topic->lines.push_back(
            parse_line(std::string_view(text).substr(std::min<std::size_t>(2, text.size())),
                       topic->colours, where));
        continue;
      }
      const auto words = words_of(text);
      // Text lines were dealt with above, so a # in them is ordinary text.
      if (words.empty() || words[0].starts_with("#")) continue;
      const std::string_view command = words[0];
      if (command == "colour") {
        if (words.size() < 3) fail(where, "colour <role> <colour>");
        const auto role = std::find(kRoleNames.begin(), kRoleNames.end(), words[1]);
        if (role == kRoleNames.end()) fail(where, "unknown colour role " + std::string(words[1]));
        // Inside a topic the colour changes that topic alone, from this line on; before the first
        // topic of a source it changes the shared set that later topics copy.
        const std::uint8_t value = parse_colour({words.begin() + 2, words.end()}, where);
        (topic ? topic->colours : colours)[static_cast<std::size_t>(role - kRoleNames.begin())] =
            value;
      } else if (command == "footer") {
        // Pages are laid out after all reading, so this also applies to topics above it. The word
        // alone clears the footer.
        footer = rest_after_words(text, 1);
      } else if (command == "topic") {
        if (words.size() < 2) fail(where, "topic <NAME> <title>");
        drafts.push_back({where,
                          topic_argument(words[1], where),
                          std::string(rest_after_words(text, 2)),
                          0,
                          std::nullopt,
                          std::nullopt,
                          colours,
                          {}});
        topic = &drafts.back();
      } else if (!topic) {
        fail(where, "'" + std::string(command) + "' before any topic");
      } else if (command == "width" && words.size() == 2 && number_of(words[1])) {
        topic->width = *number_of(words[1]);
      } else if (command == "at" && words.size() == 3 && number_of(words[1]) &&
                 number_of(words[2])) {
        topic->position = {*number_of(words[1]), *number_of(words[2])};
      } else if (command == "next" && words.size() == 2) {
        topic->next = topic_argument(words[1], where);
      } else {
        fail(where, "unknown line: " + text);
      }
    }
  }

  std::set<TopicName> names;
  for (const TopicDraft& draft : drafts) {
    // The place given is that of the second topic with the name.
    if (!names.insert(draft.name).second) {
      fail(draft.where, "topic " + std::string(help::trimmed(draft.name)) + " given twice");
    }
  }
  std::vector<help::TopicPage> pages;
  for (const TopicDraft& draft : drafts) {
    Page page = build_page(draft, footer);
    for (const Link& link : page.links) {
      // Covers the link made from 'next' as well. RETURN leaves help and needs no page of its own.
      if (link.target != help::kReturnTopic && !names.contains(link.target)) {
        fail(draft.where, "link to unknown topic " + std::string(help::trimmed(link.target)));
      }
    }
    pages.push_back({draft.name, std::move(page)});
  }
  return pages;
}

}  // namespace tools
