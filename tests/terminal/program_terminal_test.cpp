// The built freqlist program in a real terminal: tmux running an interactive shell, in which
// the program is started as a user starts it, in a fresh directory holding one frequency.
// Help with its links and history, suspend and resume, a window too small, and every way out
// (a signal, a second Ctrl-C) are checked by what the pane shows and by the terminal's modes
// after the program: the normal screen back, the cursor shown, the keypad in its normal mode
// and the line settings as the shell had them.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

#include "app/records.h"
#include "files/file.h"
#include "platform/headless_machine.h"
#include "platform/machine.h"
#include "runtime/error_state.h"
#include "tests/terminal/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using tmux_test::eventually;
using tmux_test::shell_quoted;

// Key bytes as a terminal in its default mode sends them.
namespace key {
const char* const kF1 = "1b 4f 50";
const char* const kTab = "09";
const char* const kEnter = "0d";
const char* const kPgUp = "1b 5b 35 7e";
const char* const kEsc = "1b";
const char* const kCtrlC = "03";
const char* const kCtrlZ = "1a";
}  // namespace key

const std::string kPrompt = "freqlist-test$";  // and a blank, which the pane trims
const std::string kTooSmall = "freqlist needs a terminal of at least 80 columns and 24 rows";
const std::string kListed = "146.5200  SHERIFF";

fs::path program() {
  const char* build = std::getenv("FREQLIST_BUILD_DIR");
  return fs::path(build != nullptr ? build : ".") / "app" / "freqlist";
}

// A new directory under the temporary one, its name with a blank in it.
fs::path fresh_directory() {
  std::string name = (fs::temp_directory_path() / "freqlist run XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) return {};
  return name;
}

// FREQS.DAT in `directory` with one frequency, written the way the program writes it.
void write_one_frequency(const fs::path& directory) {
  const fs::path saved = fs::current_path();
  fs::current_path(directory);
  platform::HeadlessMachine machine;
  platform::install_machine(&machine);
  files::create(app::FREQS);
  EXPECT_EQ(runtime::error_code(), 0) << runtime::error_text();
  files::clear(app::FREQS);
  app::FRE.FREQUENCY.set(146.52);
  app::FRE.AGENCY.assign("SHERIFF");
  files::add(app::FREQS);
  EXPECT_EQ(runtime::error_code(), 0) << runtime::error_text();
  files::close(app::FREQS);
  platform::install_machine(nullptr);
  fs::current_path(saved);
}

// The process named `name` whose parent is `parent`, or 0.
pid_t child_named(pid_t parent, const std::string& name) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, command, state;
    pid_t parent_pid = 0;
    if (stat >> pid >> command >> state >> parent_pid && parent_pid == parent &&
        command == "(" + name + ")") {
      return static_cast<pid_t>(std::stoi(pid));
    }
  }
  return 0;
}

class ProgramInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    directory_ = fresh_directory();
    ASSERT_FALSE(directory_.empty());
    write_one_frequency(directory_);
  }
  void TearDown() override {
    terminal_.reset();
    if (!directory_.empty()) fs::remove_all(directory_);
  }

  // Starts a shell in an 80-column window `rows` high, runs the program in it (noting the
  // line settings first and the exit status after) and passes the title page.
  void start(int rows = 25) {
    terminal_.emplace(80, rows,
                      "env -u COLORTERM -u NO_COLOR HISTFILE= PS1=" + shell_quoted(kPrompt + " ") +
                          " bash --norc --noprofile -i",
                      directory_.string());
    ASSERT_TRUE(terminal().shows(kPrompt)) << terminal().text();
    terminal().type("stty -g >modes.saved; " + shell_quoted(program().string()) +
                    "; echo \"freqlist ended: $?\"");
    terminal().send(key::kEnter);
    ASSERT_TRUE(terminal().shows("Press Any Key to Continue")) << terminal().text();
    terminal().type(" ");
    ASSERT_TRUE(terminal().shows(kListed)) << terminal().text();
  }

  const tmux_test::TmuxSession& terminal() const { return *terminal_; }

  // What the pane shows, colours and the cursor included (where it is only when it shows),
  // with the clock's time of day blanked out (it moves on by itself).
  std::string look() const {
    static const std::regex time_of_day{"[0-9]{1,2}:[0-9]{2}:[0-9]{2}[ap]m"};
    return std::regex_replace(terminal().capture(), time_of_day, "hh:mm:ss") +
           terminal().pane("#{?cursor_flag,cursor at #{cursor_x} #{cursor_y},cursor hidden}");
  }
  // Waits until the pane looks as `wanted` again.
  testing::AssertionResult looks_as(const std::string& wanted) const {
    if (eventually([&] { return look() == wanted; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen now:\n"
                                       << look() << "\ninstead of:\n"
                                       << wanted;
  }

  // The normal screen, the cursor shown and the keypad in its normal mode.
  std::string terminal_modes() const {
    return terminal().pane(
        "alternate #{alternate_on} cursor #{cursor_flag} keypad #{keypad_flag} "
        "#{keypad_cursor_flag}");
  }
  static constexpr const char* kUserModes = "alternate 0 cursor 1 keypad 0 0";

  // The program has ended with `code`, and the terminal is as the shell had it.
  void expect_ended_with(int code) const {
    ASSERT_TRUE(terminal().shows("freqlist ended: " + std::to_string(code))) << terminal().text();
    EXPECT_EQ(terminal_modes(), kUserModes);
    terminal().type("stty -g | cmp -s - modes.saved && echo \"line settings\" \"restored\"");
    terminal().send(key::kEnter);
    EXPECT_TRUE(terminal().shows("line settings restored")) << terminal().text();
  }

  // The pane's line `index`, counted from 0.
  std::string pane_line(int index) const {
    std::istringstream text(terminal().text());
    std::string line;
    for (int i = 0; i <= index && std::getline(text, line); ++i) {
    }
    return line;
  }

  pid_t program_pid() const {
    return child_named(static_cast<pid_t>(std::stoi(terminal().pane("#{pane_pid}"))), "freqlist");
  }

  fs::path directory_;
  std::optional<tmux_test::TmuxSession> terminal_;
};

// The pane's rows, as (row of the program's screen on the first line of the pane).
struct WindowHeight {
  int rows;
  int first_screen_row;
};

void PrintTo(const WindowHeight& height, std::ostream* out) {
  *out << height.rows << " rows";
}

class HelpInTerminal : public ProgramInTerminal,
                       public ::testing::WithParamInterface<WindowHeight> {};

TEST_P(HelpInTerminal, F1FollowsALinkGoesBackAndLeavesTheScreenAsItWas) {
  ASSERT_NO_FATAL_FAILURE(start(GetParam().rows));
  // Row 2 of the screen, the date and time, is the second line of the pane, or the first.
  EXPECT_NE(pane_line(2 - GetParam().first_screen_row).find("Today's Date"), std::string::npos)
      << terminal().text();
  const std::string before = look();

  terminal().send(key::kF1);
  ASSERT_TRUE(terminal().shows("The Frequency List")) << terminal().text();
  terminal().send(key::kTab);  // from "Locate" to "The form"
  terminal().send(key::kEnter);
  ASSERT_TRUE(terminal().shows("Update Frequency Listing")) << terminal().text();
  EXPECT_TRUE(terminal().hides("The Frequency List")) << terminal().text();
  terminal().send(key::kPgUp);
  ASSERT_TRUE(terminal().shows("The Frequency List")) << terminal().text();
  EXPECT_TRUE(terminal().hides("Update Frequency Listing")) << terminal().text();
  terminal().send(key::kEsc);
  EXPECT_TRUE(looks_as(before));
}

auto window_height_name(const testing::TestParamInfo<WindowHeight>& test) {
  return std::to_string(test.param.rows) + "Rows";
}
INSTANTIATE_TEST_SUITE_P(Heights, HelpInTerminal,
                         ::testing::Values(WindowHeight{25, 1}, WindowHeight{24, 2}),
                         window_height_name);

struct Suspension {
  const char* name;
  bool in_help;    // the help window open
  bool by_signal;  // SIGTSTP from outside, not the Ctrl-Z byte
};

void PrintTo(const Suspension& suspension, std::ostream* out) {
  *out << suspension.name;
}

class SuspendInTerminal : public ProgramInTerminal,
                          public ::testing::WithParamInterface<Suspension> {};

TEST_P(SuspendInTerminal, TheTerminalIsGivenBackAndFgRepaints) {
  ASSERT_NO_FATAL_FAILURE(start());
  if (GetParam().in_help) {
    terminal().send(key::kF1);
    ASSERT_TRUE(terminal().shows("The Frequency List")) << terminal().text();
  }
  const std::string before = look();
  if (GetParam().by_signal) {
    ASSERT_EQ(kill(program_pid(), SIGTSTP), 0);
  } else {
    terminal().send(key::kCtrlZ);
  }
  EXPECT_TRUE(eventually([&] { return terminal_modes() == kUserModes; })) << terminal_modes();
  EXPECT_TRUE(terminal().shows("Stopped")) << terminal().text();
  EXPECT_TRUE(terminal().hides("Today's Date")) << terminal().text();

  terminal().type("fg; echo \"freqlist ended: $?\"");
  terminal().send(key::kEnter);
  EXPECT_TRUE(looks_as(before));
  if (GetParam().in_help) {
    terminal().send(key::kEsc);
    ASSERT_TRUE(terminal().hides("The Frequency List")) << terminal().text();
  }
  terminal().send(key::kEsc);
  expect_ended_with(0);
}

auto suspension_name(const testing::TestParamInfo<Suspension>& test) {
  return std::string(test.param.name);
}
INSTANTIATE_TEST_SUITE_P(Suspend, SuspendInTerminal,
                         ::testing::Values(Suspension{"CtrlZOnTheList", false, false},
                                           Suspension{"SigtstpOnTheList", false, true},
                                           Suspension{"CtrlZInHelp", true, false}),
                         suspension_name);

TEST_F(ProgramInTerminal, TooSmallAWindowShowsTheNoticeAndFullSizeRepaints) {
  struct Size {
    int columns, rows;
  };
  ASSERT_NO_FATAL_FAILURE(start());
  const std::string before = look();
  for (const Size size : {Size{79, 25}, Size{80, 23}, Size{60, 10}}) {
    terminal().tmux("resize-window -x " + std::to_string(size.columns) + " -y " +
                    std::to_string(size.rows));
    EXPECT_TRUE(terminal().shows(kTooSmall.substr(0, static_cast<std::size_t>(size.columns))))
        << size.columns << "x" << size.rows << "\n"
        << terminal().text();
    terminal().tmux("resize-window -x 80 -y 25");
    EXPECT_TRUE(looks_as(before)) << "after " << size.columns << "x" << size.rows;
  }
}

struct Ending {
  const char* name;
  int signal_number;
  bool in_help;  // sent while the help window is open
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class EndingInTerminal : public ProgramInTerminal, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingInTerminal, ASignalEndsTheProgramWithTheTerminalRestored) {
  ASSERT_NO_FATAL_FAILURE(start());
  if (GetParam().in_help) {
    terminal().send(key::kF1);
    ASSERT_TRUE(terminal().shows("The Frequency List")) << terminal().text();
  }
  const pid_t pid = program_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, GetParam().signal_number), 0);
  expect_ended_with(0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingInTerminal,
                         ::testing::Values(Ending{"Term", SIGTERM, false},
                                           Ending{"TermInHelp", SIGTERM, true},
                                           Ending{"Hangup", SIGHUP, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ProgramInTerminal, ASecondCtrlCEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(start());
  terminal().send(key::kCtrlC);
  ASSERT_TRUE(terminal().shows("Program Stop")) << terminal().text();
  terminal().send(key::kCtrlC);
  expect_ended_with(0);
}

}  // namespace
