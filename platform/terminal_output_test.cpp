/*
 * Checks the rendering by feeding its frames to a small terminal emulator and comparing the
 * resulting screen with display memory; where the exact bytes matter, the frame itself is
 * compared. The ScreenReader keeps its state between frames, as a terminal does, so a test can
 * feed an incremental frame and still expect the whole screen to be right. The later tests cover
 * the colour sequences and the choice of a profile from the environment, without a screen.
 */
#include "platform/terminal_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

// Just enough of a terminal to read frames back: cursor moves, clearing, SGR (kept as text
// per cell), the cursor's visibility and style, and UTF-8 text.
class ScreenReader {
 public:
  // Cells start as a blank with no SGR, so a cell no frame has written reads as a space with empty
  // colours.
  ScreenReader(int rows, int columns)
      : columns_(columns), glyphs_(rows * columns, " "), sgr_(rows * columns) {}

  void feed(std::string_view frame) {
    for (std::size_t i = 0; i < frame.size();) {
      if (frame[i] == '\x1b') {
        // Skips ESC and '[' and runs to the final byte, in the range 0x40 to 0x7E. For ESC[12;40H
        // the parameters are "12;40" and the final byte is H.
        std::size_t end = i + 2;
        while (end < frame.size() && !(frame[end] >= 0x40 && frame[end] <= 0x7E)) ++end;
        sequence(frame.substr(i + 2, end - i - 2), frame[end]);
        i = end + 1;
        continue;
      }
      std::size_t length = 1;
      const auto lead = static_cast<unsigned char>(frame[i]);
      // The lead byte gives the UTF-8 length: 0xE0 and up means three bytes, 0xC0 and up two.
      // Four-byte characters are not handled; the CP437 glyphs do not need them.
      if (lead >= 0xE0)
        length = 3;
      else if (lead >= 0xC0)
        length = 2;
      put(std::string(frame.substr(i, length)));
      i += length;
    }
  }

  std::string glyph(int row, int column) const { return glyphs_[index(row, column)]; }
  std::string sgr(int row, int column) const { return sgr_[index(row, column)]; }
  std::string line(int row) const {
    std::string text;
    for (int c = 1; c <= columns_; ++c) text += glyph(row, c);
    return text;
  }
  int cursor_row = 1, cursor_column = 1;
  bool cursor_visible = true;
  int cursor_style = 0;

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + column - 1);
  }
  // Sequences that match no branch, such as the synchronized-update pair, are dropped. Clearing
  // leaves the cursor position and the pen as they were.
  void sequence(std::string_view parameters, char final_byte) {
    if (final_byte == 'H') {
      const auto semicolon = parameters.find(';');
      cursor_row = std::stoi(std::string(parameters.substr(0, semicolon)));
      cursor_column = std::stoi(std::string(parameters.substr(semicolon + 1)));
    } else if (final_byte == 'J') {
      std::fill(glyphs_.begin(), glyphs_.end(), " ");
      std::fill(sgr_.begin(), sgr_.end(), "");
    } else if (final_byte == 'm') {
      // A list that starts with 0 is a reset and replaces the pen; others are appended. A cell's
      // text is therefore the history of changes since the last reset, not the smallest
      // equivalent.
      pen_ = parameters.starts_with("0") ? std::string(parameters)
                                         : pen_ + ";" + std::string(parameters);
    } else if (parameters == "?25" && (final_byte == 'h' || final_byte == 'l')) {
      cursor_visible = final_byte == 'h';
    } else if (final_byte == 'q') {
      // The parameters still hold the space before the q, as in "3 "; stoi stops at it.
      cursor_style = std::stoi(std::string(parameters));
    }
  }
  void put(std::string glyph) {
    // The reader does not wrap: after column 80 the cursor stands at 81, and a glyph written
    // without a new move fails here. This holds the renderer to its rule of not relying on the
    // position after the last column.
    ASSERT_LE(cursor_column, columns_) << "written past the last column";
    glyphs_[index(cursor_row, cursor_column)] = std::move(glyph);
    sgr_[index(cursor_row, cursor_column)] = pen_;
    ++cursor_column;
  }
  int columns_;
  std::vector<std::string> glyphs_, sgr_;
  std::string pen_;
};

