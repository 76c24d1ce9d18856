// The frequency list: paging and scrolling, the indicators, the typed-frequency locator, and
// the page after adding, changing and deleting through the form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/procedures.h"
#include "app/records.h"
#include "files/file.h"
#include "screen/key_codes.h"
#include "tests/app/app_scenario.h"

namespace app_test {
namespace {

using namespace screen;
using Texts = std::vector<std::string>;

constexpr int kFrequencyColumn = 16;
constexpr std::uint8_t kBar = 0x61;

class MainMenu : public AppScenario {
 protected:
  static Texts frequencies(const platform::DisplayMemory& screen) {
    return column_texts(screen, kFrequencyColumn, 8);
  }
  static int bar(const platform::DisplayMemory& screen) { return bar_row(screen, 2, kBar); }
  static std::string up(const platform::DisplayMemory& screen) { return text(screen, 22, 61, 1); }
  static std::string down(const platform::DisplayMemory& screen) { return text(screen, 22, 74, 1); }
  static std::string locator(const platform::DisplayMemory& screen) {
    return text(screen, 22, 44, 8);
  }
  // "n.0000" for each n from `first`, `count` of them.
  static Texts frequency_texts(int first, int count) {
    Texts texts;
    for (int n = first; n < first + count; ++n) texts.push_back(std::to_string(n) + ".0000");
    return texts;
  }
  // Opens the program on the browse of `count` records 101, 102, ...
  ScenarioMachine& browse_of(int count) {
    add_frequencies(numbered_frequencies(count, 101, 1, "POLICE"));
    add_keywords({"POLICE"});
    return machine().key(kAnyKey);
  }
};

TEST_F(MainMenu, RecordAddedIntoTheEmptyFileIsTheOnlyRowWithTheBar) {
  machine().key(kAnyKey);
  fill_fields(machine(), {"146.52", "sheriff", "springfield", "greene", "dispatch"});
  // The keyword list is empty: its add form opens at once; the new keyword is then picked.
  machine().type("police").key(kEnter).look().key(kEnter).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(column_texts(look(0), 11, 10, 6, 13), Texts{"POLICE"});
  const platform::DisplayMemory& browse = look(1);
  EXPECT_EQ(
      row_text(browse, 6),
      "\xBA POLICE       146.5200  SHERIFF              SPRINGFIELD      DISPATCH        \xBA");
  EXPECT_EQ(frequencies(browse), Texts{"146.5200"});
  EXPECT_EQ(bar(browse), 1);
  EXPECT_EQ(attribute(browse, 6, 79), kBar);
  EXPECT_EQ(up(browse) + down(browse), "  ");
  const std::vector<Frequency> disk = frequencies_on_disk();
  ASSERT_EQ(disk.size(), 1u);
  EXPECT_DOUBLE_EQ(disk[0].frequency, 146.52);
  EXPECT_EQ(disk[0].agency, "SHERIFF");
  EXPECT_EQ(disk[0].county, "GREENE");
  EXPECT_EQ(disk[0].keyword, "POLICE");
  EXPECT_EQ(keywords_on_disk(), Texts{"POLICE"});
}

TEST_F(MainMenu, FifteenRecordsFillOnePageAndDownOnTheLastRowReadsNothing) {
  ScenarioMachine& m = browse_of(15).look();
  for (int i = 0; i < 14; ++i) m.key(kDown);
  m.look().key(kDown).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(frequencies(look(0)), frequency_texts(101, 15));
  EXPECT_EQ(up(look(0)) + down(look(0)), "  ");
  EXPECT_EQ(bar(look(0)), 1);
  EXPECT_EQ(bar(look(1)), 15);
  EXPECT_EQ(frequencies(look(2)), frequency_texts(101, 15));
  EXPECT_EQ(bar(look(2)), 15);
}

TEST_F(MainMenu, SixteenthRecordShowsTheDownIndicatorAndDownScrollsOneRow) {
  ScenarioMachine& m = browse_of(16).look();
  for (int i = 0; i < 15; ++i) m.key(kDown);
  m.look().key(kUp).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(up(look(0)), " ");
  EXPECT_EQ(down(look(0)), "\x19");
  EXPECT_EQ(attribute(look(0), 22, 74), 0x1F);
  EXPECT_EQ(frequencies(look(1)), frequency_texts(102, 15));
  EXPECT_EQ(bar(look(1)), 15);
  EXPECT_EQ(up(look(1)), "\x18");
  EXPECT_EQ(down(look(1)), " ");
  // Up on row 14 only moves the bar.
  EXPECT_EQ(frequencies(look(2)), frequency_texts(102, 15));
  EXPECT_EQ(bar(look(2)), 14);
}

TEST_F(MainMenu, PagingKeys) {
  ScenarioMachine& m = browse_of(40).look();
  m.key(kPgDn).look().key(kPgDn).look().key(kPgDn).look();
  m.key(kPgUp).look().key(kCtrlPgUp).look().key(kCtrlPgDn).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(frequencies(look(1)), frequency_texts(116, 15));
  EXPECT_EQ(frequencies(look(2)), frequency_texts(126, 15));  // the last 15
  EXPECT_EQ(frequencies(look(3)), frequency_texts(126, 15));
  EXPECT_EQ(frequencies(look(4)), frequency_texts(111, 15));
  EXPECT_EQ(frequencies(look(5)), frequency_texts(101, 15));
  EXPECT_EQ(bar(look(5)), 1);
  EXPECT_EQ(frequencies(look(6)), frequency_texts(126, 15));
  EXPECT_EQ(bar(look(6)), 15);
  EXPECT_EQ(up(look(6)) + down(look(6)), "\x18 ");
}

TEST_F(MainMenu, QuicklyTypedFrequencyRunsOneSearchAfterTheLastKey) {
  add_frequencies({{146.52}, {155.1}, {453.1}, {460.0125}, {460.5}, {462.95}, {470.1}});
  add_frequencies(numbered_frequencies(20, 500, 1));
  browse_of(0).look().type("460").look().key(kCtrlEsc);
  run();
  EXPECT_EQ(locator(look(1)), "460     ");
  EXPECT_EQ(frequencies(look(1)).front(), "460.0125");
  EXPECT_EQ(bar(look(1)), 1);
  EXPECT_EQ(look(1).cursor_column, 47);
  // While the keys came one after the other, the page stayed where it was.
  int typed = 0;
  for (const auto& seen : machine().key_screens()) {
    if (seen.key != '6' && seen.key != '0') continue;
    ++typed;
    EXPECT_EQ(frequencies(seen.screen).front(), "146.5200") << "at key " << char(seen.key);
  }
  EXPECT_EQ(typed, 2);
}

TEST_F(MainMenu, LocatorLandsWithinTheLastPageOrOnTheLastRecord) {
  struct Case {
    const char* typed;
    int bar;
  };
  // Records 101 to 130: 125 is within the last page, anything above 130 selects 130.
  for (const Case& c : {Case{"125", 10}, Case{"999", 15}, Case{"130.0001", 15}}) {
    for (const auto& entry : std::filesystem::directory_iterator(directory()))
      std::filesystem::remove_all(entry);
    start_at({1991, 10, 5, 6, 9, 0, 0, 0});
    browse_of(30).type(c.typed).look().key(kCtrlEsc);
    run();
    EXPECT_EQ(frequencies(look(0)), frequency_texts(116, 15)) << c.typed;
    EXPECT_EQ(bar(look(0)), c.bar) << c.typed;
  }
}

TEST_F(MainMenu, LocatorTextRules) {
  browse_of(30);
  machine().type("123456789").look();          // the ninth character is ignored
  machine().key(kBackspace).look();            // shortened, searched again
  machine().key(kDown).look();                 // any other key clears it
  machine().type("1").key(kBackspace).look();  // empty again: no search
  machine().key(kCtrlEsc);
  run();
  EXPECT_EQ(locator(look(0)), "12345678");
  EXPECT_EQ(look(0).cursor_column, 52);
  EXPECT_EQ(locator(look(1)), "1234567 ");
  EXPECT_EQ(frequencies(look(1)).back(), "130.0000");
  EXPECT_EQ(locator(look(2)), "        ");
  EXPECT_EQ(look(2).cursor_column, 44);
  EXPECT_EQ(locator(look(3)), "        ");
  EXPECT_EQ(frequencies(look(3)), frequencies(look(2)));
}

// Typing waiting behind another key only holds the search back: Ins typed ahead of a frequency
// still opens the add form, and the frequency goes into it, not into the locator.
TEST_F(MainMenu, KeyTypedAheadOfCharactersStillTakesItsAction) {
  browse_of(3).key(kIns).type("146.52").look().key(kCtrlEsc).key(kCtrlEsc);
  run();
  EXPECT_EQ(text(look(0), 8, 29, 24), "Update Frequency Listing");
  EXPECT_EQ(text(look(0), 11, 37, 8), "146.52  ");
  EXPECT_EQ(locator(look(0)), "        ");
}

TEST_F(MainMenu, ChangedFrequencyRebuildsThePageFromTheMovedRecord) {
  ScenarioMachine& m = browse_of(40).key(kDown).key(kDown).key(kEnter);
  // The form: the frequency replaced, every other field kept, the keyword picked again.
  m.key(kBackspace).key(kBackspace).key(kBackspace).key(kBackspace).key(kBackspace);
  m.key(kBackspace).key(kBackspace).key(kBackspace).type("115.5").key(kCtrlEnter).key(kEnter);
  m.look().key(kCtrlEsc);
  run();
  const platform::DisplayMemory& browse = look(0);
  EXPECT_EQ(frequencies(browse).front(), "115.5000");
  EXPECT_EQ(bar(browse), 1);
  EXPECT_EQ(text(browse, 6, 26, 8), "AGENCY 3");
}

TEST_F(MainMenu, DeleteRebuildsThePageFromItsFirstRowAndKeepsTheBarRow) {
  ScenarioMachine& m = browse_of(40).key(kPgDn).key(kDown).key(kDown).look();
  m.key(kDel).look().key(kEnter).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(text(look(1), 9, 26, 21), "Press Enter to Delete");
  Texts expected = frequency_texts(116, 2);
  for (const std::string& t : frequency_texts(119, 13)) expected.push_back(t);
  EXPECT_EQ(frequencies(look(2)), expected);
  EXPECT_EQ(bar(look(2)), 3);
  EXPECT_EQ(frequencies_on_disk().size(), 39u);
}

TEST_F(MainMenu, DeletePromptKeys) {
  struct Case {
    const char* name;
    platform::KeyCode key;
    std::size_t left;  // records on disk afterwards
    int beeps;
  };
  for (const Case& c : {Case{"Esc", kEsc, 3, 0}, Case{"Ctrl-Enter", kCtrlEnter, 2, 0},
                        Case{"another key", 'x', 3, 1}}) {
    for (const auto& entry : std::filesystem::directory_iterator(directory()))
      std::filesystem::remove_all(entry);
    start_at({1991, 10, 5, 6, 9, 0, 0, 0});
    browse_of(3).key(kDel).key(c.key).look().key(kCtrlEsc);
    run();
    EXPECT_EQ(frequencies_on_disk().size(), c.left) << c.name;
    EXPECT_EQ(machine().beeps(), c.beeps) << c.name;
  }
}

TEST_F(MainMenu, DuplicateFrequenciesShowInTheOrderTheyWereAdded) {
  add_frequencies({{146.52, "FIRST"}, {155.1, "OTHER"}});
  browse_of(0).key(kIns);
  fill_fields(machine(), {"146.52", "second", "", "", ""});
  machine().key(kEnter).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(column_texts(look(0), 26, 20), (Texts{"FIRST", "SECOND", "OTHER"}));
  EXPECT_EQ(bar(look(0)), 2);
}

TEST_F(MainMenu, FrequencyZeroIsWrittenButNeverShown) {
  browse_of(2).key(kIns);
  fill_fields(machine(), {"", "nowhere", "", "", ""});
  machine().key(kEnter).look().key(kCtrlEsc);
  run();
  EXPECT_EQ(frequencies(look(0)), (Texts{"101.0000", "102.0000"}));
  const std::vector<Frequency> disk = frequencies_on_disk();
  ASSERT_EQ(disk.size(), 3u);
  EXPECT_EQ(disk[2].agency, "NOWHERE");
  EXPECT_DOUBLE_EQ(disk[2].frequency, 0);
}

// The agency field is 20 wide; a longer agency already in the file survives a change made
// through the fields with Enter and one run through with Ctrl-Enter.
TEST_F(MainMenu, ThirtyCharacterAgencyIsKeptWholeByAChange) {
  const std::string agency = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  add_frequencies({{146.52, agency, "POLICE", "OLDTOWN"}});
  add_keywords({"POLICE"});
  machine().key(kAnyKey).key(kEnter);
  machine().key(kEnter).key(kEnter).key(kCtrlHome).type("newtown").key(kEnter);
  machine().key(kEnter).key(kEnter).key(kEnter);      // county, usage; the keyword picked
  machine().key(kEnter).key(kCtrlEnter).key(kEnter);  // a second change with Ctrl-Enter
  machine().look().key(kCtrlEsc);
  run();
  const std::vector<Frequency> disk = frequencies_on_disk();
  ASSERT_EQ(disk.size(), 1u);
  EXPECT_EQ(disk[0].agency, agency);
  EXPECT_EQ(disk[0].location, "NEWTOWN");
  EXPECT_EQ(text(look(0), 6, 26, 20), agency.substr(0, 20));
}

TEST_F(MainMenu, EscOnTheTableEndsTheProgram) {
  browse_of(3).key(kEsc).key('x');
  EXPECT_EQ(run().exit_code, 0);
  for (const auto& seen : machine().key_screens()) EXPECT_NE(seen.key, 'x');
}

// The form opened for a change or a delete with no current record in FREQS, as no key path
// does: PUT and DELETE fail with 33.
std::int16_t action_after_the_form = -1;
template <std::int16_t kAction>
void form_without_a_current_record() {
  app::G_OPENFILES();
  files::get(app::FREQS, 0);
  app::ACTION = kAction;
  app::UPD_FREQ();
  action_after_the_form = app::ACTION;
}

TEST_F(MainMenu, FailedWriteShowsTheStopWindowTwiceThenClosesTheFormAsDone) {
  struct Case {
    const char* name;
    runtime::MainProcedure procedure;
    platform::KeyCode to_the_write;  // Ctrl-Enter runs through to the keyword list
    int picks;                       // Enter in the keyword list
  };
  for (const Case& c :
       {Case{"change", form_without_a_current_record<app::action::kChange>, kCtrlEnter, 1},
        Case{"delete", form_without_a_current_record<app::action::kDelete>, kEnter, 0}}) {
    for (const auto& entry : std::filesystem::directory_iterator(directory()))
      std::filesystem::remove_all(entry);
    add_frequencies({{146.52, "SHERIFF", "POLICE"}});
    add_keywords({"POLICE"});
    start_at({1991, 10, 5, 6, 9, 0, 0, 0});
    action_after_the_form = -1;
    machine().key(c.to_the_write);
    for (int i = 0; i < c.picks; ++i) machine().key(kEnter);
    machine().look().key(kEnter).look().key(kEnter).look().key(kEnter);
    run_procedure(c.procedure);
    ASSERT_EQ(machine().looks().size(), 2u) << c.name;  // no third stop window
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NE(row_text(look(i), 11).find("Program Stop"), std::string::npos) << c.name << i;
      EXPECT_NE(row_text(look(i), 13).find("'RECORD NOT AVAILABLE'"), std::string::npos)
          << c.name << i;
      EXPECT_EQ(text(look(i), 8, 29, 24), "Update Frequency Listing") << c.name << i;
    }
    EXPECT_EQ(action_after_the_form, app::action::kNone) << c.name;
    EXPECT_EQ(frequencies_on_disk().size(), 1u) << c.name;
  }
}

}  // namespace
}  // namespace app_test
