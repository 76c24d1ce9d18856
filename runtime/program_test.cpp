/*
 * Runs whole programs with tiny main procedures, each ending in its own way, and checks what
 * remains afterwards. The headless tests look at the exit code, error code, recorded screens and
 * files written. The terminal tests run the same kind of procedure in a child process on a
 * pseudo-terminal, where only the exit status is checked.
 */
#include "runtime/program.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "files/open_file_list.h"
#include "runtime/dump_file.h"
#include "runtime/fatal_report.h"
#include "runtime/report.h"
#include "runtime/scratch_directory_for_tests.h"
#include "runtime/services_test_machine.h"
#include "runtime/version.h"
#include "screen/key_reader.h"

namespace runtime {
namespace {

using services_test::RecordingMachine;

// Binary mode keeps CR LF pairs as written. A missing file reads as an empty string.
std::string file_contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void does_nothing() {}
void fails_to_open() {
  fatal_error("ERROR IN OPEN", 36);
}
// Only an exception thrown while reading a key gets out of this loop.
void reads_keys_forever() {
  for (;;) screen::read_key();
}

// A report left open when the program ends.
void leaves_a_report_open() {
  // Static, so that the report is still open when the exit sequence runs. A local report would be
  // closed by its own destructor on return, and the test would prove nothing about that sequence.
  static Report report{10, {}, {}, std::string_view("OUT.TXT")};
  static PrintStructure detail{report, PrintRole::kDetail, "detail\r\n", 1};
  static PrintStructure footer{report, PrintRole::kFooter, "footer\r\n", 1};
  print(detail);
}

class ProgramTest : public ::testing::Test {
 protected:
  ScratchDirectory directory_;
  RecordingMachine machine_;
};

TEST_F(ProgramTest, NormalEndStores69) {
  // Set to a shape other than the hidden one of the run, so that the last check shows it was saved
  // and restored.
  machine_.display().cursor_shape = platform::cursor_shape::kInsert;
  const RunResult result = run_headless(machine_, {}, does_nothing);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.error_code, 69);
  EXPECT_EQ(machine_.display().cursor_row, 25);
  EXPECT_EQ(machine_.display().cursor_column, 1);
  EXPECT_EQ(machine_.display().cursor_shape, platform::cursor_shape::kInsert);
}

TEST_F(ProgramTest, FatalErrorShowsTheHaltWindowAgainAndExits255) {
  const RunResult result = run_headless(machine_, {}, fails_to_open);
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(result.error_code, 72);
  ASSERT_EQ(machine_.screens().size(), 1u);  // the exit sequence's wait for a key
  const platform::DisplayMemory& shown = machine_.screens().back();
  // The last argument is the number of characters to read: 12 for "Program Halt".
  EXPECT_EQ(RecordingMachine::text_of(shown, 9, 36, 12), "Program Halt");
  EXPECT_EQ(RecordingMachine::text_of(shown, 14, 12, 13), "ERROR IN OPEN");
  EXPECT_EQ(RecordingMachine::text_of(shown, 15, 12, 31), "ERROR CODE:36 INVALID DATA FILE");
  const std::string dump = file_contents(std::string(kDumpFileName));
  EXPECT_NE(dump.find("\r\nERROR IN OPEN\r\nERROR CODE:36 INVALID DATA FILE\r\nDOS ERROR :0 \r\n"
                      "COMPUTER  :"),
            std::string::npos)
      << dump;
}

TEST_F(ProgramTest, ExitSequenceClosesReportsWithoutTheirLastFooter) {
  const RunResult result = run_headless(machine_, {}, leaves_a_report_open);
  EXPECT_EQ(result.exit_code, 0);
  // A last footer would have added a carriage return, 10 - 1 = 9 line feeds to fill the body, and
  // the footer's own line.
  EXPECT_EQ(file_contents("OUT.TXT"), "detail\r\n");
  EXPECT_TRUE(files::open_file_list_empty());
}

TEST_F(ProgramTest, StartUpFailuresAndInformationOptions) {
  // Start-up refuses these before the main procedure is called.
  const std::vector<std::string> nineteen(19, "x");
  const RunResult too_many = run_headless(machine_, nineteen, does_nothing);
  EXPECT_EQ(too_many.exit_code, 255);
  EXPECT_EQ(too_many.output, "\r\nToo many arguments on the command line!\r\n");
  const RunResult version = run_headless(machine_, {"--version"}, does_nothing);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, std::string(kVersionText) + "\n");
}

// The real program on a pseudo-terminal: what the user's terminal and the shell see.
class RealTerminalTest : public ::testing::Test {
 protected:
  // Runs `main_procedure` under run_program in a child on a new pseudo-terminal, types each
  // input after a pause (or sends a signal for a negative number), and returns how the child
  // ended.
  static int run(void (*main_procedure)(), const std::vector<std::string>& inputs, int signal = 0) {
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    // The child leaves through _exit, so it never returns into the test runner it was forked from.
    if (child == 0) {
      char name[] = "freqlist";
      char* argv[] = {name, nullptr};
      ::_exit(run_program(1, argv, main_procedure));
    }
    for (const std::string& input : inputs) {
      // The pause gives the program time to start, or to act on the previous input, before more is
      // typed.
      drain(master, std::chrono::milliseconds(300));
      if (::write(master, input.data(), input.size()) < 0) break;
    }
    drain(master, std::chrono::milliseconds(300));
    if (signal != 0) ::kill(child, signal);
    int status = 0;
    // Waits at most about five seconds, 100 rounds of 50 ms, and keeps reading so that the child
    // can finish its output.
    for (int i = 0; i < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
      drain(master, std::chrono::milliseconds(50));
    }
    // Zero means the child is still running. If the loop has already collected it, this call fails
    // with -1 and leaves `status` as it was.
    if (::waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    ::close(master);
    // -1 marks a child killed by a signal and cannot be mistaken for an exit code, which lies
    // between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Reads what the program shows for a while, so that it never blocks on output.
  static void drain(int master, std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < until) {
      pollfd fd{master, POLLIN, 0};
      // The 20 ms limit lets the loop check its deadline while the program is silent. A read that
      // gives nothing means the child's side has closed.
      if (::poll(&fd, 1, 20) > 0 && ::read(master, buffer, sizeof buffer) <= 0) return;
    }
  }

  ScratchDirectory directory_;
};

TEST_F(RealTerminalTest, ExitCodes) {
  EXPECT_EQ(run(does_nothing, {}), 0);
  // The key answers the wait in the halt window.
  EXPECT_EQ(run(fails_to_open, {"x"}), 255);
  EXPECT_EQ(run(reads_keys_forever, {"\x03", "\x1b"}), 0);  // Ctrl-Break, then Esc: quit
  EXPECT_EQ(run(reads_keys_forever, {"\x03", "\x03"}), 0);  // two Ctrl-Breaks
}

TEST_F(RealTerminalTest, SigtermAndSighupEndThroughTheExitSequence) {
  // A signal left to its default action would kill the child and give -1, so 0 shows that the
  // program handled it.
  EXPECT_EQ(run(reads_keys_forever, {}, SIGTERM), 0);
  EXPECT_EQ(run(reads_keys_forever, {}, SIGHUP), 0);
  // The signal ends the wait for a key, but the exit code of the fatal error stands.
  EXPECT_EQ(run(fails_to_open, {}, SIGTERM), 255);  // waiting in the halt window
}

}  // namespace
}  // namespace runtime
