/*
 * Writes to the halt window on a recording machine, with keys supplied by a script, and reads back
 * the screen as it stood at the last wait. A test that expects a wait to be answered queues its
 * key beforehand. The window's lines and counters outlive a single call, and several tests rely on
 * that.
 */
#include "runtime/halt_window.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/services_test_machine.h"
#include "runtime/settings.h"

namespace runtime {
namespace {

using services_test::RecordingMachine;

class HaltWindowTest : public services_test::ServicesTest {
 protected:
  // The message area row by row (rows 10..17, columns 12..70) as the last wait showed it.
  std::string line(int row) const {
    return trim_right(RecordingMachine::text_of(machine_.screens().back(), row, 12, 59));
  }
  static std::string trim_right(std::string text) {
    // For an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

TEST_F(HaltWindowTest, WrapsAtTheFiftyNinthCharacterAndShowsItsFrame) {
  std::string report;
  for (int i = 0; i < 70; ++i) report += static_cast<char>('A' + i % 26);
  // Row 12 lies under the window; comparing it later shows that the screen was restored.
  const std::string under = machine_.text(12, 1, 80);
  write_to_halt_window(report + "\r\n");
  // The wrap and the final line feed make two line ends, short of the eight that bring a pause.
  EXPECT_TRUE(machine_.screens().empty());  // nothing to wait for yet
  EXPECT_EQ(machine_.text(12, 1, 80), under);
  script().key('k');
  show_pending_halt_messages();
  ASSERT_EQ(machine_.screens().size(), 1u);
  // The 70 characters split into 59 and 11. The closing line end scrolls both up once more, to
  // rows 15 and 16, and leaves the entry row 17 blank.
  EXPECT_EQ(line(15), report.substr(0, 59));
  EXPECT_EQ(line(16), report.substr(59));
  EXPECT_EQ(line(17), "");
  const platform::DisplayMemory& shown = machine_.screens().back();
  EXPECT_EQ(RecordingMachine::text_of(shown, 9, 36, 12), "Program Halt");
  EXPECT_EQ(RecordingMachine::text_of(shown, 18, 29, 25), "Press any key to continue");
  EXPECT_EQ(shown.at(8, 10).character, 0xC9);  // the double-line frame's corner
  // The far corner: 8 + 12 - 1 = row 19 and 10 + 63 - 1 = column 72.
  EXPECT_EQ(shown.at(19, 72).character, 0xBC);
  EXPECT_EQ(shown.at(15, 12).attribute, 0x4F);
  EXPECT_FALSE(halt_messages_pending());
  EXPECT_EQ(machine_.text(12, 1, 80), under);
}

TEST_F(HaltWindowTest, TextsContinueTheBottomLineAndAccumulate) {
  write_to_halt_window("first\r\nsec");
  // "sec" moved the entry column from 12 to 15, so "ond" goes on from there.
  write_to_halt_window("ond");
  script().key('k');
  show_pending_halt_messages();
  EXPECT_EQ(line(16), "first");
  EXPECT_EQ(line(17), "second");
  show_pending_halt_messages();  // nothing pending any more
  EXPECT_EQ(machine_.screens().size(), 1u);
}

TEST_F(HaltWindowTest, NineLinesPauseAfterTheEighthWhenParameterSAllows) {
  std::string nine;
  for (int i = 1; i <= 9; ++i) nine += "LINE " + std::to_string(i) + "\r\n";
  for (const bool pause : {true, false}) {
    SCOPED_TRACE(pause);
    // Nine line ends leave the pause count at 1, since the eighth sets it back to 0; without the
    // reset the next pass would start from that 1.
    reset_halt_window();
    mutable_settings().halt_pause = pause;
    script().key('k').key('z');
    const std::size_t waits_before = machine_.screens().size();
    write_to_halt_window(nine);
    if (!pause) {
      EXPECT_EQ(machine_.screens().size(), waits_before);
      // No wait took place, so both keys are still queued and are drained here.
      EXPECT_EQ(script().peek_key(), 'k');
      script().wait_key(std::chrono::milliseconds(0));
      script().wait_key(std::chrono::milliseconds(0));
      continue;
    }
    ASSERT_EQ(machine_.screens().size(), waits_before + 1);
    for (int row = 10; row <= 17; ++row) EXPECT_EQ(line(row), "LINE " + std::to_string(row - 9));
    EXPECT_EQ(RecordingMachine::text_of(machine_.screens().back(), 18, 29, 25),
              "Press any key to continue");
    EXPECT_EQ(script().peek_key(), 'z');
    // Removes the unused 'z', so that the next pass finds its own 'k' first.
    script().wait_key(std::chrono::milliseconds(0));
  }
}

// No key is queued: the read ends with InputEnded, which counts as a key, and the messages are
// still marked as shown.
TEST_F(HaltWindowTest, AnExhaustedKeyScriptEndsThePause) {
  write_to_halt_window("pending");
  show_pending_halt_messages();
  EXPECT_FALSE(halt_messages_pending());
}

}  // namespace
}  // namespace runtime
