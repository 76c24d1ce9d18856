// The status line and the screen blanker that run while the program waits for a key.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/text.h"
#include "runtime/fixed_string.h"
#include "screen/key_codes.h"
#include "tests/app/app_scenario.h"

namespace app_test {
namespace {

using namespace screen;
using namespace std::chrono_literals;

class Blanker : public AppScenario {
 protected:
  // Runs before each test, so the table has three records and one keyword before the program
  // starts.
  void SetUp() override {
    add_frequencies(numbered_frequencies(3, 101, 1, "POLICE"));
    add_keywords({"POLICE"});
  }
  // Row 2 as the status line leaves it: the line centred in 80 columns, written from column 2
  // (its last character falls off the screen).
  static std::string status_row(const std::string& line) {
    // The leading blank and 79 characters make the 80 that row_text returns.
    return " " + app::centred(line, 80).substr(0, 79);
  }
  // Compares colours only, so the moving texts count as blanked as long as they use 0x02 too.
  static bool blanked(const platform::DisplayMemory& screen) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (attribute(screen, row, column) != 0x02) return false;
      }
    }
    return true;
  }
  static std::string all_text(const platform::DisplayMemory& screen) {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += row_text(screen, row) + "\n";
    return all;
  }
};

TEST_F(Blanker, StatusLineShowsTheDateTimeAndTheRemarkOfTheDay) {
  start_at({1991, 10, 5, 6, 9, 5, 7, 0});
  machine().key(kAnyKey).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(row_text(look(0), 2),
            status_row("Today's Date: Saturday, October 5, 1991   Current Time: 9:05:07am"));
  EXPECT_EQ(attribute(look(0), 2, 10), 0x1E);
  EXPECT_EQ(text(look(0), 24, 3, 20), "Finally! A play day!");
  EXPECT_EQ(text(look(0), 24, 54, 21), "Frequency Vorsyl 1.10");
}

// The weekday passed to start_at stays 0 for all six dates, so the expected names have to come
// from the date itself. Saturday is covered by the test above.
TEST_F(Blanker, RemarkAndDayNameFollowTheWeekday) {
  struct Case {
    int day;  // of October 1991
    const char* name;
    const char* remark;
  };
  for (const Case& c :
       {Case{6, "Sunday", "Looking forward to Monday?"}, Case{7, "Monday", "Mondays stink !!!"},
        Case{8, "Tuesday", "Tuesday. Ho-Hum."},
        Case{9, "Wednesday", "The weekend is coming (soon)!"},
        Case{10, "Thursday", "Almost Friday !!"}, Case{11, "Friday", "It is Miller Time!"}}) {
    // Makes a fresh machine for each day, so look(0) below is this day's screen and not the first
    // one's.
    start_at({1991, 10, c.day, 0, 9, 5, 7, 0});
    machine().key(kAnyKey).look().key(kCtrlEsc);
    run();
    const std::string line = "Today's Date: " + std::string(c.name) + ", October " +
                             std::to_string(c.day) + ", 1991   Current Time: 9:05:07am";
    EXPECT_EQ(row_text(look(0), 2), status_row(line)) << c.name;
    EXPECT_EQ(runtime::trim_right(text(look(0), 24, 3, 50)), c.remark) << c.name;
  }
}

TEST_F(Blanker, AmUntilNoonAndPmFromNoon) {
  struct Case {
    int hour, minute, second, hundredths;
    const char* time;
  };
  // The hundredths of the first case check that 11:59:59.99 is not rounded up to noon. Midnight
  // must show as 12, not 0.
  for (const Case& c : {Case{11, 59, 59, 99, "11:59:59am"}, Case{12, 0, 0, 0, "12:00:00pm"},
                        Case{0, 0, 0, 0, "12:00:00am"}, Case{23, 59, 59, 0, "11:59:59pm"}}) {
    start_at({1991, 10, 5, 6, c.hour, c.minute, c.second, c.hundredths});
    machine().key(kAnyKey).look().key(kCtrlEsc);
    run();
    // These hours have two digits and follow the colon directly; a one-digit hour such as 9 has a
    // blank in front, as in the tests above.
    EXPECT_NE(row_text(look(0), 2).find(std::string("Current Time:") + c.time), std::string::npos)
        << row_text(look(0), 2);
  }
}

// The two waits of 249 seconds add up to far more than 250, so the table in the second look proves
// that Home restarted the count. The wait of 3 seconds then passes the limit.
TEST_F(Blanker, BlanksAfter250SecondsWithoutAKeyAndAKeyRestartsTheCount) {
  machine().key(kAnyKey).wait(249s).look();   // 249 changes of the second: not yet
  machine().key(kHome).wait(249s).look();     // the key restarted the count
  machine().wait(3s).look();                  // 250 changes since the key, then a second blanked
  machine().wait(1s).look();                  // the texts move each second
  machine().key(kDown).look().key(kCtrlEsc);  // any key unblanks and goes to the table
  run();
  EXPECT_EQ(text(look(0), 4, 4, 7), "Keyword");
  EXPECT_EQ(text(look(1), 4, 4, 7), "Keyword");
  // Stops the test here if the screen is not blank, since the later checks build on it, and prints
  // the screen to show why.
  ASSERT_TRUE(blanked(look(2))) << all_text(look(2));
  EXPECT_NE(all_text(look(2)).find("** PRESS"), std::string::npos) << all_text(look(2));
  // By this look 249 + 249 + 3 = 501 seconds have passed since 9:00:00, which makes 9:08:21.
  EXPECT_NE(all_text(look(2)).find("9:08AM"), std::string::npos) << all_text(look(2));
  EXPECT_TRUE(blanked(look(3)));
  // Both looks are blanked, so a difference in their characters means that the texts have moved.
  EXPECT_NE(all_text(look(3)), all_text(look(2)));
  EXPECT_EQ(look(3).cursor_shape & 0x2000, 0x2000);  // hidden
  const platform::DisplayMemory& back = look(4);
  EXPECT_EQ(text(back, 4, 4, 7), "Keyword");
  // Down is not used up by the unblanking: it also moves the bar from the first table row to the
  // second.
  EXPECT_EQ(bar_row(back, 2, 0x61), 2);
}

}  // namespace
}  // namespace app_test
