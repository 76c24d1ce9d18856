/*
 * Tests the help window from outside, by running it on a headless machine with scripted keys and
 * then reading the display. The fixture fills the screen with a known pattern, writes help files
 * with write_help_file into a directory of its own, and opens them through the same calls a
 * program uses. When the script runs out while help is still open, an exception ends the run and
 * leaves the page on the display for checking. The loaded index and the remembered links are
 * program-wide, so they last from one run to the next within a test until reset_help is called.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/help.h"
#include "help/help_file_writer.h"
#include "help/help_state.h"
#include "platform/headless_machine.h"
#include "runtime/settings.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/screen_stack.h"

namespace help {
namespace {

namespace fs = std::filesystem;
using platform::KeyCode;

// The three attributes differ, so a single cell shows whether it was drawn as page text, a link or
// the selected link.
constexpr std::uint8_t kPageColour = 0x30;
constexpr std::uint8_t kLinkColour = 0x1E;
constexpr std::uint8_t kSelectedColour = 0x70;

// A page of one row: its text, and a placed link over each "[...]" naming the given targets.
Page page_with(std::string_view text, std::vector<std::string_view> targets = {}) {
  Page page;
  page.height = 1;
  page.width = static_cast<int>(text.size());
  // The text then starts at row 5, column 10, where most of the checks look for it.
  page.fixed_position = true;
  page.top_row = 5;
  page.left_column = 10;
  for (char c : text) page.cells.push_back({static_cast<std::uint8_t>(c), kPageColour, 0});
  // Each search starts where the last link ended, so the targets pair with the brackets from left
  // to right. There must be a bracket pair for every target.
  std::size_t from = 0;
  for (std::string_view target : targets) {
    const std::size_t open = text.find('[', from);
    const std::size_t close = text.find(']', open);
    // The link covers its brackets, and its columns count from 1. In "page one [next]" the bracket
    // is at offset 9, giving column 10 and width 6; on a page at screen column 10 it starts at
    // column 19. The letter that selects it is the one after the bracket.
    page.links.push_back({true, 1, static_cast<int>(open) + 1, static_cast<int>(close - open + 1),
                          kSelectedColour, kLinkColour, static_cast<std::uint8_t>(text[open + 1]),
                          topic_name(target)});
    from = close;
  }
  return page;
}

class HelpWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::install_machine(&machine_);
    runtime::mutable_settings() = runtime::StartupSettings{};
    screen::reset_screens();
    screen::reset_keyboard();
    reset_help();
    // Neighbouring cells get different letters, so a screen restored one row or column off does
    // not pass for the original.
    for (int row = 1; row <= platform::kRows; ++row) {
      for (int column = 1; column <= platform::kColumns; ++column) {
        display().at(row, column) = {static_cast<std::uint8_t>('a' + (row + column) % 26), 0x1E};
      }
    }
    display().cursor_row = 22;
    display().cursor_column = 44;
    // Copied last, so that it holds both the pattern and the cursor position.
    before_ = display();
  }
  void TearDown() override {
    // The key handler is program-wide and would otherwise carry over to the next test in the same
    // process.
    screen::set_help_key_handler(nullptr);
    reset_help();
    fs::remove_all(directory_);
    // The machine is a member of the fixture, so the installed pointer must be cleared before the
    // fixture is destroyed.
    platform::install_machine(nullptr);
  }

  platform::DisplayMemory& display() { return machine_.display(); }

  void write_file(const std::vector<TopicPage>& pages, HelpFormat format = HelpFormat::kSplit) {
    write_bytes(write_help_file(format, pages));
  }
  // Takes raw bytes so that a test can damage a good file before it is written.
  void write_bytes(const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(directory_);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before help opens it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The path contains a slash, so find_help_file checks just this file and does not search the
    // directories.
    set_help_file(path_.string());
  }

  // Runs the help window on `topic` over the program's screen with these keys; true when it
  // was left, false when it was still open as the keys ran out.
  bool run_help(std::string_view topic, std::vector<KeyCode> keys) {
    // Assigning to the machine keeps its address, so the pointer installed in SetUp stays valid.
    machine_ = platform::HeadlessMachine();  // a fresh script each time, beeps counted anew
    // The new machine does not have the program's screen, and an earlier run may have left a page
    // on the old one.
    display() = before_;
    for (KeyCode key : keys) machine_.key(key);
    try {
      show_help(topic_name(topic), {22, 44, 8});
      return true;
    } catch (const platform::ScriptExhausted&) {
      // The exception leaves the window's key loop before its final restore, so the page or
      // message is still on the display.
      return false;
    }
  }

  std::string text_at(int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
      text.push_back(static_cast<char>(display().at(row, column + i).character));
    return text;
  }

  void expect_screen_as_before() {
    for (int row = 1; row <= platform::kRows; ++row) {
      for (int column = 1; column <= platform::kColumns; ++column) {
        // ASSERT stops at the first cell that differs, instead of reporting every cell of a
        // shifted screen.
        ASSERT_EQ(before_.at(row, column), display().at(row, column)) << row << "," << column;
      }
    }
    EXPECT_EQ(before_.cursor_row, display().cursor_row);
    EXPECT_EQ(before_.cursor_column, display().cursor_column);
    EXPECT_EQ(before_.cursor_shape, display().cursor_shape);
  }

  // The message box's middle row.
  std::string message() { return text_at(10, 21, 38); }

  platform::HeadlessMachine machine_;
  platform::DisplayMemory before_;
  // One directory per process: CTest runs the tests of this fixture side by side.
  fs::path directory_ =
      fs::temp_directory_path() / ("help_window_test_" + std::to_string(::getpid()));
  // Must stay below directory_, since members are initialised in the order they are declared.
  fs::path path_ = directory_ / "TEST.HLP";
};

// Each page links to the next, and the last one to RETURN, which leaves help. Page three is 17
// characters wide and reaches column 26; the others end at column 24, so they would not cover its
// remains.
std::vector<TopicPage> chain_of_four() {
  return {{topic_name("ONE"), page_with("page one [next]", {"TWO"})},
          {topic_name("TWO"), page_with("page two [next]", {"THREE"})},
          {topic_name("THREE"), page_with("page three [next]", {"FOUR"})},
          {topic_name("FOUR"), page_with("page four [back]", {"RETURN"})}};
}

TEST_F(HelpWindowTest, EscLeavesWithTheScreenExactlyAsItWas) {
  write_file(chain_of_four());
  // With no keys the run ends at the first key wait, when the first link is drawn as selected.
  ASSERT_FALSE(run_help("ONE", {}));
  EXPECT_EQ("page one [next]", text_at(5, 10, 15));
  EXPECT_EQ(kSelectedColour, display().at(5, 19).attribute);
  EXPECT_EQ(kPageColour, display().at(5, 10).attribute);
  EXPECT_TRUE(platform::cursor_shape::is_hidden(display().cursor_shape));

  EXPECT_TRUE(run_help("ONE", {screen::kEsc}));
  expect_screen_as_before();
}

TEST_F(HelpWindowTest, ThreeLinksThenThreePgUpReturnToTheFirstPageAndAFourthDoesNothing) {
  write_file(chain_of_four());
  const KeyCode kEnter = screen::kEnter, kPgUp = screen::kPgUp;
  ASSERT_FALSE(run_help("ONE", {kEnter, kEnter, kEnter}));
  EXPECT_EQ("page four", text_at(5, 10, 9));
  // Three links lead to page four, and two steps back lead to page two.
  ASSERT_FALSE(run_help("ONE", {kEnter, kEnter, kEnter, kPgUp, kPgUp}));
  EXPECT_EQ("page two ", text_at(5, 10, 9));
  // The fourth PgUp finds the history empty, which keeps the page and does not beep.
  ASSERT_FALSE(run_help("ONE", {kEnter, kEnter, kEnter, kPgUp, kPgUp, kPgUp, kPgUp}));
  EXPECT_EQ("page one ", text_at(5, 10, 9));
  EXPECT_EQ(0, machine_.beeps());
  // The screen behind is the program's: the longer page three left nothing behind.
  EXPECT_EQ(before_.at(5, 26), display().at(5, 26));
}

TEST_F(HelpWindowTest, F1GoesBackToTheFirstPageAndBeepsWithNoHistory) {
  write_file(chain_of_four());
  // Help was opened on TWO, so F1 returns there from page four and not to page one.
  ASSERT_FALSE(run_help("TWO", {screen::kEnter, screen::kEnter, screen::kFunctionBase + 1}));
  EXPECT_EQ("page two ", text_at(5, 10, 9));
  EXPECT_EQ(0, machine_.beeps());
  ASSERT_FALSE(run_help("TWO", {screen::kShiftFunctionBase + 1}));
  EXPECT_EQ(1, machine_.beeps());
}

TEST_F(HelpWindowTest, ALinkToReturnLeavesHelp) {
  write_file(chain_of_four());
  // PgDn follows a link just as Enter does. The target RETURN makes show() restore the screen and
  // end the key loop.
  EXPECT_TRUE(run_help("FOUR", {screen::kPgDn}));
  expect_screen_as_before();
}

TEST_F(HelpWindowTest, TopicsAreComparedInUpperCase) {
  write_file({{topic_name("UPDATE"), page_with("the form")}});
  // Filled in by hand to hold lower case. show_help passes it through topic_name again, which is
  // what makes it match.
  const TopicName lower_case{'u', 'p', 'd', 'a', 't', 'e', ' ', ' '};
  // Called without run_help, so the script is empty and the exception means that the window opened
  // and waited for a key.
  EXPECT_THROW(show_help(lower_case, {22, 44, 8}), platform::ScriptExhausted);
  EXPECT_EQ("the form", text_at(5, 10, 8));
}

TEST_F(HelpWindowTest, UnplacedLinkIsFollowedByEnterAndShowsNoLink) {
  Page first = page_with("first part");
  // The leading false makes the link unplaced, so the writer stores its normal attribute, letter
  // and target but no position.
  first.links.push_back({false, 0, 0, 0, 0x30, 0x30, ' ', topic_name("PART2")});
  write_file({{topic_name("PART1"), first}, {topic_name("PART2"), page_with("second part")}});
  ASSERT_FALSE(run_help("PART1", {}));
  for (int column = 10; column < 20; ++column)
    EXPECT_EQ(kPageColour, display().at(5, column).attribute);
  // Enter needs only a link on the page, placed or not, whereas Tab and the arrows work on placed
  // links alone.
  ASSERT_FALSE(run_help("PART1", {screen::kEnter}));
  EXPECT_EQ("second part", text_at(5, 10, 11));
}

TEST_F(HelpWindowTest, LinkKeysAndTheSelectionRememberedPerPage) {
  // On the screen [alpha] starts at column 10, [beta] at 18 and [gamma] at 25.
  write_file({{topic_name("MENU"), page_with("[alpha] [beta] [gamma]", {"A", "B", "C"})},
              {topic_name("A"), page_with("a")},
              {topic_name("B"), page_with("b")},
              {topic_name("C"), page_with("c")}});
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    const char* shown;
  };
  // Every case starts on link 0. Shift-Tab gives (0 + 3 - 1) % 3 = 2, the last link, and the
  // letter G matches [gamma] although the page has it in lower case.
  const Case cases[] = {
      {"Tab", {screen::kTab, screen::kEnter}, "b"},
      {"Shift-Tab wraps to the last", {screen::kShiftTab, screen::kEnter}, "c"},
      {"End then Home", {screen::kEnd, screen::kHome, screen::kEnter}, "a"},
      {"Right arrow", {screen::kRight, screen::kRight, screen::kEnter}, "c"},
      {"letter in either case", {'G', screen::kEnter}, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, a case would start on the link the previous one had followed. The reset
    // also clears the file name, so it is set again.
    reset_help();
    set_help_file(path_.string());
    ASSERT_FALSE(run_help("MENU", c.keys));
    EXPECT_EQ(c.shown, text_at(5, 10, 1));
  }
  // Back on the menu with PgUp, and at the next request, the link last left stays selected.
  ASSERT_FALSE(run_help("MENU", {'g', screen::kEnter, screen::kPgUp}));
  // Following the link stored the selection for the menu's index entry, and PgUp read it back.
  EXPECT_EQ(kSelectedColour, display().at(5, 25).attribute);  // [gamma]
  EXPECT_TRUE(run_help("MENU", {screen::kEsc}));
  // The index stays loaded between requests, and the remembered link with it.
  ASSERT_FALSE(run_help("MENU", {}));
  EXPECT_EQ(kSelectedColour, display().at(5, 25).attribute);
  EXPECT_EQ(kLinkColour, display().at(5, 10).attribute);
  // A letter no link starts with beeps.
  ASSERT_FALSE(run_help("MENU", {'z'}));
  EXPECT_EQ(1, machine_.beeps());
}

// Runs the same test on a file of each format, so that both of the writer's coders are read back
// through the window.
class BothFormatsWindow : public HelpWindowTest, public testing::WithParamInterface<HelpFormat> {};
INSTANTIATE_TEST_SUITE_P(Help, BothFormatsWindow,
                         testing::Values(HelpFormat::kCell, HelpFormat::kSplit));

TEST_P(BothFormatsWindow, PageIsDrawnNextToTheArea) {
  Page page = page_with("abc");
  page.fixed_position = false;
  // One cell with a different attribute shows that characters and attributes still belong together
  // after decoding; it appears at column 53.
  page.cells[1].attribute = 0x4F;
  write_file({{topic_name("MAIN_HEL"), page}}, GetParam());
  ASSERT_FALSE(run_help("MAIN_HEL", {}));
  // Area at row 22, column 44, width 8: to its right at column 52, on the row below.
  EXPECT_EQ("abc", text_at(23, 52, 3));
  EXPECT_EQ(0x4F, display().at(23, 53).attribute);
}

TEST_F(HelpWindowTest, MessagesForMissingAndDamagedHelp) {
  const auto good = write_help_file(HelpFormat::kCell, chain_of_four());
  const std::string no_help = "No help is available";
  const std::string no_topic = "No help for this topic can be found";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;  // empty: no file
    std::string file_name;
    std::string topic;
    std::string text;
  };
  auto bad_signature = good;
  // The signature is the two-byte format word at the start, and this is its high byte.
  bad_signature[1] = 0;
  auto bad_page = good;
  // The pages start at byte 6, after the two-byte format word and the four-byte index offset.
  bad_page[6] = 0xFF;  // first block length of page ONE far past the end
  bad_page[7] = 0xFF;
  auto cut_index = good;
  // The index runs to the end of the file, so its last entry is now one byte short.
  cut_index.pop_back();
  const Case cases[] = {
      {"no help file named", {}, "", "ONE", no_help},
      {"help file missing", {}, path_.string(), "ONE", no_help},
      {"wrong signature", bad_signature, path_.string(), "ONE", no_help},
      {"index cut short", cut_index, path_.string(), "ONE", no_help},
      {"topic not in the index", good, path_.string(), "NINE", no_topic},
      {"page damaged", bad_page, path_.string(), "ONE", no_topic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_help();
    // Removes the previous case's file, so that the cases without bytes find none.
    fs::remove_all(directory_);
    if (!c.bytes.empty()) write_bytes(c.bytes);
    // Comes after write_bytes, which sets a file name itself; the name given by the case has to
    // win.
    set_help_file(c.file_name);
    // With no history and no placed links these keys do nothing and make no sound, so the one beep
    // counted below comes from the message.
    ASSERT_FALSE(run_help(c.topic, {screen::kPgUp, screen::kTab, screen::kHome}));  // none leaves
    // The text is centred in the box, so it is searched for within the row and not compared with
    // the whole of it.
    EXPECT_NE(std::string::npos, message().find(c.text)) << message();
    EXPECT_EQ(1, machine_.beeps());
    EXPECT_TRUE(run_help(c.topic, {screen::kEsc}));
    expect_screen_as_before();
  }
}

TEST_F(HelpWindowTest, FileGoneAtALaterRequest) {
  write_file(chain_of_four());
  // This request loads the index. The next one has an index but no file, which gives a different
  // message from having no help at all.
  ASSERT_TRUE(run_help("ONE", {screen::kEsc}));
  fs::remove(path_);
  ASSERT_FALSE(run_help("ONE", {}));
  EXPECT_NE(std::string::npos, message().find("Help file cannot be found"));
}

TEST_F(HelpWindowTest, BrokenLinkShowsTheMessageAndPgUpGoesBack) {
  write_file({{topic_name("ONE"), page_with("page one [next]", {"MISSING"})}});
  ASSERT_FALSE(run_help("ONE", {screen::kEnter}));
  EXPECT_NE(std::string::npos, message().find("No help for this topic can be found"));
  // follow() puts the current page in the history before it looks up the target, so PgUp works
  // even when the target has no page.
  ASSERT_FALSE(run_help("ONE", {screen::kEnter, screen::kPgUp}));
  EXPECT_EQ("page one", text_at(5, 10, 8));
}

TEST_F(HelpWindowTest, F1WithoutATopicGoesToTheProgram) {
  write_file(chain_of_four());
  install();
  // The key goes straight to the machine from SetUp, because read_key is under test here and
  // run_help would replace the machine.
  machine_.key(screen::kFunctionBase + 1);
  EXPECT_EQ(screen::kFunctionBase + 1, screen::read_key());

  // With a default topic, F1 opens help; the key after leaving help reaches the program.
  set_help(std::nullopt, "one");
  // The window takes Esc with its own direct key read, so q is the first key that read_key
  // returns.
  machine_.key(screen::kFunctionBase + 1).key(screen::kEsc).key('q');
  EXPECT_EQ('q', screen::read_key());
  expect_screen_as_before();
}

TEST_F(HelpWindowTest, FileNameGetsItsExtension) {
  // The trailing spaces are dropped before the extension is added.
  set_help_file("FREQHELP   ");
  EXPECT_EQ("FREQHELP.HLP", help_file_name());
  // The dot belongs to the directory, so the name still counts as having no extension.
  set_help_file("dir.d/HELP");
  EXPECT_EQ("dir.d/HELP.HLP", help_file_name());
  set_help_file("OTHER.TXT");
  EXPECT_EQ("OTHER.TXT", help_file_name());
}

TEST_F(HelpWindowTest, HelpFileIsFoundAlongPath) {
  write_file(chain_of_four());
  const char* old_path = std::getenv("PATH");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old_path ? old_path : "";
  // The first directory does not exist, so the search has to go on past it to find the file.
  setenv("PATH", ("/nonexistent:" + directory_.string()).c_str(), 1);
  EXPECT_EQ((directory_ / "TEST.HLP").string(), find_help_file("TEST.HLP"));
  EXPECT_EQ("", find_help_file("ABSENT.HLP"));
  // The environment belongs to the whole process. The checks above use EXPECT, so this line is
  // reached even when one of them fails.
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace help
