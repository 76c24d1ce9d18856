// Context help: F1 on each screen opens the help window on that screen's topic, and leaving
// help gives the screen back as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen/key_codes.h"
#include "tests/app/app_scenario.h"

namespace app_test {
namespace {

using namespace screen;

class Help : public AppScenario {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(FREQLIST_HELP_FILE, "FREQHELP.HLP");
    add_frequencies({{146.52, "SHERIFF", "POLICE"}});
    add_keywords({"POLICE"});
  }
  static bool shows(const platform::DisplayMemory& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
      if (row_text(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(Help, F1ShowsTheTopicOfEachScreen) {
  machine().key(kAnyKey).key(kF1).look().key(kEsc).look();                 // the list
  machine().key(kEnter).key(kF1).look().key(kEsc).look();                  // the form
  machine().key(kCtrlEsc).key(kF2).key(kEnter).key(kF1).look().key(kEsc);  // the search list
  machine().look().key(kCtrlEsc).key(kCtrlEsc).key(kCtrlEsc);
  run();
  EXPECT_TRUE(shows(look(0), "The main screen lists every frequency"));
  EXPECT_FALSE(shows(look(1), "The main screen lists every frequency"));
  EXPECT_EQ(text(look(1), 6, 16, 8), "146.5200");
  EXPECT_TRUE(shows(look(2), "The form adds, changes or deletes one frequency"));
  EXPECT_EQ(text(look(3), 8, 29, 24), "Update Frequency Listing");
  EXPECT_TRUE(shows(look(4), "Frequencies of One Keyword")) << row_text(look(4), 5);
  EXPECT_EQ(text(look(5), 4, 9, 17), "Selected Keyword:");
}

}  // namespace
}  // namespace app_test
