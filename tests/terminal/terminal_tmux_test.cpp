// The terminal machine in a real terminal: the probe program runs in tmux, and what tmux shows
// (characters and colours, read back with capture-pane -e) must be display memory; keys sent
// as raw bytes must arrive as the right key codes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "tests/terminal/probe_screen.h"
#include "tests/terminal/tmux_session.h"

namespace {

// One cell as tmux shows it: the glyph, ANSI colour numbers (-1 for the default) and blink.
struct ShownCell {
  std::string glyph;
  // -1 keeps the terminal's default colour apart from 0, which is ANSI black and a value the tests
  // do expect.
  int foreground = -1, background = -1;
  bool blink = false;
};

// Reads capture-pane -p -e output: text with SGR sequences, the pen carried from cell to cell.
std::vector<std::vector<ShownCell>> parse_capture(const std::string& capture) {
  // The list starts with one open row and each newline opens another, so output that ends in a
  // newline leaves an empty row at the end.
  std::vector<std::vector<ShownCell>> rows(1);
  // Not reset at a newline: a colour set on one row still holds on the next until a sequence
  // changes it.
  ShownCell pen;
  for (std::size_t i = 0; i < capture.size();) {
    const char c = capture[i];
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      const std::size_t end = capture.find('m', i);
      std::stringstream parameters(capture.substr(i + 2, end - i - 2));
      std::string p;
      // One sequence can hold several parameters, applied from left to right: 0;93;44 clears the
      // pen, then sets foreground 93 - 90 + 8 = 11 and background 44 - 40 = 4.
      while (std::getline(parameters, p, ';')) {
        const int n = p.empty() ? 0 : std::stoi(p);
        if (n == 0) pen = {};
        if (n >= 30 && n <= 37) pen.foreground = n - 30;
        if (n >= 90 && n <= 97) pen.foreground = n - 90 + 8;
        if (n == 39) pen.foreground = -1;
        if (n >= 40 && n <= 47) pen.background = n - 40;
        if (n == 49) pen.background = -1;
        if (n == 5) pen.blink = true;
        if (n == 25) pen.blink = false;
      }
      i = end + 1;
    } else {
      const auto lead = static_cast<unsigned char>(c);
      // The lead byte gives the glyph's length: 0xE2 begins a three-byte character, which becomes
      // one cell, so an index in the row stays a screen column.
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      ShownCell cell = pen;
      cell.glyph = capture.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  return rows;
}

// The probe in a tmux session of its own, writing the key codes it reads to a log file.
class Tmux : public tmux_test::TmuxSession {
 public:
  // Delegates so that one fresh name serves both the probe's command line and log_.
  Tmux(int columns, int rows) : Tmux(columns, rows, fresh_log()) {}
  // Runs before the base destructor kills the server, so the probe may still have the file open;
  // only its name goes away here.
  ~Tmux() { std::remove(log_.c_str()); }

  // Waits for at least this many lines, then returns all there are. When the time runs out it
  // returns the shorter list, so the caller must check the size.
  std::vector<std::string> logged(std::size_t at_least) const {
    std::vector<std::string> lines;
    tmux_test::eventually([&] {
      // Each poll reads the file from its start, so lines from the poll before must go or they
      // would count twice.
      lines.clear();
      std::ifstream log{log_};
      for (std::string line; std::getline(log, line);) lines.push_back(line);
      return lines.size() >= at_least;
    });
    return lines;
  }

 private:
  // The base is built first and copies `log` into the command; only then is it moved into log_.
  // The two variables are unset so that the environment of whoever runs the tests does not reach
  // the probe.
  Tmux(int columns, int rows, std::string log)
      : TmuxSession(columns, rows,
                    std::string("env -u COLORTERM -u NO_COLOR ") + TERMINAL_PROBE + " " + log),
        log_(std::move(log)) {}
  static std::string fresh_log() {
    static int count = 0;
    // The process id keeps test programs running side by side apart, the counter the sessions
    // within one.
    std::string log = testing::TempDir() + "freqlist-probe-" + std::to_string(getpid()) + "-" +
                      std::to_string(++count) + ".log";
    // The probe opens its log for appending, so lines left by an earlier process with the same id
    // would be taken for keys of this test.
    std::remove(log.c_str());
    return log;
  }
  std::string log_;
};

// Indexed by the low three bits of a display attribute, where blue is 1 and red 4; ANSI has them
// the other way round, as it does cyan with brown and so on.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The tests wait for this glyph as the sign that the probe's screen, and not the shell or the
// notice, is showing.
const std::string kBoxGlyph{platform::cp437::to_utf8(0xC9)};

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without tmux reports
    // skipped tests, not failures.
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalInTmux, CellsAndColoursShownAreDisplayMemory) {
  Tmux tmux{80, 25};
  ASSERT_TRUE(tmux.shows(kBoxGlyph)) << tmux.text();
  const auto shown = parse_capture(tmux.capture());
  platform::DisplayMemory expected;
  terminal_probe::paint(expected);
  // Only these rows are compared; the probe itself writes the echoed keys to another one.
  for (int r : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, terminal_probe::kBoxRow}) {
    const auto& row = shown[static_cast<std::size_t>(r - 1)];
    // Guards against a row that came back empty or cut short, which the loop below would pass
    // without comparing much. One missing cell at the right edge is allowed.
    ASSERT_GE(row.size(), r == terminal_probe::kBoxRow ? sizeof terminal_probe::kBoxCharacters
                                                       : std::size_t{79})
        << "row " << r;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const platform::Cell cell = expected.at(r, static_cast<int>(c) + 1);
      const int a = cell.attribute;
      // Bit 3 makes the foreground bright. Attribute 0x1E has 6 in its low bits, giving 3 + 8 =
      // 11, and 1 as background, giving 4. Bit 7 is blink and so is masked out of the background.
      const int foreground = kAnsiColour[a & 7] + ((a & 8) ? 8 : 0);
      const int background = kAnsiColour[(a >> 4) & 7];
      const ShownCell& s = row[c];
      ASSERT_EQ(s.glyph, platform::cp437::to_utf8(cell.character)) << r << "," << c + 1;
      ASSERT_EQ(s.foreground, foreground) << "attribute " << a << " at " << r << "," << c + 1;
      ASSERT_EQ(s.background, background) << "attribute " << a << " at " << r << "," << c + 1;
      ASSERT_EQ(s.blink, (a & 0x80) != 0) << "attribute " << a << " at " << r << "," << c + 1;
    }
  }
}