DisplayMemory busy_screen() {
  DisplayMemory d;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      // Neighbouring cells differ in both character and attribute, so a shifted or skipped cell
      // shows. The modulo 128 keeps the blink bit clear.
      d.at(r, c) = {static_cast<std::uint8_t>((r * 7 + c) % 256),
                    static_cast<std::uint8_t>((r + c) % 128)};
    }
  }
  return d;
}

// Display row r is looked up on terminal row r - first_row + 1, so first_row 2 checks the 24-row
// view. Only glyphs are compared, not colours.
void expect_shows(const ScreenReader& screen, const DisplayMemory& d, int first_row) {
  for (int r = first_row; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const Cell cell = d.at(r, c);
      ASSERT_EQ(screen.glyph(r - first_row + 1, c), cp437::to_utf8(cell.character))
          << "row " << r << " column " << c;
    }
  }
}

TEST(TerminalOutput, FirstFramePaintsAllThenOnlyWhatChanged) {
  TerminalOutput output{{}};
  ScreenReader screen{25, 80};
  DisplayMemory d = busy_screen();
  std::string frame;
  output.render(d, {25, 80}, frame);
  ASSERT_TRUE(frame.starts_with("\x1b[?2026h") && frame.ends_with("\x1b[?2026l"));
  screen.feed(frame);
  expect_shows(screen, d, 1);

  frame.clear();
  output.render(d, {25, 80}, frame);
  EXPECT_EQ(frame, "") << "nothing changed, nothing written";

  // By busy_screen's formula column 40 has attribute 12 + 40 = 52, 0x34, red on cyan: 31 and 46.
  // Column 41 has 0x35, where only the foreground changes, to 35. The pen comes from the last
  // cell, 25 + 80 = 105, 0x69, which shares neither colour with 0x34.
  d.at(12, 40).character = 0xC9;  // ╔
  d.at(12, 41).character = 0xCD;  // ═, right beside it
  frame.clear();
  output.render(d, {25, 80}, frame);
  // One move, the colours that differ from the pen the last frame left, two glyphs, the cursor
  // back to where display memory has it.
  EXPECT_EQ(frame, "\x1b[?2026h\x1b[12;40H\x1b[31;46m╔\x1b[35m═\x1b[1;1H\x1b[?2026l");
  screen.feed(frame);
  expect_shows(screen, d, 1);
}

TEST(TerminalOutput, AttributeChangesWriteOnlyTheirColours) {
  TerminalOutput output{{}};
  DisplayMemory d;
  d.at(1, 1) = {'A', 0x1E};  // yellow on blue
  d.at(1, 2) = {'B', 0x1F};  // white on blue: only the foreground changes
  d.at(1, 3) = {'C', 0x9F};  // and now blinking
  ScreenReader screen{25, 80};
  std::string frame;
  output.render(d, {25, 80}, frame);
  screen.feed(frame);
  EXPECT_EQ(screen.sgr(1, 1), "0;93;44");
  EXPECT_EQ(screen.sgr(1, 2), "0;93;44;97");
  EXPECT_EQ(screen.sgr(1, 3), "0;93;44;97;5");
  // The fourth cell has the default attribute 0x07, so foreground, background and blink all change
  // back: 37, 40 and 25.
  EXPECT_EQ(screen.sgr(1, 4), "0;93;44;97;5;37;40;25");
}

