// The two reports, byte for byte against images built from their layouts: the full report of
// every frequency (F3 on the frequency list) and the report of one keyword (F3 on the search
// list), with their paging, and the ways out before and during printing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "screen/key_codes.h"
#include "screen/picture.h"
#include "tests/app/app_scenario.h"

namespace app_test {
namespace {

using namespace screen;

// A printed line of `width` characters: blanks with each text at its 1-based column.
std::string columns(std::size_t width,
                    std::initializer_list<std::pair<int, std::string_view>> texts) {
  std::string line(width, ' ');
  for (const auto& [column, text] : texts) {
    line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  }
  return line;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The values the headers show: the run's date and time (nothing moves the virtual clock
// while the reports print) and the page number through its picture.
const std::string kDate = padded("October 5, 1991", 21);
const std::string kTime = " 9:00:00";
std::string page(int n) {
  return format(app::kPageNumberPicture, n);
}
std::string frequency(double value) {
  return format(app::kFrequencyPicture, value);
}

std::string footer(int fill) {
  return "\r" + std::string(static_cast<std::size_t>(fill), '\n') + std::string(26, ' ') +
         "Frequency Vorsyl Version 1.10" + "\r\n\n\r\f\r";
}

std::string keyword_header(int n, const std::string& keyword) {
  return columns(75, {{6, "Keyword Report"}, {60, "Page Number:"}, {73, page(n)}}) + "\n\r" +
         columns(75, {{6, "Date Printed:"}, {19, kDate}, {55, "Time Printed:"}, {68, kTime}}) +
         "\n\n\r" + columns(49, {{32, "Keyword:"}, {40, padded(keyword, 10)}}) + "\n\n\r" +
         "Freq:    Agency:               Location:        County:          Usage:\n\r" +
         "-------- --------------------  ---------------  ---------------  ---------------" +
         "\r\n\n\r";
}

std::string keyword_detail(const Frequency& r) {
  return columns(80, {{1, frequency(r.frequency)},
                      {10, padded(r.agency, 20)},
                      {32, padded(r.location, 15)},
                      {49, padded(r.county, 15)},
                      {66, padded(r.usage, 15)}}) +
         "\n\r \r\n\r";
}

std::string full_header(int n) {
  return columns(71, {{10, "Full Frequency Report"}, {57, "Page Number"}, {69, page(n)}}) + "\n\r" +
         columns(71, {{10, "Date Printed:"}, {24, kDate}, {50, "Time Printed:"}, {64, kTime}}) +
         "\n\n\r" + "Frequency             City/Origin          County\n\r" +
         "Agency                                     Usage                  Keyword\n\r" +
         "--------------------  ---------------      ---------------        ----------" +
         "\r\n\n\r";
}

std::string full_detail(const Frequency& r) {
  return columns(58, {{1, frequency(r.frequency)},
                      {23, padded(r.location, 15)},
                      {44, padded(r.county, 15)}}) +
         "\n\r" +
         columns(
             76,
             {{1, padded(r.agency, 30)}, {44, padded(r.usage, 15)}, {67, padded(r.keyword, 10)}}) +
         "\n\r \r\n\r";
}

// Records 101, 102, ... with every field filled, the agency 30 characters long.
std::vector<Frequency> full_records(int count, const std::string& keyword) {
  std::vector<Frequency> records;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    records.emplace_back(100 + i, padded("AGENCY " + n, 24) + "ABCDEF", keyword, "CITY " + n,
                         "USAGE " + n, "COUNTY " + n);
  }
  return records;
}

class Reports : public AppScenario {
 protected:
  // The printed bytes against the expected image; a difference is shown from where it starts.
  void expect_printed(const std::string& expected) {
    const std::string actual = printed();
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end()) return;
    const auto at = static_cast<std::size_t>(a - actual.begin());
    ADD_FAILURE() << "printed " << actual.size() << " bytes, expected " << expected.size()
                  << "; first difference at byte " << at << ":\n  printed  "
                  << testing::PrintToString(actual.substr(at, 80)) << "\n  expected "
                  << testing::PrintToString(expected.substr(at, 80));
  }
};

TEST_F(Reports, FullReportPutsSixteenRecordsOnAPageAndTheAgencyWhole) {
  const std::vector<Frequency> records = full_records(17, "POLICE");
  add_frequencies(records);
  add_frequencies({{0, "NEVER PRINTED", "POLICE"}});
  add_keywords({"POLICE"});
  machine().key(kAnyKey).key(kF3).look().key(kEnter).look().key(kCtrlEsc);
  run();
  std::string expected = "\r" + full_header(1);
  for (int i = 0; i < 16; ++i) expected += full_detail(records[static_cast<std::size_t>(i)]);
  expected += footer(2) + full_header(2) + full_detail(records[16]) + "\r" + footer(47);
  expect_printed(expected);
  // The confirmation window, and the page refreshed from its first row afterwards.
  bool asked = false;
  for (int row = 1; row <= 25; ++row) {
    asked = asked ||
            row_text(look(0), row).find(" ESC TO CANCEL - ANY KEY TO PRINT") != std::string::npos;
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(text(look(1), 6, 16, 8), "101.0000");
}

TEST_F(Reports, KeywordReportPutsTwentyFourRecordsOnAPageAndCutsTheAgency) {
  std::vector<Frequency> records = full_records(27, "FIRE");
  records[3].keyword = "POLICE";  // left out of the report
  records[20].keyword = "POLICE";
  add_frequencies(records);
  add_keywords({"FIRE", "POLICE"});
  machine().key(kAnyKey).key(kF2).key(kEnter).key(kF3).key(kEnter).look().key(kCtrlEsc);
  machine().key(kCtrlEsc).key(kCtrlEsc);
  run();
  std::vector<Frequency> fire;
  for (const Frequency& r : records) {
    if (r.keyword == "FIRE") fire.push_back(r);
  }
  ASSERT_EQ(fire.size(), 25u);
  std::string expected = "\r" + keyword_header(1, "FIRE");
  for (int i = 0; i < 24; ++i) expected += keyword_detail(fire[static_cast<std::size_t>(i)]);
  expected += footer(0) + keyword_header(2, "FIRE") + keyword_detail(fire[24]) + "\r" + footer(46);
  expect_printed(expected);
  EXPECT_EQ(text(look(0), 6, 7, 8), "101.0000");  // the search list refreshed from its top
}

TEST_F(Reports, EscAtTheConfirmationPrintsNothing) {
  add_frequencies(full_records(3, "POLICE"));
  add_keywords({"POLICE"});
  machine().key(kAnyKey).key(kF3).key(kEsc).look().key(kCtrlEsc);
  run();
  expect_printed("");
  EXPECT_EQ(text(look(0), 6, 16, 8), "101.0000");
}

TEST_F(Reports, CtrlEscWhilePrintingStopsAfterTheCurrentRecordWithTheFooter) {
  const std::vector<Frequency> records = full_records(5, "POLICE");
  add_frequencies(records);
  add_keywords({"POLICE"});
  // Keys typed while the report prints: 'x' is read and dropped, Ctrl-Esc stops it.
  machine().key(kAnyKey).key(kF3).key(kEnter).key('x').key(kCtrlEsc).look().key(kCtrlEsc);
  run();
  expect_printed("\r" + full_header(1) + full_detail(records[0]) + footer(47));
  EXPECT_EQ(text(look(0), 22, 44, 8), "        ");  // 'x' never reached the locator
}

TEST_F(Reports, EachReportStartsAgainAtPageOne) {
  const std::vector<Frequency> records = full_records(1, "POLICE");
  add_frequencies(records);
  add_keywords({"POLICE"});
  machine().key(kAnyKey).key(kF3).key(kEnter).look().key(kF3).key(kEnter).look().key(kCtrlEsc);
  run();
  const std::string once = "\r" + full_header(1) + full_detail(records[0]) + "\r" + footer(47);
  expect_printed(once + once);
}

// The search list opens the add form when no frequency has the keyword, so its F3 is never
// reached then; the report is asked for directly.
void keyword_report_of_an_unused_keyword() {
  app::G_OPENFILES();
  app::SEARCH_KEYWORD = "UNUSED";
  app::PRINT_KEYWRD();
}

TEST_F(Reports, KeywordWithNoFrequencyPrintsOnePageWithoutDetails) {
  add_frequencies(full_records(3, "POLICE"));
  add_keywords({"POLICE", "UNUSED"});
  machine().key(kEnter);
  run_procedure(keyword_report_of_an_unused_keyword);
  expect_printed("\r" + keyword_header(1, "UNUSED") + "\r" + footer(48));
}

}  // namespace
}  // namespace app_test
