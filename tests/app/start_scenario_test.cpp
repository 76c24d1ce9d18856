// Program start and file opening: the title page, and the data files created, repaired or
// refused before the frequency list opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/fixed_string.h"
#include "screen/key_codes.h"
#include "tests/app/app_scenario.h"

namespace app_test {
namespace {

using namespace screen;
namespace fs = std::filesystem;

TEST_F(AppScenario, TitlePageWaitsForAKey) {
  machine().look().key(kAnyKey).look().key(kCtrlEsc);
  run();
  const platform::DisplayMemory& title = look(0);
  EXPECT_EQ(text(title, 10, 37, 29), "Frequency Kaldre Version 1.10");
  EXPECT_EQ(attribute(title, 10, 37), 0x1B);
  EXPECT_EQ(text(title, 24, 29, 25), "Press Any Key to Continue");
  EXPECT_EQ(attribute(title, 24, 29), 0xB0);
  EXPECT_EQ(text(title, 12, 36, 31), "\xBA       The freqlist project  \xBA");
  EXPECT_EQ(attribute(title, 12, 40), 0x1A);
  EXPECT_EQ(attribute(title, 13, 46), 0x1B);
  for (int row = 12; row <= 15; ++row) EXPECT_EQ(text(title, row, 66, 1), "\xBA") << row;
  EXPECT_EQ(text(title, 12, 10, 7), "460.375");
  EXPECT_EQ(attribute(title, 1, 1), 0x3F);
  // The title page is gone once the key is pressed.
  EXPECT_EQ(text(look(1), 4, 4, 7), "Keyword");
}

// "Press Any Key to Continue": Esc too only passes the title page.
TEST_F(AppScenario, EscOnTheTitlePageOnlyPassesIt) {
  add_frequencies({{146.52, "SHERIFF"}});
  machine().key(kEsc).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(text(look(0), 6, 16, 8), "146.5200");
}

TEST_F(AppScenario, FirstRunCreatesBothFilesAndOpensTheAddFormAtOnce) {
  machine().key(kAnyKey).look().key(kEsc);
  const runtime::RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  for (const char* name : {"FREQS.DAT", "FREQS.K01", "KEYWORDS.DAT", "KEYWORDS.K01"}) {
    EXPECT_TRUE(fs::exists(name)) << name;
  }
  const platform::DisplayMemory& form = look(0);
  EXPECT_EQ(text(form, 8, 29, 24), "Update Frequency Listing");
  EXPECT_EQ(text(form, 9, 26, 20), "Record will be Added");
  EXPECT_EQ(text(form, 22, 27, 17), "Locate Frequency:");  // the browse under the form
  EXPECT_TRUE(frequencies_on_disk().empty());
}

// The opening message of the file that failed stays on the bottom row under the stop window.
TEST_F(AppScenario, OpeningMessageOfEachFileIsCentredOnTheBottomRow) {
  add_frequencies({{146.52, "SHERIFF"}});
  fs::create_directory("KEYWORDS.DAT");
  machine().key(kAnyKey).look().key(kEsc);
  run();
  EXPECT_EQ(row_text(look(0), 25),
            std::string(29, ' ') + "OPENING FILE: KEYWORDS" + std::string(29, ' '));
  EXPECT_EQ(attribute(look(0), 25, 30), 0x07);
  EXPECT_NE(row_text(look(0), 13).find("'KEYWORDS: ACCESS DENIED'"), std::string::npos);
}

std::vector<std::uint8_t> bytes_of(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A key file that is missing or damaged is rebuilt from its data file; the other file's keys
// are left as they were.
TEST_F(AppScenario, MissingOrDamagedKeyFileIsRebuiltForThatFileOnly) {
  struct Case {
    const char* name;
    void (*damage)();
  };
  const Case cases[] = {
      {"missing", [] { fs::remove("FREQS.K01"); }},
      {"damaged", [] { std::ofstream("FREQS.K01", std::ios::binary | std::ios::trunc) << "junk"; }},
  };
  for (const Case& c : cases) {
    for (const auto& entry : fs::directory_iterator(directory())) fs::remove_all(entry);
    add_frequencies({{460.375, "CITY"}, {146.52, "SHERIFF"}, {155.1, "STATE"}});
    add_keywords({"POLICE"});
    const std::vector<std::uint8_t> keyword_keys = bytes_of("KEYWORDS.K01");
    c.damage();
    start_at({1991, 10, 5, 6, 9, 0, 0, 0});
    machine().key(kAnyKey).look().key(kCtrlEsc);
    run();
    const platform::DisplayMemory& browse = look(0);
    EXPECT_EQ(text(browse, 6, 16, 8), "146.5200") << c.name;
    EXPECT_EQ(text(browse, 7, 16, 8), "155.1000") << c.name;
    EXPECT_EQ(text(browse, 8, 16, 8), "460.3750") << c.name;
    EXPECT_EQ(text(browse, 25, 1, 2), "\xC8\xCD") << c.name;  // the message line is gone
    EXPECT_EQ(bytes_of("KEYWORDS.K01"), keyword_keys) << c.name;
  }
}

// The rebuilding message stands on the bottom row while the keys are rebuilt; a ".LOG" file
// beside the data file stops the rebuild in the halt window, which keeps it in view.
TEST_F(AppScenario, RebuildingMessageNamesTheFileInBlackOnLightGrey) {
  for (const std::string name : {"FREQS", "KEYWORDS"}) {
    for (const auto& entry : fs::directory_iterator(directory())) fs::remove_all(entry);
    add_frequencies({{146.52, "SHERIFF"}});
    add_keywords({"POLICE"});
    fs::remove(name + ".K01");
    std::ofstream(name + ".LOG") << "log";
    start_at({1991, 10, 5, 6, 9, 0, 0, 0});
    machine().key(kAnyKey).look().key(kEnter);
    EXPECT_EQ(run().exit_code, 255) << name;
    const std::string message = "REBUILDING KEY FILES FOR " + name;
    const std::size_t front = (80 - message.size() + 1) / 2;
    EXPECT_EQ(row_text(look(0), 25),
              std::string(front, ' ') + message + std::string(80 - front - message.size(), ' '))
        << name;
    EXPECT_EQ(attribute(look(0), 25, 1), 0x70) << name;
    EXPECT_NE(row_text(look(0), 15).find("LOGOUT ALREADY ACTIVE"), std::string::npos) << name;
  }
}

TEST_F(AppScenario, DataFileThatCannotBeOpenedKeepsTheStopWindowComingBack) {
  fs::create_directory("FREQS.DAT");
  machine().key(kAnyKey).look().key(kEnter).look().key(kEnter).look().key(kEsc);
  const runtime::RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(row_text(look(i), 11).find("Program Stop"), std::string::npos) << i;
    EXPECT_NE(row_text(look(i), 13).find("'FREQS: ACCESS DENIED'"), std::string::npos) << i;
  }
  EXPECT_FALSE(fs::exists("KEYWORDS.DAT"));  // never touched after FREQS failed
}

TEST_F(AppScenario, WithStopWindowSuppressedAFileThatCannotBeOpenedEndsTheRun) {
  fs::create_directory("FREQS.DAT");
  machine().key(kAnyKey);
  const runtime::RunResult result = run({"/C"});
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_FALSE(fs::exists("KEYWORDS.DAT"));
}

}  // namespace
}  // namespace app_test