TEST(TerminalOutput, TwentyFourRowsShowRowsTwoToTwentyFive) {
  TerminalOutput output{{}};
  ScreenReader screen{24, 80};
  DisplayMemory d = busy_screen();
  // Display row 25 is the last terminal row, 24, in this view.
  d.cursor_row = 25, d.cursor_column = 7;
  std::string frame;
  output.render(d, {24, 80}, frame);
  screen.feed(frame);
  expect_shows(screen, d, 2);
  EXPECT_EQ(screen.cursor_row, 24);
  EXPECT_EQ(screen.cursor_column, 7);
  EXPECT_TRUE(screen.cursor_visible);

  d.cursor_row = 1;  // on the row that is not shown
  frame.clear();
  output.render(d, {24, 80}, frame);
  screen.feed(frame);
  EXPECT_FALSE(screen.cursor_visible);
}

TEST(TerminalOutput, TooSmallShowsTheNoticeUntilLargeEnough) {
  TerminalOutput output{{}};
  DisplayMemory d = busy_screen();
  // One column short, one row short despite ample width, and narrow enough to cut the notice.
  for (TerminalSize small : {TerminalSize{25, 79}, TerminalSize{23, 132}, TerminalSize{10, 30}}) {
    ScreenReader screen{small.rows, small.columns};
    std::string frame;
    output.render(d, small, frame);
    screen.feed(frame);
    // The notice is 60 characters long: 79 columns leave 19 blanks, 132 leave 72, and 30 show only
    // its first half.
    EXPECT_EQ(screen.line(1), std::string(kTooSmallNotice.substr(0, small.columns)) +
                                  std::string(std::max<int>(0, small.columns - 60), ' '));
    EXPECT_FALSE(screen.cursor_visible);
    frame.clear();
    output.render(d, small, frame);
    EXPECT_EQ(frame, "");
    // The view stays too small from one size to the next, so without this the next render would
    // take the notice as already shown and write nothing.
    output.invalidate();  // as after a resize
  }
  ScreenReader screen{30, 100};
  std::string frame;
  output.render(d, {30, 100}, frame);
  screen.feed(frame);
  expect_shows(screen, d, 1);
  // The terminal is larger than the screen; the area outside 25x80 keeps the blanks from the
  // clear.
  EXPECT_EQ(screen.glyph(26, 1), " ");
  EXPECT_EQ(screen.glyph(1, 81), " ");
}

TEST(TerminalOutput, SwitchedOffDisplayIsBlackAndComesBack) {
  TerminalOutput output{{}};
  ScreenReader screen{25, 80};
  DisplayMemory d = busy_screen();
  const DisplayMemory before = d;
  std::string frame;
  output.render(d, {25, 80}, frame);
  d.display_on = false;
  // Appended to the first frame without clearing it, so the reader plays both and is left with the
  // dark screen.
  output.render(d, {25, 80}, frame);
  screen.feed(frame);
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(screen.line(r), std::string(80, ' '));
  // The SGR text is a history, so its tail is what counts: it must end in black on black. Nothing
  // follows the 40 because busy_screen sets no blink bit that would need switching off.
  EXPECT_EQ(screen.sgr(5, 5).substr(screen.sgr(5, 5).rfind("30;40")), "30;40");
  EXPECT_FALSE(screen.cursor_visible);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) ASSERT_EQ(d.at(r, c), before.at(r, c));
  }
  d.display_on = true;
  frame.clear();
  output.render(d, {25, 80}, frame);
  screen.feed(frame);
  expect_shows(screen, d, 1);
  EXPECT_TRUE(screen.cursor_visible);
}

