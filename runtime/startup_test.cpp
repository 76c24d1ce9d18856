/*
 * Checks the start-up configuration at two levels. The applied() helper takes a command tail
 * through the parser and the settings table and hands back the resulting value, which the
 * defaults, timeout, switch and shell tests compare. The Configure fixture runs the whole of
 * configure() instead. That leaves its result in process-wide settings, so the fixture resets them
 * around each test and supplies its own directory and environment.
 */
#include "runtime/startup.h"

#include <gtest/gtest.h>

#include "runtime/command_line.h"
#include "runtime/language_block.h"
#include "runtime/scratch_directory_for_tests.h"

namespace runtime {
namespace {

// A parse failure is recorded with EXPECT, so the test still goes on and compares the settings.
// Only the shell flag is passed on; the other display flags keep their default, false.
StartupSettings applied(std::string_view tail, bool shell = false) {
  const ParsedCommandLine parsed = parse_command_tail(tail);
  EXPECT_FALSE(parsed.failure);
  return apply_parameters(parsed.parameters, {.multitasking_shell = shell});
}

TEST(StartupSettings, DefaultsWithoutArguments) {
  const StartupSettings s = applied("");
  EXPECT_TRUE(s.sound);
  // Ten minutes at 1092 ticks a minute, the rate that the V=1 case below pins down (18.2 ticks a
  // second times 60).
  EXPECT_EQ(s.blank_timeout_ticks, 10920u);
  EXPECT_TRUE(s.numlock_handling);
  EXPECT_FALSE(s.enhanced_keyboard);
  EXPECT_TRUE(s.halt_pause);
  EXPECT_FALSE(s.stop_suppressed);
  EXPECT_EQ(s.startup_attribute, 0x07);
  EXPECT_EQ(s.system_window_colour, 0x4F);
  EXPECT_EQ(s.window_style, (WindowStyle{.double_line = true, .shadow = true}));
}

struct TimeoutCase {
  std::string tail;
  std::uint32_t ticks;
};
// Test names show the command tail (the default would print the struct's bytes).
void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.tail; }

class BlankTimeout : public testing::TestWithParam<TimeoutCase> {};

TEST_P(BlankTimeout, FromParameterV) {
  EXPECT_EQ(applied(GetParam().tail).blank_timeout_ticks, GetParam().ticks) << GetParam().tail;
}

// The result is minutes times 1092 with a ceiling of 60 minutes: 60 * 1092 = 65520, which still
// fits in 16 bits. V=99, a number too long for 64 bits and V=-5 all end on the ceiling. Text
// without digits and a bare /V give 0. Leading blanks and trailing text are ignored, so "  7x"
// counts as 7 and gives 7644. A value without a letter after one comma also reaches V: 5 * 1092 =
// 5460.
INSTANTIATE_TEST_SUITE_P(Minutes, BlankTimeout,
                         testing::Values(TimeoutCase{"V=0", 0}, TimeoutCase{"V=1", 1092},
                                         TimeoutCase{"V=60", 65520}, TimeoutCase{"V=99", 65520},
                                         TimeoutCase{"V=99999999999999999999", 65520},
                                         TimeoutCase{"V=-5", 65520}, TimeoutCase{"V=abc", 0},
                                         TimeoutCase{"/V", 0}, TimeoutCase{"\"V=  7x\"", 7644},
                                         TimeoutCase{",5", 5460}));

struct SwitchCase {
  std::string tail;
  bool sound, numlock, enhanced, halt_pause, stop_suppressed;
};
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of SwitchCase.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.tail; }

class SettingsTable : public testing::TestWithParam<SwitchCase> {};

// All five switches are compared for each tail, so a letter that disturbs a neighbour's setting
// fails as well.
TEST_P(SettingsTable, EachLetterItsRule) {
  const SwitchCase& c = GetParam();
  const StartupSettings s = applied(c.tail);
  EXPECT_EQ(s.sound, c.sound) << c.tail;
  EXPECT_EQ(s.numlock_handling, c.numlock) << c.tail;
  EXPECT_EQ(s.enhanced_keyboard, c.enhanced) << c.tail;
  EXPECT_EQ(s.halt_pause, c.halt_pause) << c.tail;
  EXPECT_EQ(s.stop_suppressed, c.stop_suppressed) << c.tail;
}

