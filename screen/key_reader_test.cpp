#include "screen/key_reader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "runtime/program_end.h"
#include "screen/draw.h"
#include "screen/entry_test_fixture.h"

namespace screen {
namespace {

using std::chrono::milliseconds;

// What the hooks and idle procedures of these tests saw.
struct Seen {
  int idle_calls = 0;
  int breaks = 0;
  int help_keys = 0;
};
Seen seen;

void count_idle() {
  ++seen.idle_calls;
}
// An idle procedure that runs until a key is waiting, as the status-line blanker does.
void loop_until_key() {
  while (key_waiting() == kNoKey) ++seen.idle_calls;
}
void count_breaks() {
  if (take_break()) ++seen.breaks;
}
void ask_inside() {
  ask();
}

class KeyReaderTest : public EntryTest {
 protected:
  KeyReaderTest() { seen = {}; }
};

TEST_F(KeyReaderTest, HotKeyComesAsEnterAndLastKeyKeepsIt) {
  hot_key(kF2, kF3);
  machine_.key(kF3).key('x');
  EXPECT_EQ(read_key(), kEnter);
  EXPECT_TRUE(hot_key_ended());
  EXPECT_EQ(last_key(), kF3);
  EXPECT_EQ(read_key(), 'x');
  EXPECT_FALSE(hot_key_ended());
}

TEST_F(KeyReaderTest, HotKeySlots) {
  hot_key(300, 290);  // the wrong way round: swapped
  EXPECT_TRUE(is_hot_key(295));
  for (KeyCode code = 1; code <= 15; ++code) hot_key(static_cast<KeyCode>(600 + code));
  EXPECT_TRUE(is_hot_key(615));
  hot_key(700);  // a seventeenth range: no slot left
  EXPECT_FALSE(is_hot_key(700));
  hot_key();
  EXPECT_FALSE(is_hot_key(295));
  EXPECT_EQ(hot_keys(), HotKeyTable{});
}

TEST_F(KeyReaderTest, DisplayBlanksAfterTheTimeoutAndTheWakingKeyIsDropped) {
  runtime::mutable_settings().blank_timeout_ticks = 182;  // 10 seconds
  machine_.wait(milliseconds(11000)).key('a').key('b');
  EXPECT_EQ(read_key(), 'b');
  EXPECT_TRUE(display().display_on);

  machine_.wait(milliseconds(9000)).key('c');  // the count restarts with every key wait
  EXPECT_EQ(read_key(), 'c');
  machine_.wait(milliseconds(9000)).key('d');
  EXPECT_EQ(read_key(), 'd');
}

TEST_F(KeyReaderTest, NoBlankingWithTimeoutZero) {
  runtime::mutable_settings().blank_timeout_ticks = 0;
  machine_.wait(std::chrono::hours(2)).key('a');
  EXPECT_EQ(read_key(), 'a');
}

TEST_F(KeyReaderTest, IdleProcedureRunsOncePerInterval) {
  struct Case {
    int seconds;
    int min_calls, max_calls;  // over 10 seconds of waiting
  };
  const Case cases[] = {
      {1, 9, 11},     // 18 ticks
      {-91, 1, 2},    // 91 ticks, 5 seconds
      {0, 150, 183},  // every pass, and a pass lasts up to one tick: no spinning
  };
  for (const Case& c : cases) {
    seen = {};
    set_idle_procedure(count_idle, c.seconds);
    machine_.wait(milliseconds(10000)).key('a');
    EXPECT_EQ(read_key(), 'a');
    EXPECT_GE(seen.idle_calls, c.min_calls) << c.seconds;
    EXPECT_LE(seen.idle_calls, c.max_calls) << c.seconds;
  }
  set_idle_procedure();
  seen = {};
  machine_.wait(milliseconds(10000)).key('a');
  read_key();
  EXPECT_EQ(seen.idle_calls, 0);
}

TEST_F(KeyReaderTest, KeyWaitingInsideTheIdleProcedureWaitsATickAndLeavesTheKey) {
  set_idle_procedure(loop_until_key, 0);
  machine_.wait(milliseconds(1000)).key('a');
  EXPECT_EQ(read_key(), 'a');
  // One pass of the loop per tick of 55 ms, not thousands.
  EXPECT_GE(seen.idle_calls, 15);
  EXPECT_LE(seen.idle_calls, 20);
}

TEST_F(KeyReaderTest, PendingBreakEndsAnIdleLoopAndReachesTheBreakCheck) {
  set_break_check(count_breaks);
  set_idle_procedure(loop_until_key, 0);
  machine_.wait(milliseconds(200)).ctrl_break().wait(milliseconds(200)).key('a');
  EXPECT_EQ(read_key(), 'a');  // the empty key of the break is not delivered
  EXPECT_EQ(seen.breaks, 1);
}

// The report loop reads and drops keys while KEYWAITING reports one: a Ctrl-Break must not
// count as a waiting key there, or ASK would wait for a key nobody is about to press. It stays
// pending for the next key wait's check.
TEST_F(KeyReaderTest, PendingBreakIsNoWaitingKeyOutsideTheIdleProcedure) {
  set_break_check(count_breaks);
  machine_.ctrl_break();
  machine_.peek_key();  // the machine has seen the break
  ASSERT_TRUE(machine_.break_pending());
  while (key_waiting() != kNoKey) ask();
  EXPECT_EQ(seen.breaks, 0);
  machine_.key('a');
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(seen.breaks, 1);
}

TEST_F(KeyReaderTest, BreakNobodyTakesIsDroppedWithoutSpinning) {
  machine_.ctrl_break().key('a');
  EXPECT_EQ(read_key(), 'a');
  EXPECT_FALSE(machine_.break_pending());
}

TEST_F(KeyReaderTest, HelpKeyGoesToTheHookAndPassesWhenNotTaken) {
  set_help_key_handler([](KeyCode) { return false; });  // no current topic
  machine_.key(kF1);
  EXPECT_EQ(read_key(), 2049);

  set_help_key_handler([](KeyCode key) {
    ++seen.help_keys;
    return key == kF1 || key == kShiftF1;
  });
  machine_.key(kF1).key(kShiftF1).key('z');
  EXPECT_EQ(read_key(), 'z');
  EXPECT_EQ(seen.help_keys, 2);
}

// The status line the blanker writes while a field waits must not move the place that the
// help window and the windows opened after ACCEPT are put next to: the field's.
TEST_F(KeyReaderTest, IdleProcedureLeavesTheCurrentAreaToTheWaitingField) {
  static Area area_at_help;
  set_idle_procedure([] { put_text(24, 54, "Frequency Vorsyl 1.10"); }, 0);
  set_help_key_handler([](KeyCode) {
    area_at_help = current_area();
    return true;
  });
  const Area field{6, 2, 1, 78};
  set_current_area(field);
  machine_.wait(milliseconds(500)).key(kF1).wait(milliseconds(500)).key('a');
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(area_at_help, field);
  EXPECT_EQ(current_area(), field);
  EXPECT_EQ(row_text(24, 54, 7), "Frequen");  // the idle procedure did run
}

TEST_F(KeyReaderTest, AskInsideTheIdleProcedureIsAFatalError) {
  set_idle_procedure(ask_inside, 0);
  machine_.key('a');
  try {
    ask();
    FAIL() << "ASK inside the idle procedure returned";
  } catch (const runtime::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  EXPECT_FALSE(in_idle_procedure());
}

TEST_F(KeyReaderTest, DirectReadHoldsABreakForTheNextCheck) {
  machine_.ctrl_break().key('a');
  EXPECT_EQ(read_key_direct(), kBreakKey);
  EXPECT_TRUE(take_break());
  EXPECT_FALSE(take_break());
  EXPECT_EQ(read_key_direct(), 'a');
}

TEST_F(KeyReaderTest, BeepFollowsTheSoundSwitch) {
  beep();
  EXPECT_EQ(machine_.beeps(), 1);
  beep(-1, 0);  // sounds off
  beep();
  beep(440, 10);
  EXPECT_EQ(machine_.beeps(), 1);
  beep(-1, 1);  // on again
  beep(440, 10);
  EXPECT_EQ(machine_.beeps(), 2);

  runtime::mutable_settings().sound = false;
  reset_keyboard();
  EXPECT_FALSE(sounds_on());
}

}  // namespace
}  // namespace screen