TEST(TerminalOutput, CursorShapesBecomeTerminalStyles) {
  struct Case {
    std::uint16_t shape;
    int style;
  };
  // The last three are not among the known shapes and go by coverage: the full 8 lines, 2 of 14
  // lines, and a start line after the end line.
  const Case cases[] = {
      {cursor_shape::kNormal, 3},
      {0x0B0D, 3},  // underline
      {cursor_shape::kInsert, 1},
      {0x050D, 1},  // block
      {cursor_shape::kNumericOverwrite, 5},
      {0x020B, 5},  // bar
      {0x0007, 1},
      {0x0C0D, 3},
      {0x0700, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(cursor_style(c.shape), c.style) << std::hex << c.shape;

  TerminalOutput output{{}};
  ScreenReader screen{25, 80};
  DisplayMemory d;
  std::string frame;
  d.cursor_shape = cursor_shape::kInsert;
  output.render(d, {25, 80}, frame);
  screen.feed(frame);
  EXPECT_EQ(screen.cursor_style, 1);
  d.cursor_shape = cursor_shape::kHidden;
  // The frame still holds the insert-shape frame; replaying it is harmless, as the last visibility
  // sequence decides.
  output.render(d, {25, 80}, frame);
  screen.feed(frame);
  EXPECT_FALSE(screen.cursor_visible);

  TerminalOutput console{{ColourMode::kAnsi16, true}};
  frame.clear();
  console.render(d, {25, 80}, frame);
  EXPECT_EQ(frame.find(" q"), std::string::npos) << "the Linux console has no DECSCUSR";
  EXPECT_EQ(frame.find("2026"), std::string::npos);
}

// A resume gives the terminal its own cursor back (shown, in the user's shape): the frame
// after it must set the program's cursor again, though display memory did not change.
TEST(TerminalOutput, FrameAfterInvalidateSetsTheCursorAgain) {
  struct Case {
    std::uint16_t shape;
    bool visible;
    int style;  // 0: none sent
  };
  const Case cases[] = {
      {cursor_shape::kHidden, false, 0},
      {cursor_shape::kInsert, true, 1},
  };
  for (const Case& c : cases) {
    TerminalOutput output{{}};
    DisplayMemory d;
    d.cursor_shape = c.shape;
    std::string frame;
    // This frame is thrown away. It only makes the output remember a cursor state, which
    // invalidate must then make it forget.
    output.render(d, {25, 80}, frame);
    output.invalidate();
    ScreenReader screen{25, 80};
    // Visible and in style 0, so the hidden case passes only if the hide sequence is sent again.
    // Its style stays 0 because none is sent for a hidden cursor.
    screen.feed("\x1b[0 q\x1b[?25h");  // what giving the terminal back leaves
    frame.clear();
    output.render(d, {25, 80}, frame);
    screen.feed(frame);
    EXPECT_EQ(screen.cursor_visible, c.visible) << std::hex << c.shape;
    EXPECT_EQ(screen.cursor_style, c.style) << std::hex << c.shape;
  }
}

TEST(TerminalColours, PcColoursInEachMode) {
  struct Case {
    ColourMode mode;
    std::uint8_t attribute;
    std::string_view sgr;  // from an unknown pen
  };
  // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blink. 0xCF is thus
  // bright white (97) on red (41), blinking (5). PC and ANSI numbers swap red and blue.
  const Case cases[] = {
      {ColourMode::kAnsi16, 0x07, "\x1b[0;37;40m"},
      {ColourMode::kAnsi16, 0x01, "\x1b[0;34;40m"},  // PC blue is ANSI 4
      {ColourMode::kAnsi16, 0x04, "\x1b[0;31;40m"},  // PC red is ANSI 1
      {ColourMode::kAnsi16, 0x06, "\x1b[0;33;40m"},  // brown is dark yellow
      {ColourMode::kAnsi16, 0x03, "\x1b[0;36;40m"},
      {ColourMode::kAnsi16, 0x0E, "\x1b[0;93;40m"},  // bright through the bright colours
      {ColourMode::kAnsi16, 0x08, "\x1b[0;90;40m"},
      {ColourMode::kAnsi16, 0x60, "\x1b[0;30;43m"},
      {ColourMode::kAnsi16, 0xCF, "\x1b[0;97;41;5m"},  // blink bit
      {ColourMode::kTrueColour, 0x4F, "\x1b[0;38;2;255;255;255;48;2;170;0;0m"},
      {ColourMode::kTrueColour, 0x16, "\x1b[0;38;2;170;85;0;48;2;0;0;170m"},
      {ColourMode::kMonochrome, 0x07, "\x1b[0m"},
      {ColourMode::kMonochrome, 0x0F, "\x1b[0;1m"},
      {ColourMode::kMonochrome, 0x70, "\x1b[0;7m"},
      {ColourMode::kMonochrome, 0x01, "\x1b[0;4m"},
      {ColourMode::kMonochrome, 0x87, "\x1b[0;5m"},
      {ColourMode::kMonochrome, 0xF0, "\x1b[0;7;5m"},
  };
  for (const Case& c : cases) {
    std::string out;
    // With no known pen the sequence begins with 0, so whatever the terminal had set before cannot
    // show through.
    TerminalColours{c.mode}.append_change(out, std::nullopt, c.attribute);
    EXPECT_EQ(out, c.sgr) << "attribute " << std::hex << int{c.attribute};
  }
  const TerminalColours mono{ColourMode::kMonochrome};
  // Black on black has no monochrome rendering, so the text must be replaced by blanks; in a
  // colour mode the colours hide it by themselves.
  EXPECT_TRUE(mono.hides_text(0x00));
  EXPECT_FALSE(mono.hides_text(0x70));
  EXPECT_FALSE(TerminalColours{ColourMode::kAnsi16}.hides_text(0x00));
}

TEST(TerminalColours, ChangesNameOnlyWhatDiffers) {
  const TerminalColours ansi{ColourMode::kAnsi16};
  const TerminalColours mono{ColourMode::kMonochrome};
  struct Case {
    const TerminalColours& colours;
    std::uint8_t from, to;
    std::string_view sgr;
  };
  // Leaving an attribute needs its own off code: 27 ends reverse, 25 ends blink, and 22 ends bold
  // before 4 starts the underline.
  const Case cases[] = {
      {ansi, 0x07, 0x07, ""},         {ansi, 0x07, 0x0F, "\x1b[97m"},
      {ansi, 0x07, 0x17, "\x1b[44m"}, {ansi, 0x87, 0x07, "\x1b[25m"},
      {mono, 0x70, 0x07, "\x1b[27m"}, {mono, 0x0F, 0x01, "\x1b[22;4m"},
  };
  for (const Case& c : cases) {
    std::string out;
    c.colours.append_change(out, c.from, c.to);
    EXPECT_EQ(out, c.sgr) << std::hex << int{c.from} << " to " << int{c.to};
  }
}

TEST(TerminalProfile, EnvironmentDecidesColours) {
  struct Case {
    std::string_view term, colorterm, no_color;
    ColourMode colours;
    bool linux_console;
  };
  // A set no_color wins even over truecolor. An empty TERM, dumb, vt100 and a -mono name give
  // monochrome, and only "linux" counts as the console.
  const Case cases[] = {
      {"xterm-256color", "", "", ColourMode::kAnsi16, false},
      {"xterm-256color", "truecolor", "", ColourMode::kTrueColour, false},
      {"tmux-256color", "24bit", "", ColourMode::kTrueColour, false},
      {"xterm-256color", "truecolor", "1", ColourMode::kMonochrome, false},
      {"vt100", "", "", ColourMode::kMonochrome, false},
      {"xterm-mono", "", "", ColourMode::kMonochrome, false},
      {"dumb", "", "", ColourMode::kMonochrome, false},
      {"", "", "", ColourMode::kMonochrome, false},
      {"vte-256color", "", "", ColourMode::kAnsi16, false},
      {"linux", "", "", ColourMode::kAnsi16, true},
  };
  for (const Case& c : cases) {
    const TerminalProfile p = detect_terminal_profile(c.term, c.colorterm, c.no_color);
    EXPECT_EQ(p.colours, c.colours) << c.term << " " << c.colorterm << " " << c.no_color;
    EXPECT_EQ(p.linux_console, c.linux_console) << c.term;
  }
}

}  // namespace
}  // namespace platform
