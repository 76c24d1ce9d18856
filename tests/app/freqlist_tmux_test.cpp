// The freqlist program in a real terminal (tmux), used the way a user would: first run in an
// empty directory, entries added with keywords made on the way, changed, deleted, located,
// searched by keyword, both reports printed through NEBPRN, help on two screens, and a
// restart that finds everything as it was left.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/terminal/tmux_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using tmux_test::eventually;
using tmux_test::shell_quoted;

// Key bytes as a terminal in its default mode sends them.
namespace key {
const char* const kEnter = "0d";
const char* const kEsc = "1b";
const char* const kUp = "1b 5b 41";
const char* const kDown = "1b 5b 42";
const char* const kIns = "1b 5b 32 7e";
const char* const kDel = "1b 5b 33 7e";
const char* const kCtrlHome = "1b 5b 31 3b 35 48";
const char* const kF1 = "1b 4f 50";
const char* const kF2 = "1b 4f 51";
const char* const kF3 = "1b 4f 52";
const char* const kF8 = "1b 5b 31 39 7e";  // Ctrl-Esc
const char* const kF9 = "1b 5b 32 30 7e";  // Ctrl-Enter
}  // namespace key

// freqlist running in `directory` in a tmux server of its own, 80 by 25, printing to a file.
class FreqlistInTmux {
 public:
  FreqlistInTmux(const fs::path& directory, const fs::path& printer)
      : session_(80, 25,
                 "env -u COLORTERM -u NO_COLOR NEBPRN=" + shell_quoted(printer.string()) + " " +
                     shell_quoted(FREQLIST_PROGRAM) + "; sleep 30",
                 directory.string()) {}

  std::string text() const { return session_.text(); }
  bool shows(const std::string& wanted) const { return session_.shows(wanted); }
  bool hides(const std::string& gone) const { return session_.hides(gone); }
  // One key; a pause after it so that a lone Esc is not read as the start of a sequence.
  const FreqlistInTmux& press(const char* hex) const {
    session_.send(hex);
    std::this_thread::sleep_for(120ms);
    return *this;
  }
  const FreqlistInTmux& type(const std::string& text) const {
    session_.type(text);
    std::this_thread::sleep_for(120ms);
    return *this;
  }
  // Types each text into a field and leaves it with Enter.
  void fill(std::initializer_list<std::string> texts) const {
    for (const std::string& t : texts) type(t).press(key::kEnter);
  }
  // Waits until the program has ended (the pane goes on with the shell's sleep).
  bool program_ended() const {
    return eventually([&] { return session_.pane("#{pane_current_command}") == "sleep"; });
  }

 private:
  tmux_test::TmuxSession session_;
};

class FreqlistTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    directory_ = fs::temp_directory_path() / ("freqlist_tmux_" + std::to_string(getpid()));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string printed() const {
    std::ifstream in(directory_ / "printed.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path directory_;
};

TEST_F(FreqlistTerminal, AUsersSessionAndARestart) {
  const fs::path printer = directory_ / "printed.txt";
  {
    FreqlistInTmux app(directory_, printer);
    ASSERT_TRUE(app.shows("Press Any Key to Continue")) << app.text();
    app.type(" ");
    // First run: the add form at once; the keyword list is empty, so its own form opens.
    ASSERT_TRUE(app.shows("Record will be Added")) << app.text();
    app.fill({"146.52", "sheriff", "springfield", "greene", "dispatch"});
    ASSERT_TRUE(app.shows("Add/Modify Keywords")) << app.text();
    app.fill({"police"});
    ASSERT_TRUE(app.shows("POLICE")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.shows("146.5200  SHERIFF")) << app.text();

    // Two more, one with a second keyword added from the keyword list.
    app.press(key::kIns).fill({"460.375", "city fire", "springfield", "greene", "fireground"});
    ASSERT_TRUE(app.shows("Insert to Add New")) << app.text();
    app.press(key::kIns).fill({"fire"});
    ASSERT_TRUE(app.hides("Add/Modify Keywords")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.shows("460.3750  CITY FIRE")) << app.text();
    app.press(key::kIns).fill({"155.1", "state police", "capital", "marion", "patrol"});
    ASSERT_TRUE(app.shows("Insert to Add New")) << app.text();
    app.press(key::kDown).press(key::kEnter);
    ASSERT_TRUE(app.shows("155.1000  STATE POLICE")) << app.text();

    // Change the agency of 155.1 (the selected row), keeping the rest with F9 (Ctrl-Enter).
    app.press(key::kEnter);
    ASSERT_TRUE(app.shows("Record will be Changed")) << app.text();
    app.press(key::kEnter).press(key::kCtrlHome).type("highway patrol").press(key::kF9);
    ASSERT_TRUE(app.shows("Insert to Add New")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.shows("155.1000  HIGHWAY PATROL")) << app.text();

    // Delete 146.52 (the first row).
    app.press(key::kUp).press(key::kDel);
    ASSERT_TRUE(app.shows("Press Enter to Delete")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.hides("146.5200")) << app.text();

    // Locate by typing.
    app.type("46");
    ASSERT_TRUE(app.shows("Locate Frequency:46")) << app.text();

    // Search by keyword FIRE (the first keyword) and print its report.
    app.press(key::kF2);
    ASSERT_TRUE(app.shows("Select Keyword to Search for")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.shows("Selected Keyword:FIRE")) << app.text();
    ASSERT_TRUE(app.shows("460.3750")) << app.text();
    EXPECT_EQ(app.text().find("155.1000"), std::string::npos) << app.text();
    app.press(key::kF3);
    ASSERT_TRUE(app.shows("ESC TO CANCEL - ANY KEY TO PRINT")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.hides("ESC TO CANCEL")) << app.text();
    app.press(key::kEsc);  // back to the keyword list
    ASSERT_TRUE(app.hides("Selected Keyword:")) << app.text();
    app.press(key::kEsc);  // the search ends
    ASSERT_TRUE(app.hides("Select Keyword to Search for")) << app.text();

    // The full report.
    app.press(key::kF3);
    ASSERT_TRUE(app.shows("ESC TO CANCEL - ANY KEY TO PRINT")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.hides("ESC TO CANCEL")) << app.text();

    // Help on the list and on the form.
    app.press(key::kF1);
    ASSERT_TRUE(app.shows("The main screen lists every frequency")) << app.text();
    app.press(key::kEsc);
    ASSERT_TRUE(app.hides("The main screen lists every frequency")) << app.text();
    app.press(key::kEnter);
    ASSERT_TRUE(app.shows("Record will be Changed")) << app.text();
    app.press(key::kF1);
    ASSERT_TRUE(app.shows("The form adds, changes or deletes one frequency")) << app.text();
    app.press(key::kEsc);
    ASSERT_TRUE(app.hides("The form adds, changes")) << app.text();
    app.press(key::kF8);  // Ctrl-Esc: the form closes, nothing written
    ASSERT_TRUE(app.hides("Update Frequency Listing")) << app.text();

    // Quit.
    app.press(key::kEsc);
    EXPECT_TRUE(app.program_ended()) << app.text();
  }

  const std::string report = printed();
  EXPECT_NE(report.find("Keyword Report"), std::string::npos);
  EXPECT_NE(report.find("Keyword:FIRE"), std::string::npos);
  EXPECT_NE(report.find("Full Frequency Report"), std::string::npos);
  EXPECT_NE(report.find("155.1000"), std::string::npos);
  EXPECT_NE(report.find("HIGHWAY PATROL"), std::string::npos);
  EXPECT_EQ(report.find("146.5200"), std::string::npos);

  FreqlistInTmux again(directory_, printer);
  ASSERT_TRUE(again.shows("Press Any Key to Continue")) << again.text();
  again.type(" ");
  ASSERT_TRUE(again.shows("155.1000  HIGHWAY PATROL")) << again.text();
  EXPECT_TRUE(again.shows("460.3750  CITY FIRE")) << again.text();
  EXPECT_EQ(again.text().find("146.5200"), std::string::npos) << again.text();
  again.press(key::kF2).press(key::kEnter);
  EXPECT_TRUE(again.shows("Selected Keyword:FIRE")) << again.text();
  again.press(key::kF8).press(key::kF8).press(key::kEsc);
  EXPECT_TRUE(again.program_ended()) << again.text();
}

}  // namespace