// Note the asymmetry: /B, /L and /S switch their feature off, /E and /C switch theirs on.
INSTANTIATE_TEST_SUITE_P(Letters, SettingsTable,
                         testing::Values(
                             //          tail     sound  numlock enhanced halt   stop
                             SwitchCase{"/BL", false, false, false, true, false},
                             SwitchCase{"B=n", false, true, false, true, false},
                             SwitchCase{"B=Y", true, true, false, true, false},
                             SwitchCase{"B=X", true, true, false, true,
                                        false},  // anything else: unchanged
                             SwitchCase{"L=N", true, false, false, true, false},
                             SwitchCase{"/E", true, true, true, true, false},
                             SwitchCase{"E=y", true, true, true, true, false},
                             SwitchCase{"E=N", true, true, false, true, false},
                             SwitchCase{"/S", true, true, false, false, false},
                             SwitchCase{"S=N", true, true, false, false, false},
                             SwitchCase{"S=Y", true, true, false, true, false},
                             SwitchCase{"/C", true, true, false, true, true},
                             SwitchCase{"C=Y", true, true, false, true, true},
                             SwitchCase{"C=N", true, true, false, true, false}));

// V=5 alone would give 5460 ticks, but under the shell the timeout is 0 even when V is given.
TEST(StartupSettings, MultitaskingShellSwitchesSoundNumLockAndBlankingOff) {
  const StartupSettings plain = applied("V=5", true);
  EXPECT_FALSE(plain.sound);
  EXPECT_FALSE(plain.numlock_handling);
  EXPECT_EQ(plain.blank_timeout_ticks, 0u);
  // An explicit Y, in either case, keeps sound and NumLock handling on; blanking has no such way
  // out.
  const StartupSettings kept = applied("B=Y L=y V=5", true);
  EXPECT_TRUE(kept.sound);
  EXPECT_TRUE(kept.numlock_handling);
  EXPECT_EQ(kept.blank_timeout_ticks, 0u);
}

// The two sides of the limit: 1 is still refused, 2 is already accepted.
TEST(StartupSettings, DosVersionCheck) {
  EXPECT_EQ(dos_version_failure(1), kDosVersionMessage);
  EXPECT_EQ(dos_version_failure(2), std::nullopt);
}

// configure() reads OPTIONS.CTL from the current directory and PATH: run it in an empty one.
class Configure : public testing::Test {
 protected:
  // Settings left by an earlier test in the same process would distort the checks, above all the
  // one that expects them untouched after a failure.
  void SetUp() override {
    reset_language_block();
    mutable_settings() = {};
  }
  void TearDown() override { mutable_settings() = {}; }
  // Answers for PATH alone, with a directory that should not exist, so the search for OPTIONS.CTL
  // does not depend on the PATH of the machine running the tests.
  static std::optional<std::string> environment(std::string_view name) {
    if (name == "PATH") return std::string("/nonexistent");
    return std::nullopt;
  }
  // A member of the fixture, so it exists before SetUp() and is removed only after TearDown();
  // each test gets its own.
  ScratchDirectory directory_;
};

TEST_F(Configure, SettingsAreInPlaceAfterARun) {
  const StartupResult result = configure({"V=5", "/S"}, true, environment);
  EXPECT_EQ(result.outcome, StartupOutcome::kRun);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(settings().blank_timeout_ticks, 5460u);
  EXPECT_FALSE(settings().halt_pause);
  EXPECT_TRUE(settings().monochrome);
  // The raw text of the parameter is kept beside the value derived from it, 5 * 1092 = 5460.
  EXPECT_EQ(settings().parameters['V'], "5");
  EXPECT_FALSE(options_loaded());
}

TEST_F(Configure, TooManyArgumentsFailWithTheMessage) {
  const std::vector<std::string> arguments(19, "1");
  const StartupResult result = configure(arguments, false, environment);
  EXPECT_EQ(result.outcome, StartupOutcome::kFail);
  EXPECT_EQ(result.output, kTooManyArgumentsMessage);
  EXPECT_EQ(result.exit_code, 255);
  // Comparing the whole struct shows that a refused command line leaves no partly applied values
  // behind.
  EXPECT_EQ(settings(), StartupSettings{});  // untouched
}

// Neither request counts as a failure. Help brings its text along in the output; for the version
// only the outcome is checked, since the caller prints that text.
TEST_F(Configure, HelpAndVersion) {
  const StartupResult help = configure({"--help"}, false, environment);
  EXPECT_EQ(help.outcome, StartupOutcome::kHelp);
  EXPECT_EQ(help.output, usage_text());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(configure({"--version"}, false, environment).outcome, StartupOutcome::kVersion);
}

}  // namespace
}  // namespace runtime
