/*
 * Drives the scripted machine through short scripts and checks the keys, clock, breaks and printed
 * bytes that come out. Calls within a test build on each other, since each one uses up script or
 * time.
 */
#include "platform/headless_machine.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(HeadlessMachine, KeysAndWaitsFollowTheScriptOnTheVirtualClock) {
  HeadlessMachine m;
  m.type("ab").wait(1000ms).key(257);
  EXPECT_EQ(m.wait_key(10ms), 'a');
  EXPECT_EQ(m.peek_key(), 'b');
  EXPECT_EQ(m.wait_key(10ms), 'b');
  EXPECT_EQ(m.peek_key(), 0);
  EXPECT_EQ(m.wait_key(400ms), 0);  // the wait is only partly over
  EXPECT_EQ(m.elapsed(), 400ms);
  // The remaining 600 ms pass first, then the key arrives with timeout to spare.
  EXPECT_EQ(m.wait_key(5000ms), 257);
  EXPECT_EQ(m.elapsed(), 1000ms);
  EXPECT_EQ(m.ticks(), 18u);
  EXPECT_THROW(m.wait_key(10ms), ScriptExhausted);
  EXPECT_EQ(m.wait_key(10ms), 256);  // the exit sequence may still wait for a key
}

TEST(HeadlessMachine, ClockRunsFromItsStartAcrossMidnight) {
  HeadlessMachine m({1999, 12, 31, 5, 23, 59, 59, 50});
  // The key ends the call after one second; with only the wait queued, wait_key would run out of
  // script and throw.
  m.wait(1000ms).key(1);
  m.wait_key(2000ms);
  const LocalTime t = m.now();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  // 1 January 2000 was a Saturday, counted from Sunday as 0.
  EXPECT_EQ(t.weekday, 6);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 50);
}

TEST(HeadlessMachine, BreakEndsAWaitAndIsTakenOnce) {
  HeadlessMachine m;
  m.ctrl_break().key('x');
  // The break comes back as 0 and leaves 'x' in the script for the last call.
  EXPECT_EQ(m.wait_key(10ms), 0);
  EXPECT_TRUE(m.take_break());
  EXPECT_FALSE(m.take_break());
  EXPECT_EQ(m.wait_key(10ms), 'x');
}

TEST(HeadlessMachine, PrinterKeepsBytesAndAnswersQueuedFaults) {
  HeadlessMachine m;
  m.fail_printer(PrinterStatus::kNotReady);
  const std::uint8_t job[] = {'\r', 'A', '\f'};
  // A non-zero start shows that print itself sets the count to 0 on a fault.
  std::size_t delivered = 99;
  EXPECT_EQ(m.print(job, delivered), PrinterStatus::kNotReady);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(m.print(job, delivered), PrinterStatus::kDone);
  EXPECT_EQ(m.printed(), std::vector<std::uint8_t>(std::begin(job), std::end(job)));
}

}  // namespace
}  // namespace platform
