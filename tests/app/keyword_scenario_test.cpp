// The keyword list (picking, adding, changing and deleting keywords) and the keyword search
// with its list of the frequencies of one keyword.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "tests/app/app_scenario.h"

namespace app_test {
namespace {

using namespace screen;
using Texts = std::vector<std::string>;

class Keywords : public AppScenario {
 protected:
  // The keyword list's table: rows 6 to 18, keywords from column 11, bar from column 10.
  static Texts keyword_rows(const platform::DisplayMemory& screen) {
    return column_texts(screen, 11, 10, 6, 13);
  }
  static int keyword_bar(const platform::DisplayMemory& screen) {
    return bar_row(screen, 10, 0x02, 6, 13);
  }
  // The frequencies of one keyword: frequency from column 7, agency from 18, bar from 6.
  static Texts shown_frequencies(const platform::DisplayMemory& screen) {
    return column_texts(screen, 7, 8);
  }
  static Texts shown_agencies(const platform::DisplayMemory& screen) {
    return column_texts(screen, 18, 20);
  }
  // "K01", "K02", ...: keywords in key order.
  static Texts numbered_keywords(int count) {
    Texts keywords;
    for (int i = 1; i <= count; ++i) keywords.push_back((i < 10 ? "K0" : "K") + std::to_string(i));
    return keywords;
  }
};

TEST_F(Keywords, KeywordListOpensOnTheRecordsKeywordOrTheFirstNotBelowIt) {
  struct Case {
    const char* keyword;  // the record's
    const char* first;    // the first row of the keyword list
    int bar;
  };
  for (const Case& c : {Case{"K05", "K05", 1}, Case{"K05A", "K06", 1}, Case{"K29", "K18", 12},
                        Case{"", "K01", 1}}) {
    for (const auto& entry : std::filesystem::directory_iterator(directory()))
      std::filesystem::remove_all(entry);
    add_keywords(numbered_keywords(30));
    add_frequencies({{146.52, "SHERIFF", c.keyword}});
    start_at({1991, 10, 5, 6, 9, 0, 0, 0});
    machine().key(kAnyKey).key(kEnter).key(kCtrlEnter).look().key(kCtrlEsc).key(kCtrlEsc);
    run();
    EXPECT_EQ(keyword_rows(look(0)).front(), c.first) << c.keyword;
    EXPECT_EQ(keyword_bar(look(0)), c.bar) << c.keyword;
  }
}

TEST_F(Keywords, PickedKeywordGoesIntoTheRecordAndNoPickReturnsToTheUsage) {
  add_keywords({"FIRE", "POLICE"});
  add_frequencies({{146.52, "SHERIFF", "POLICE"}});
  machine().key(kAnyKey).key(kEnter).key(kCtrlEnter).key(kEsc).look();  // no pick
  machine().key(kEnter).key(kUp).key(kEnter).look().key(kCtrlEsc);      // FIRE picked
  run();
  EXPECT_EQ(text(look(0), 8, 29, 24), "Update Frequency Listing");
  EXPECT_EQ(look(0).cursor_row, 15);  // the usage field
  EXPECT_EQ(frequencies_on_disk()[0].keyword, "FIRE");
  EXPECT_EQ(text(look(1), 6, 3, 10), "FIRE      ");
}

TEST_F(Keywords, KeywordAddedAgainInAnotherCaseIsASecondRow) {
  add_keywords({"Police"});
  add_frequencies({{146.52, "SHERIFF", "Police"}});
  machine().key(kAnyKey);
  machine().key(kF2).key(kIns).type("police").key(kEnter).look().key(kCtrlEsc).key(kCtrlEsc);
  run();
  EXPECT_EQ(keyword_rows(look(0)), (Texts{"Police", "POLICE"}));
  EXPECT_EQ(keyword_bar(look(0)), 2);
  EXPECT_EQ(keywords_on_disk(), (Texts{"Police", "POLICE"}));
}

TEST_F(Keywords, ChangingAKeywordLeavesTheFrequenciesThatCarryIt) {
  add_keywords({"POLICE"});
  add_frequencies({{146.52, "SHERIFF", "POLICE"}});
  machine().key(kAnyKey).key(kF2).key(kCtrlEnter).key(kCtrlHome).type("law").key(kEnter);
  machine().look().key(kCtrlEsc).key(kCtrlEsc);
  run();
  EXPECT_EQ(keyword_rows(look(0)), Texts{"LAW"});
  EXPECT_EQ(keywords_on_disk(), Texts{"LAW"});
  EXPECT_EQ(frequencies_on_disk()[0].keyword, "POLICE");
}

TEST_F(Keywords, DeletingTheLastKeywordOpensTheAddForm) {
  add_keywords({"POLICE"});
  add_frequencies({{146.52, "SHERIFF", "POLICE"}});
  machine().key(kAnyKey).key(kF2).key(kDel).look().key(kEnter).look().key(kEsc).look();
  machine().key(kCtrlEsc);
  run();
  EXPECT_EQ(text(look(0), 12, 26, 21), "Press Enter to Delete");
  EXPECT_TRUE(keywords_on_disk().empty());
  EXPECT_EQ(text(look(1), 11, 32, 19), "Add/Modify Keywords");
  EXPECT_EQ(text(look(1), 12, 26, 20), "Record will be Added");
  // Abandoning that add ends the keyword list: the search window's field 1 ends the search.
  EXPECT_EQ(text(look(2), 4, 4, 7), "Keyword");
  EXPECT_EQ(text(look(2), 6, 16, 8), "146.5200");
}

TEST_F(Keywords, SearchShowsTheMatchingFrequenciesOnConsecutiveRows) {
  std::vector<Frequency> records = numbered_frequencies(40, 101, 1, "POLICE");
  records[1].keyword = "FIRE";
  records[38].keyword = "FIRE";
  add_frequencies(records);
  add_keywords({"FIRE", "POLICE"});
  machine().key(kAnyKey).key(kF2).look().key(kEnter).look().key(kEsc).look().key(kEsc).look();
  machine().key(kCtrlEsc);
  run();
  // The search window, with the keyword list over it at the first keyword.
  EXPECT_EQ(text(look(0), 5, 34, 28), "Select Keyword to Search for");
  EXPECT_EQ(keyword_bar(look(0)), 1);
  const platform::DisplayMemory& found = look(1);
  EXPECT_EQ(text(found, 4, 26, 10), "FIRE      ");
  EXPECT_EQ(shown_frequencies(found), (Texts{"102.0000", "139.0000"}));
  EXPECT_EQ(shown_agencies(found), (Texts{"AGENCY 2", "AGENCY 39"}));
  EXPECT_EQ(bar_row(found, 6, 0x61), 1);
  EXPECT_EQ(text(found, 22, 59, 1) + text(found, 22, 72, 1), "  ");
  // Leaving the list brings the keyword list back on the keyword just used.
  EXPECT_EQ(keyword_rows(look(2)), (Texts{"FIRE", "POLICE"}));
  EXPECT_EQ(keyword_bar(look(2)), 1);
  // Esc in the keyword list ends the search.
  EXPECT_EQ(text(look(3), 4, 4, 7), "Keyword");
  EXPECT_EQ(column_texts(look(3), 16, 8).size(), 15u);
}

TEST_F(Keywords, SearchListIndicatorsAreSwapped) {
  add_frequencies(numbered_frequencies(20, 101, 1, "POLICE"));
  add_keywords({"POLICE"});
  ScenarioMachine& m = machine().key(kAnyKey).key(kF2).key(kEnter).look();
  for (int i = 0; i < 15; ++i) m.key(kDown);
  m.look().key(kCtrlEsc);
  run();
  EXPECT_EQ(text(look(0), 22, 59, 1), "\x19");
  EXPECT_EQ(text(look(0), 22, 72, 1), " ");
  EXPECT_EQ(text(look(1), 22, 59, 1), "\x19");
  EXPECT_EQ(text(look(1), 22, 72, 1), "\x18");
  EXPECT_EQ(shown_frequencies(look(1)).front(), "102.0000");
}

TEST_F(Keywords, KeywordThatNoFrequencyCarriesOpensTheAddFormAndEscReturnsToTheKeywords) {
  add_frequencies({{146.52, "SHERIFF", "POLICE"}});
  add_keywords({"POLICE", "UNUSED"});
  machine().key(kAnyKey).key(kF2).key(kDown).key(kEnter).look().key(kEsc).look();
  machine().key(kCtrlEsc);
  run();
  EXPECT_EQ(text(look(0), 8, 29, 24), "Update Frequency Listing");
  EXPECT_EQ(text(look(0), 4, 26, 10), "UNUSED    ");
  EXPECT_EQ(keyword_rows(look(1)), (Texts{"POLICE", "UNUSED"}));
  EXPECT_EQ(keyword_bar(look(1)), 2);
  EXPECT_EQ(frequencies_on_disk().size(), 1u);
}

TEST_F(Keywords, SearchListLocatorSearchesTheWholeFile) {
  std::vector<Frequency> records = numbered_frequencies(40, 101, 1, "POLICE");
  for (int i : {4, 19, 29}) records[static_cast<std::size_t>(i)].keyword = "FIRE";
  add_frequencies(records);
  add_keywords({"FIRE", "POLICE"});
  machine().key(kAnyKey).key(kF2).key(kEnter).type("118").look().key(kCtrlEsc);
  run();
  EXPECT_EQ(text(look(0), 4, 67, 8), "118     ");
  // From 118 on: 120 and 130; fewer than a page, so the last page of matches, bar unmoved.
  EXPECT_EQ(shown_frequencies(look(0)), (Texts{"105.0000", "120.0000", "130.0000"}));
}

}  // namespace
}  // namespace app_test