TEST_F(TerminalInTmux, RawKeyBytesArriveAsKeyCodes) {
  struct Case {
    std::string hex;  // bytes as the terminal sends them
    std::vector<std::string> logged;
  };
  // All cases run in one session, in order. For 41 42 03 the break is expected ahead of the two
  // keys sent before it; in the last case an 03 within a longer sequence gives no break.
  const Case cases[] = {
      {"61", {"97"}},
      {"0d", {"257"}},
      {"0a", {"257"}},
      {"7f", {"258"}},
      {"1b", {"256"}},
      {"1b 5b 41", {"262"}},
      {"1b 5b 35 3b 35 7e", {"284"}},  // Ctrl-PgUp
      {"1b 5b 36 3b 35 7e", {"288"}},
      {"1b 5b 31 3b 35 48", {"283"}},  // Ctrl-Home
      {"1b 5b 5a", {"276"}},           // Shift-Tab
      {"1b 4f 50", {"2049"}},          // F1
      {"1b 4f 52", {"2051"}},          // F3
      {"1b 5b 31 35 7e", {"284"}},     // F5: Ctrl-PgUp
      {"1b 5b 31 37 7e", {"288"}},     // F6: Ctrl-PgDn
      {"1b 5b 31 38 7e", {"260"}},     // F7: keypad star
      {"1b 5b 31 39 7e", {"279"}},     // F8: Ctrl-Esc
      {"1b 5b 32 30 7e", {"280"}},     // F9: Ctrl-Enter
      {"1b 5b 32 37 3b 35 75", {"279"}},
      {"1b 5b 31 33 3b 35 75", {"280"}},
      {"1b 5b 32 37 3b 32 75", {"273"}},
      {"1b 61", {"1089"}},  // Alt-A
      {"1c", {"604"}},      // Ctrl-backslash
      {"c3 a9", {"130"}},   // é
      {"41 42 03", {"break", "65", "66"}},
      {"1b 5b 32 30 30 7e 78 0d 79 03 1b 5b 32 30 31 7e", {"120", "257", "121"}},
  };
  Tmux tmux{80, 25};
  ASSERT_TRUE(tmux.shows(kBoxGlyph)) << tmux.text();
  std::size_t total = 0;
  for (const Case& c : cases) {
    tmux.send(c.hex);
    // Waiting here also keeps the cases apart: the lone 1b must be logged before the next bytes go
    // out, or they could be read together as one sequence.
    const auto lines = tmux.logged(total + c.logged.size());
    ASSERT_GE(lines.size(), total + c.logged.size()) << "bytes " << c.hex;
    // Takes everything past the earlier lines, so a surplus code fails the comparison too. The
    // assertion above keeps the start within the list.
    const std::vector<std::string> got(lines.begin() + static_cast<long>(total), lines.end());
    EXPECT_EQ(got, c.logged) << "bytes " << c.hex;
    total = lines.size();
  }
}

TEST_F(TerminalInTmux, TwentyFourRowsShowRowsTwoToTwentyFive) {
  Tmux tmux{80, 24};
  ASSERT_TRUE(tmux.shows(kBoxGlyph)) << tmux.text();
  const auto shown = parse_capture(tmux.capture());
  platform::DisplayMemory expected;
  terminal_probe::paint(expected);
  for (int r = 2; r <= terminal_probe::kBoxRow; ++r) {
    // Display row 1 is the one left out, so display row 2 is the first captured row, index 0.
    const auto& row = shown[static_cast<std::size_t>(r - 2)];
    for (std::size_t c = 0; c < row.size(); ++c) {
      ASSERT_EQ(row[c].glyph,
                platform::cp437::to_utf8(expected.at(r, static_cast<int>(c) + 1).character))
          << "display row " << r << " column " << c + 1;
    }
  }
}

TEST_F(TerminalInTmux, TooSmallShowsTheNoticeAndRepaintsWhenLargeEnough) {
  Tmux tmux{60, 20};
  ASSERT_TRUE(tmux.shows("freqlist needs a terminal of at least 80 columns")) << tmux.text();
  // Sent while the notice is up, so the last check shows that a key typed then is neither lost nor
  // doubled.
  tmux.send("61");
  // The session is detached, with no client whose window could be resized, so tmux is told the new
  // size.
  tmux.tmux("resize-window -x 80 -y 25");
  ASSERT_TRUE(tmux.shows(kBoxGlyph)) << tmux.text();
  EXPECT_EQ(tmux.logged(1), std::vector<std::string>{"97"}) << "the held key arrives";
}

}  // namespace
