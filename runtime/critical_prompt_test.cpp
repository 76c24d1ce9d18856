/*
 * Drives the critical-error prompt with scripted keys and checks its answer, its beeps and the
 * screen recorded while it waited. Keys are queued before the call, because the prompt keeps
 * reading until one names a choice that applies. The later tests reach the same prompt from below:
 * a real file write fails with an injected full disk inside run_headless, which shows what Retry
 * and Abort do to the file and to the run's result.
 */
#include "runtime/critical_prompt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos_file.h"
#include "runtime/program.h"
#include "runtime/program_end.h"
#include "runtime/services_test_machine.h"

namespace runtime {
namespace {

using platform::CriticalAnswer;
using platform::CriticalError;
using services_test::RecordingMachine;
using services_test::ServicesTest;

// The name is padded to 8 characters as a device name; the prompt knows the printer by its first
// three letters.
const CriticalError kPrinterNotReady{.error = 2, .disk = false, .device_name = "PRN     "};
// Drive 2 is shown as C, counted from A = 0. Error 12 has no case of its own and falls to the
// general text.
const CriticalError kDiskWrite{
    .error = 12, .disk = true, .drive = 2, .writing = true, .device_name = {}};

class CriticalPromptTest : public ServicesTest {
 protected:
  // What the last prompt showed while it waited for its key.
  std::string shown(int row, int column, int length) const {
    return RecordingMachine::text_of(machine_.screens().back(), row, column, length);
  }
};

TEST_F(CriticalPromptTest, PrinterNotReadyOffersAllFourChoices) {
  script().key('f');
  EXPECT_EQ(critical_error_prompt(kPrinterNotReady), CriticalAnswer::kFail);
  // The device name here is the first 8 characters of "Printer off-line", that is "Printer " with
  // its blank; the last cell compared is empty window.
  EXPECT_EQ(shown(9, 14, 18), "Error on Printer  ");
  EXPECT_EQ(shown(10, 14, 17), "Printer off-line ");
  EXPECT_EQ(shown(11, 14, 7), "Action:");
  EXPECT_EQ(shown(11, 30, 33), "(R)etry  - After correcting error");
  EXPECT_EQ(shown(12, 30, 28), "(A)bort  - End this program!");
  EXPECT_EQ(shown(13, 30, 34), "(F)ail   - Return error to program");
  EXPECT_EQ(shown(14, 30, 33), "(I)gnore - Error is not important");
  const platform::DisplayMemory& waiting = machine_.screens().back();
  for (int row = 11; row <= 14; ++row) {
    // The key letter is at column 31, just after the parenthesis at 30. Adding 0x80 to 0x4F sets
    // the blink bit and leaves the colours alone.
    EXPECT_EQ(waiting.at(row, 31).attribute, 0x4F | 0x80) << row;  // the key letter blinks
    EXPECT_EQ(waiting.at(row, 32).attribute, 0x4F) << row;
  }
  EXPECT_EQ(waiting.cursor_row, 11);
  EXPECT_EQ(waiting.cursor_column, 21);
  // This reads the live display, not the recorded screen: the window has been closed by the time
  // the prompt returns.
  EXPECT_EQ(machine_.text(11, 14, 7), "       ");  // restored
}

TEST_F(CriticalPromptTest, DiskOffersRetryAndAbortOnly) {
  // F and i name choices that a disk doesn't have, so the loop goes on without a beep. x names
  // nothing and F1 is no character, so each beeps, and R ends the wait.
  script().key('F').key('i').key('x').key(screen::kF1).key('R');
  EXPECT_EQ(critical_error_prompt(kDiskWrite), CriticalAnswer::kRetry);
  EXPECT_EQ(script().beeps(), 2);  // x and F1; F and I are ignored silently
  EXPECT_EQ(shown(9, 14, 29), "Error on disk C: during write");
  EXPECT_EQ(shown(10, 14, 15), "General failure");
  // Drawing stops at the first choice not meant for disks, so the rows of Fail and Ignore stay
  // blank.
  EXPECT_EQ(shown(13, 30, 34), std::string(34, ' '));
  EXPECT_EQ(shown(14, 30, 33), std::string(33, ' '));
}

TEST_F(CriticalPromptTest, ErrorTextByNumber) {
  struct Case {
    int error;
    bool disk;
    std::string text;
  };
  // Errors 2 and 10 on the printer both read "Printer off-line": 2 has a text for each kind of
  // device, while 10 takes the default branch, which also asks whether it is the printer.
  const Case cases[] = {
      {0, true, "Write to write protected disk"},
      {2, true, "Device not ready"},
      {4, true, "CRC data error"},
      {8, true, "Sector not found"},
      {9, false, "Printer out of paper"},
      {12, true, "General failure"},
      {10, false, "Printer off-line"},
      {2, false, "Printer off-line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    script().key('r');
    CriticalError error = c.disk ? kDiskWrite : kPrinterNotReady;
    error.error = c.error;
    critical_error_prompt(error);
    EXPECT_EQ(shown(10, 14, static_cast<int>(c.text.size())), c.text);
  }
}

TEST_F(CriticalPromptTest, OtherDevicesKeepTheirNameAndReadsSayRead) {
  script().key('r');
  // AUX isn't the printer, so its own name is shown with its padding, and error 2 takes the
  // wording for other devices.
  critical_error_prompt({.error = 2, .disk = false, .device_name = "AUX     "});
  EXPECT_EQ(shown(9, 14, 17), "Error on AUX     ");
  EXPECT_EQ(shown(10, 14, 16), "Device not ready");
  script().key('r');
  critical_error_prompt(
      {.error = 11, .disk = true, .drive = 0, .writing = false, .device_name = {}});
  EXPECT_EQ(shown(9, 14, 28), "Error on disk A: during read");
}

// An OPTIONS.CTL may leave any text of the block empty or one character long.
TEST_F(CriticalPromptTest, ShortChoiceTextsFromTheLanguageBlockAreDrawnAsTheyAre) {
  // A zero byte ends a text, so writing one at the start of a choice empties it, and one after '('
  // leaves a single character with no key letter to highlight. The empty line still takes up its
  // row. Retry still answers to r, because the key letters are stored apart from the lines.
  LanguageBlock::Bytes& bytes = mutable_language_block().bytes();
  bytes[1122] = 0;    // (A)bort: empty
  bytes[1194] = '(';  // (R)etry: one character
  bytes[1195] = 0;
  script().key('r');
  EXPECT_EQ(critical_error_prompt(kPrinterNotReady), CriticalAnswer::kRetry);
  EXPECT_EQ(shown(11, 30, 2), "( ");
  EXPECT_EQ(shown(12, 30, 2), "  ");
}

TEST_F(CriticalPromptTest, AbortStores71AndEndsWithExitCodeZero) {
  script().key('a');
  try {
    critical_error_prompt(kPrinterNotReady);
    // Abort leaves by throwing ProgramEnd, so getting here means that the prompt handed an answer
    // back to its caller.
    ADD_FAILURE() << "the prompt returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  EXPECT_EQ(error_code(), 71);
}

// A full disk in the middle of a write to a data file, through the real file layer with an
// injected failure: the disk form of the prompt.
std::string& data_path() {
  // write_with_disk_full takes no arguments, so the fixture passes it the path through this shared
  // string.
  static std::string path;
  return path;
}

// The failure is injected after the file is created, so the data write is what meets it. If
// write_at still reports failure, its DOS error becomes the current error code.
void write_with_disk_full() {
  platform::DosFile file = platform::DosFile::create(data_path());
  platform::inject_dos_write_failure(ENOSPC);
  const std::uint8_t bytes[] = {'d', 'a', 't', 'a'};
  if (!file.write_at(0, bytes)) set_error_code(static_cast<ErrorCode>(platform::last_dos_error()));
}

class DiskFullTest : public ::testing::Test {
 protected:
  DiskFullTest() {
    std::filesystem::create_directories(dir_);
    data_path() = (dir_ / "FREQS.DAT").string();
  }
  ~DiskFullTest() override {
    // The injected failure outlives the file object, so it is cleared here to keep it from
    // reaching a later test.
    platform::inject_dos_write_failure(0, 0);
    std::filesystem::remove_all(dir_);
  }
  std::string contents() const {
    std::ifstream in(data_path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("disk_full_test_" + std::to_string(::getpid()));
  RecordingMachine machine_;
};

TEST_F(DiskFullTest, RetryRepeatsTheWrite) {
  machine_.script().key('r');
  const RunResult result = run_headless(machine_, {}, write_with_disk_full);
  // Code 69 is the normal end of a program: the retried write succeeded and left no error behind.
  EXPECT_EQ(result.error_code, 69);
  ASSERT_FALSE(machine_.screens().empty());
  EXPECT_EQ(RecordingMachine::text_of(machine_.screens().front(), 9, 14, 14), "Error on disk ");
  // The text starts at column 14, so "write" begins at 14 + 24 = 38. The drive letter at column 28
  // is not compared.
  EXPECT_EQ(RecordingMachine::text_of(machine_.screens().front(), 9, 38, 5), "write");
  EXPECT_EQ(contents(), "data");
}

TEST_F(DiskFullTest, AbortEndsTheProgramThroughTheExitSequence) {
  machine_.script().key('A');
  const RunResult result = run_headless(machine_, {}, write_with_disk_full);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.error_code, 71);
  // The file was created before the write failed, so it exists but holds nothing.
  EXPECT_EQ(contents(), "");
}

}  // namespace
}  // namespace runtime
