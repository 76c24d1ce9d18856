/*
 * Drives a real TerminalMachine over a pseudo-terminal: the tests write key bytes on the
 * controller side, read back what the machine drew, and compare the terminal settings before and
 * after. The simpler tests run the machine in the test process and raise signals at themselves.
 * Where the signal would stop or end the process, the machine runs in a forked child, and the
 * parent keeps draining the terminal while it waits for the child's status. The tests need the
 * pseudo-terminal to outlive the machine, since giving the terminal back still writes to it.
 */
#include "platform/terminal_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal_modes.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal: the machine gets the terminal side, the test plays the terminal emulator
// on the other.
class PseudoTerminal {
 public:
  // O_NOCTTY on both opens keeps the pseudo-terminal from becoming the test's controlling
  // terminal. A failure on the controller side returns with terminal_ still -1, which is what ok()
  // tests.
  PseudoTerminal() {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0) return;
    terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
    resize(25, 80);
  }
  ~PseudoTerminal() {
    if (terminal_ >= 0) close(terminal_);
    hang_up();
  }
  bool ok() const { return terminal_ >= 0; }
  int terminal() const { return terminal_; }
  // The ASSERT leaves only this helper when a write falls short; the calling test is marked failed
  // but goes on.
  void type(std::string_view bytes) {
    ASSERT_EQ(write(controller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(controller_, TIOCSWINSZ, &size);
  }
  // Everything the machine wrote so far.
  std::string shown() {
    // Reading takes the bytes away, so each call returns only what came since the last one. The
    // loop ends after 20 ms of silence, or when poll reports a hang-up without data.
    std::string text;
    char buffer[65536];
    pollfd p{controller_, POLLIN, 0};
    while (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = read(controller_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }
  // Closing the controller side is what the terminal side sees as a hang-up. Resetting the
  // descriptor to -1 lets the destructor call this again without closing twice.
  void hang_up() {
    if (controller_ >= 0) close(controller_);
    controller_ = -1;
  }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

// Sixteen colours and not the Linux console, so the machine requests the full list of keyboard
// modes.
constexpr TerminalProfile kXterm{ColourMode::kAnsi16, false};

class TerminalMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  }
  TerminalOptions options() const { return {pty.terminal(), pty.terminal(), 50ms}; }
  // As a fixture member it is destroyed after the test body's locals, so a machine's destructor
  // still finds the terminal open.
  PseudoTerminal pty;
};

TEST_F(TerminalMachineTest, TakesTheTerminalAndGivesItBackInReverseOrder) {
  termios before{};
  tcgetattr(pty.terminal(), &before);
  {
    TerminalMachine machine{options(), kXterm};
    termios raw{};
    tcgetattr(pty.terminal(), &raw);
    // With ISIG off, Ctrl-C and Ctrl-Z arrive as the plain bytes 0x03 and 0x1A instead of signals;
    // the break and stop tests depend on that.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    const std::string start = pty.shown();
    EXPECT_TRUE(start.starts_with(terminal_modes_on(kXterm))) << start;
    // A terminal answers such a query through its input, where the reply would mix with the typed
    // keys.
    EXPECT_EQ(start.find("\x1b[6n"), std::string::npos) << "never a cursor-position query";
    machine.restore();
    EXPECT_EQ(pty.shown(), terminal_modes_off(kXterm));
    machine.restore();  // once only
    EXPECT_EQ(pty.shown(), "");
  }
  termios after{};
  tcgetattr(pty.terminal(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  // The list starts with bracketed paste because the two modes requested after it have an empty
  // undo.
  EXPECT_EQ(terminal_modes_off(kXterm),
            "\x1b[?2004l"
            "\x1b[<u"
            "\x1b[>4m"
            "\x1b[?1036l"
            "\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h"
            "\x1b[?1049l")
      << "the undo list mirrors the requests, last first";
  EXPECT_EQ(terminal_modes_on({ColourMode::kAnsi16, true}), "\x1b[?1049h")
      << "the Linux console gets no keyboard modes";
}

TEST_F(TerminalMachineTest, KeysArriveDecodedAndWaitsEndOnTime) {
  TerminalMachine machine{options(), kXterm};
  pty.type("a\x1b[A\x1b[19~");
  // Peeking leaves the key in the queue, so the wait after it must return the same 'a'.
  EXPECT_EQ(machine.peek_key(), 'a');
  EXPECT_EQ(machine.wait_key(1000ms), 'a');
  EXPECT_EQ(machine.wait_key(1000ms), 262);
  EXPECT_EQ(machine.wait_key(1000ms), 279);  // F8: Ctrl-Esc
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(machine.wait_key(60ms), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 60ms);
  pty.type("\x1b");
  EXPECT_EQ(machine.wait_key(1000ms), 256) << "a lone Esc after the escape timeout";
}

TEST_F(TerminalMachineTest, CtrlBreakIsNoticedAheadOfKeysTypedBefore) {
  TerminalMachine machine{options(), kXterm};
  pty.type("xy\x03");
  // Two keys are already waiting, yet the wait returns 0; they stay queued and come out in order
  // once the break is taken.
  EXPECT_EQ(machine.wait_key(1000ms), 0) << "the break ends the wait";
  EXPECT_TRUE(machine.break_pending());
  EXPECT_TRUE(machine.take_break());
  EXPECT_FALSE(machine.take_break());
  EXPECT_EQ(machine.wait_key(1000ms), 'x');
  EXPECT_EQ(machine.wait_key(1000ms), 'y');
  raise(SIGINT);
  EXPECT_TRUE(machine.take_break());
  // The kitty form of Ctrl-C: 99 is 'c', and 5 is 1 plus 4 for Ctrl. No wait_key runs in between,
  // so take_break has to read the input itself.
  pty.type("\x1b[99;5u");
  EXPECT_TRUE(machine.take_break());
}

TEST_F(TerminalMachineTest, TerminationSignalEndsTheNextWaitOnce) {
  TerminalMachine machine{options(), kXterm};
  raise(SIGTERM);
  try {
    machine.wait_key(1000ms);
    FAIL() << "no Terminated";
  } catch (const Terminated& t) {
    EXPECT_EQ(t.signal, SIGTERM);
  }
  EXPECT_EQ(machine.wait_key(1000ms), 256) << "the exit sequence's waits finish at once";
}

TEST_F(TerminalMachineTest, HangupEndsTheProgramInsteadOfSpinning) {
  TerminalMachine machine{options(), kXterm};
  pty.hang_up();
  // The long timeout makes a wait that ignores the hang-up show as a delay of seconds, not as a
  // quick pass.
  EXPECT_THROW(machine.wait_key(5000ms), Terminated);
  EXPECT_EQ(machine.wait_key(5000ms), 256);
  machine.restore();
}

TEST_F(TerminalMachineTest, TooSmallHoldsKeysAndRepaintsWhenLargeEnough) {
  TerminalMachine machine{options(), kXterm};
  machine.display().at(2, 1).character = 'Q';
  pty.resize(20, 60);
  // Raised by hand because this is not the process's controlling terminal, so the kernel sends it
  // no SIGWINCH for the resize.
  raise(SIGWINCH);
  pty.type("k");
  EXPECT_EQ(machine.wait_key(100ms), 0) << "keys are held";
  EXPECT_NE(pty.shown().find("freqlist needs"), std::string::npos);
  pty.resize(24, 80);
  raise(SIGWINCH);
  EXPECT_EQ(machine.wait_key(100ms), 'k');
  machine.present();
  const std::string frame = pty.shown();
  // At 24 rows display row 2 lands on terminal row 1. The full SGR with its leading 0 shows that
  // the pen was forgotten, as a complete repaint requires.
  EXPECT_NE(frame.find("\x1b[1;1H\x1b[0;37;40mQ"), std::string::npos)
      << "row 2 on the terminal's first row: " << frame;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Waits (about five seconds at most, then kills it: -1) for the child to change as waitpid's
// `options` ask, reading the terminal meanwhile so that the child never blocks on it.
int wait_reading(PseudoTerminal& terminal, pid_t child, int options, std::string& shown) {
  // An idle shown() takes 20 ms, so 250 tries come to about 5 s. The waitpid after the kill reaps
  // the child so that no zombie is left.
  int status = 0;
  for (int tries = 0; tries < 250; ++tries) {
    shown += terminal.shown();
    if (waitpid(child, &status, WNOHANG | options) == child) return status;
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// The program in a child process of its own group, stopped (by Ctrl-Z, or from outside where
// it cannot give the terminal back first) and continued, then ended with q. The terminal keeps
// a stack of keyboard modes: every request must be undone exactly once.
TEST_F(TerminalMachineTest, StoppedAndContinuedLeavesEveryModeUndone) {
  enum class Stop { kCtrlZ, kFromOutside };
  for (const Stop stop : {Stop::kCtrlZ, Stop::kFromOutside}) {
    SCOPED_TRACE(stop == Stop::kCtrlZ ? "Ctrl-Z" : "SIGSTOP from outside");
    PseudoTerminal terminal;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A group of its own keeps a stop signal sent to the whole group away from the test process.
      setpgid(0, 0);
      // An ignored SIGTSTP is inherited across fork and exec, and would keep the child from ever
      // stopping.
      signal(SIGTSTP, SIG_DFL);
      TerminalMachine machine{{terminal.terminal(), terminal.terminal(), 50ms}, kXterm};
      const KeyCode key = machine.wait_key(5000ms);  // Ctrl-Z is taken inside this wait
      machine.restore();
      // _exit skips the destructors and the test framework's own exit work, which belong to the
      // parent.
      _exit(key == 'q' ? 0 : 1);
    }
    // The end of a synchronized update shows that the child has taken the terminal and drawn, so
    // the stop cannot come too early.
    std::string shown;
    auto wait_for = [&](int options) { return wait_reading(terminal, child, options, shown); };
    while (shown.find("\x1b[?2026l") == std::string::npos) shown += terminal.shown();
    if (stop == Stop::kCtrlZ) {
      terminal.type("\x1a");
    } else {
      // SIGSTOP cannot be caught, so here the first set of modes can be undone only after the
      // child continues.
      kill(child, SIGSTOP);
    }
    // Without WUNTRACED waitpid reports only a child that has ended, and this wait would run out.
    const int stopped = wait_for(WUNTRACED);
    ASSERT_TRUE(stopped != -1 && WIFSTOPPED(stopped));
    kill(child, SIGCONT);
    for (int i = 0; i < 10; ++i) shown += terminal.shown();  // the child settles in its wait
    terminal.type("q");
    const int ended = wait_for(0);
    EXPECT_TRUE(ended != -1 && WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << ended;
    shown += terminal.shown();
    EXPECT_GE(occurrences(shown, "\x1b[>1u"), 2u) << "taken again on resume";
    EXPECT_EQ(occurrences(shown, "\x1b[>1u"), occurrences(shown, "\x1b[<u"));
    EXPECT_EQ(occurrences(shown, "\x1b[?1049h"), occurrences(shown, "\x1b[?1049l"));
    EXPECT_TRUE(shown.ends_with(terminal_modes_off(kXterm)));
  }
}

// A signal that ends the program without the exit sequence (a crash, or a signal whose
// default is to end the process) still gives the terminal back first.
TEST_F(TerminalMachineTest, FatalSignalsGiveTheTerminalBackFirst) {
  // (Not SIGSEGV: the sanitizers catch it themselves and exit instead.)
  for (const int fatal : {SIGABRT, SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(fatal));
    PseudoTerminal terminal;
    termios before{};
    tcgetattr(terminal.terminal(), &before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // SIGABRT and SIGQUIT dump core by default; a limit of zero keeps the test from leaving
      // files behind.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      TerminalMachine machine{{terminal.terminal(), terminal.terminal(), 50ms}, kXterm};
      raise(fatal);
      // Reached only if the signal did not end the process; the normal exit then fails the
      // WIFSIGNALED check.
      _exit(0);
    }
    std::string shown;
    const int status = wait_reading(terminal, child, 0, shown);
    shown += terminal.shown();
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == fatal) << status;
    EXPECT_TRUE(shown.ends_with(terminal_modes_off(kXterm)));
    termios after{};
    tcgetattr(terminal.terminal(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
  }
}

TEST_F(TerminalMachineTest, ClockTicksAtEighteenPointTwoASecond) {
  TerminalMachine machine{options(), kXterm};
  const std::uint32_t first = machine.ticks();
  // At 18.2 ticks a second 275 ms is 5.005 ticks; the check below asks for 4, which leaves one for
  // rounding.
  machine.wait_key(275ms);  // five ticks
  EXPECT_GE(machine.ticks() - first, 4u);
  const LocalTime t = machine.now();
  EXPECT_GE(t.year, 2024);
  EXPECT_LE(t.hundredths, 99);
}

}  // namespace
}  // namespace platform
