/*
 * Tests the stop window in three layers: the reason text alone, the window called directly on a
 * recording machine, and whole program runs through run_headless(). Keys are scripted before the
 * call, because stop() waits until a deciding key arrives. Recorded screens show what stood there
 * during a wait, and the machine's own text shows what is left afterwards.
 */
#include "runtime/stop.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/program.h"
#include "runtime/program_end.h"
#include "runtime/services_test_machine.h"
#include "runtime/version.h"

namespace runtime {
namespace {

using services_test::RecordingMachine;
using services_test::ServicesTest;

TEST(StopReasonText, QuotesCutsAndTrims) {
  struct Case {
    std::string reason;
    std::string shown;
  };
  const std::string sixty(60, 'x');
  const std::string long_reason = std::string(40, 'a') + "\t\r\n\b  " + std::string(300, 'b');
  // The 60 x's grow to 62 with quotes and are cut to the quote and 45 x's. Three blanks and 251
  // d's make 254, too long for quotes: the cut leaves 46 and trimming 43. In the last case the cut
  // falls right after the six white-space characters, which then go.
  const Case cases[] = {
      {"ABC", "'ABC'"},
      {"", "''"},
      {sixty, "'" + sixty.substr(0, 45)},
      {"  padded  ", "'  padded  '"},
      {std::string("a\0b", 3), "'a b'"},
      {std::string(251, 'c'), "'" + std::string(45, 'c')},
      {"   " + std::string(251, 'd'), std::string(43, 'd')},  // not quoted: leading blanks go
      {long_reason, std::string(40, 'a')},                    // trailing tab, CR, LF, BS go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason.substr(0, 20));
    EXPECT_EQ(stop_reason_text(c.reason), c.shown);
  }
}

class StopWindowTest : public ServicesTest {};

TEST_F(StopWindowTest, ShowsTheReasonCentredAndContinuesOnEnter) {
  // A last key and a hot key are set up first, to prove at the end that the window gives both
  // back.
  screen::set_last_key(screen::kF2);
  screen::hot_key(screen::kF3);
  script().key(screen::kEnter);
  stop("ABC");
  ASSERT_EQ(machine_.screens().size(), 1u);
  const platform::DisplayMemory& shown = machine_.screens().front();
  const std::string title = "Program Stop  " + std::string(kVersionText);
  // The title is centred in 51 columns, one more than the window's width.
  const int title_column = 16 + (51 - static_cast<int>(title.size())) / 2;
  EXPECT_EQ(RecordingMachine::text_of(shown, 11, title_column, static_cast<int>(title.size())),
            title);
  EXPECT_EQ(RecordingMachine::text_of(shown, 13, 39, 5), "'ABC'");  // 18 + (47 - 5) div 2
  EXPECT_EQ(RecordingMachine::text_of(shown, 15, 19, 44),
            "Press Esc to quit program, Enter to continue");
  EXPECT_TRUE(platform::cursor_shape::is_hidden(shown.cursor_shape));
  EXPECT_EQ(shown.at(10, 16).attribute, 0x4F);
  EXPECT_EQ(machine_.text(13, 39, 5), "     ");  // restored
  EXPECT_EQ(screen::last_key(), screen::kF2);
  EXPECT_TRUE(screen::is_hot_key(screen::kF3));
}

TEST_F(StopWindowTest, OtherKeysBeepUntilCtrlEnter) {
  script().key(screen::kFunctionBase + 5).key('x').key(screen::kCtrlEnter);
  stop();
  EXPECT_EQ(script().beeps(), 2);
  // One screen for each of the three key reads; the last still holds the window.
  EXPECT_EQ(machine_.screens().size(), 3u);
  EXPECT_EQ(RecordingMachine::text_of(machine_.screens().back(), 13, 18 + (47 - 15) / 2, 15),
            "NO REASON GIVEN");
}

TEST_F(StopWindowTest, QuitKeysEndTheProgramWithExitCodeZero) {
  // The third key is Ctrl-Q, written as a number.
  for (const screen::KeyCode key : {screen::kEsc, screen::kCtrlEsc, screen::KeyCode(512 + 'Q')}) {
    SCOPED_TRACE(key);
    script().key(key);
    try {
      stop("quit");
      ADD_FAILURE() << "stop returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exit_code, 0);
    }
  }
}

TEST_F(StopWindowTest, SuppressedByParameterC) {
  mutable_settings().stop_suppressed = true;
  stop("not shown");
  // With the window suppressed the break is used up silently, and the same read goes on to deliver
  // 'k'.
  script().ctrl_break().key('k');
  EXPECT_EQ(screen::read_key(), 'k');
  EXPECT_TRUE(machine_.screens().size() <= 2u);
  for (const auto& shown : machine_.screens()) {
    EXPECT_EQ(RecordingMachine::text_of(shown, 15, 19, 5), "     ");
  }
}

// The program's own runs: the key reader's break check is installed by the start-up.
void read_one_key() {
  screen::read_key();
}

TEST(CtrlBreak, FirstShowsTheStopWindowSecondEndsAtOnce) {
  RecordingMachine machine;
  platform::HeadlessMachine& script = machine.script();
  // The pause matters: a break already pending when the window opens is dropped, so the second
  // must come later.
  script.ctrl_break().wait(std::chrono::milliseconds(100)).ctrl_break();
  const RunResult result = run_headless(machine, {}, read_one_key);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.error_code, 70);
  EXPECT_TRUE(halting());
  ASSERT_FALSE(machine.screens().empty());
  // (47 - 10) / 2 rounds down to 18, hence column 36.
  ASSERT_EQ(RecordingMachine::text_of(machine.screens().back(), 13, 18 + (47 - 10) / 2, 10),
            "Ctrl-Break");
  EXPECT_EQ(machine.text(13, 36, 10), "Ctrl-Break");  // the window was not removed
}

TEST(CtrlBreak, ContinuingGoesBackToTheKeyWait) {
  RecordingMachine machine;
  machine.script().ctrl_break().key(screen::kEnter).key('z');
  const RunResult result = run_headless(machine, {}, read_one_key);
  EXPECT_EQ(result.exit_code, 0);
  // Not the 70 that a second break sets.
  EXPECT_EQ(result.error_code, 69);
  EXPECT_EQ(screen::last_key(), 'z');
}

}  // namespace
}  // namespace runtime
