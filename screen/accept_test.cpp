#include "screen/accept.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "runtime/fixed_string.h"
#include "runtime/program_end.h"
#include "screen/entry_test_fixture.h"
#include "screen/field_editor.h"
#include "screen/picture.h"

namespace screen {
namespace {

constexpr Picture kWidth10 = string_picture(10);
constexpr Picture kWidth15 = string_picture(15);
constexpr Picture kWidth20 = string_picture(20);
constexpr Picture kFrequency = make_picture(PictureKind::kNumeric, "zz9.9999", {.floating = true});

// A form like the frequency form: a control field, the frequency, agency and location, two
// more control fields and a pause field.
class AcceptTest : public EntryTest {
 protected:
  AcceptTest()
      : form_(Header{.attribute = 0x4E, .height = 15, .width = 38, .top = 7, .left = 22},
              {
                  entry(3, 35),                                                        // 1
                  entry(5, 16, kFrequency, runtime::Variable(frequency_), 0x4B, 0x34)  // 2
                      .with_flags(entry_option::kInsert),
                  entry(6, 16, kWidth20, runtime::Variable(agency_), 0x4B, 0x34)  // 3
                      .with_flags(entry_option::kUpperCase | entry_option::kTrim),
                  entry(7, 16, kWidth15, runtime::Variable(location_), 0x4B, 0x34),  // 4
                  entry(10, 16),                                                     // 5
                  entry(10, 26),                                                     // 6
                  pause(10, 26, "", 0x4E, 0x4E),                                     // 7
              }) {
    open_screen(form_);
  }

  double frequency_ = 0;
  runtime::FixedString<30> agency_{"OLD AGENCY"};
  runtime::FixedString<15> location_{"TOWN"};
  Layout form_;
};

TEST_F(AcceptTest, FieldsRunInOrderAndEachCompletionReturns) {
  EXPECT_EQ(accept(), 1);  // no picture: completes at once, no key read
  EXPECT_EQ(last_key(), kNoKey);
  machine_.type("146.52").key(kEnter);
  EXPECT_EQ(accept(), 2);
  EXPECT_DOUBLE_EQ(frequency_, 146.52);
  machine_.key(kCtrlEnd).type("  abc").key(kDown);
  EXPECT_EQ(accept(), 3);
  EXPECT_EQ(agency_.view(), "ABC" + std::string(27, ' '));
  EXPECT_EQ(last_field(), 3);
  EXPECT_EQ(top_screen()->current_field, 4);
}

TEST_F(AcceptTest, HotKeyMidEntryEndsAcceptWithTheOldValue) {
  hot_key(kCtrlEsc);
  accept();
  machine_.type("99").key(kCtrlEsc);
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(last_key(), kCtrlEsc);
  EXPECT_DOUBLE_EQ(frequency_, 0);
}

TEST_F(AcceptTest, BackwardFromFieldOneBeepsAndStays) {
  // Field 2 left backward reaches field 1, which has no picture and completes at once.
  accept();
  machine_.key(kUp);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(last_key(), kUp);
  EXPECT_EQ(machine_.beeps(), 0);

  // A first field that is edited: Up there beeps and the field is entered again.
  runtime::FixedString<10> text("A");
  const Layout single(Header{}, {entry(1, 1, kWidth10, runtime::Variable(text), 7, 0x70)});
  open_screen(single);
  machine_.key(kUp).type("B").key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(machine_.beeps(), 1);
  EXPECT_EQ(text.trimmed(), "B");
}

TEST_F(AcceptTest, EscGoesBackToThePreviouslyEnteredField) {
  accept();
  machine_.key(kEnter);
  EXPECT_EQ(accept(), 2);
  machine_.type("new").key(kEsc).key(kEsc);  // undo, then leave backward to field 2
  machine_.key(kEnter);
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(agency_.trimmed(), "OLD AGENCY");
}

TEST_F(AcceptTest, JumpClearsTheMarksOfTheFieldsBetween) {
  // The delete dialogue: from field 1 straight to the pause field; Esc there goes back past
  // the fields never entered to field 1.
  accept();
  goto_field(7);
  machine_.key(kEsc);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(last_key(), kEsc);

  // A field entered before the jump is visited: Esc stops there.
  machine_.key(kEnter);
  EXPECT_EQ(accept(), 2);
  goto_field(7);
  machine_.key(kEsc).key(kEnter);
  EXPECT_EQ(accept(), 2);
}

TEST_F(AcceptTest, CompleteAllRunsToTheEndOfTheList) {
  show_fields();
  hot_key(kCtrlEnter);
  accept();
  machine_.type("12").key(kCtrlEnter);
  EXPECT_EQ(accept(), 2);
  save_fields();  // what the screen shows goes into the variables
  goto_field(last_field());
  goto_field();
  EXPECT_EQ(last_key(), kNoKey);
  std::vector<int> completed;
  for (int i = 0; i < 6; ++i) completed.push_back(accept());  // no key is read
  EXPECT_EQ(completed, (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(top_screen()->complete_all);
  EXPECT_DOUBLE_EQ(frequency_, 12);
  EXPECT_EQ(agency_.trimmed(), "OLD AGENCY");
}

TEST_F(AcceptTest, ShowSaveAndClearFields) {
  frequency_ = 0.5;
  show_fields();
  EXPECT_EQ(row_text(11, 37, 8), "  0.5000");  // window row 5, column 16
  EXPECT_EQ(row_text(12, 37, 20), "OLD AGENCY          ");

  // The field shows 20 of the agency's 30 characters; saving keeps the other 10.
  agency_ = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  show_fields(3);
  write_text(12, 37, "X");
  save_fields(-16384 + 3 - top_screen()->current_field);  // relative: field 3
  EXPECT_EQ(agency_.view(), "XBCDEFGHIJKLMNOPQRSTUVWXYZ0123");

  clear_fields(4, 2);  // either order
  EXPECT_DOUBLE_EQ(frequency_, 0);
  EXPECT_EQ(agency_.trimmed(), "");
  EXPECT_EQ(location_.trimmed(), "");
  EXPECT_EQ(row_text(13, 37, 15), std::string(15, ' '));
}

TEST_F(AcceptTest, SavingAfterAHotKeyTakesTheWholeEditedTextOfANarrowField) {
  // Ctrl-Enter in the 20-wide agency field of 30 characters: the screen holds only the
  // window, yet what was typed beyond it and what was blanked both count.
  agency_ = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  show_fields();
  hot_key(kCtrlEnter);
  accept();
  machine_.key(kEnter);
  accept();
  machine_.key(kCtrlHome).type("police");
  for (int i = 0; i < 19; ++i) machine_.key(kRight);
  machine_.type("z").key(kCtrlEnter);
  EXPECT_EQ(accept(), 3);
  EXPECT_EQ(agency_.view(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");  // a hot key stores nothing
  save_fields();
  EXPECT_EQ(agency_.view(), "POLICE" + std::string(19, ' ') + "Z" + std::string(4, ' '));
}

std::string prompt_seen;
void look_at_the_prompt() {
  const platform::DisplayMemory& display = platform::machine().display();
  prompt_seen.clear();
  for (int column = 3; column <= 8; ++column) {
    prompt_seen += static_cast<char>(display.at(2, column).character);
  }
  prompt_seen += ' ' + std::to_string(display.at(2, 3).attribute);
}

TEST_F(AcceptTest, PauseFieldShowsItsPromptWhileItWaitsAndGoesByTheKey) {
  runtime::FixedString<5> prompt("PRESS");
  const Layout layout(Header{.attribute = 0x07},
                      {entry(1, 1), pause(2, 3, runtime::Variable(prompt), 0x4F, 0x4F)});
  struct Case {
    KeyCode key;
    int field;  // ACCEPT's result
  };
  for (const Case& c : {Case{'x', 2}, Case{kEnter, 2}, Case{kEsc, 1}, Case{kUp, 1}}) {
    open_screen(layout);
    write_text(2, 3, "under!");
    accept();
    set_idle_procedure(look_at_the_prompt, 0);
    machine_.wait(std::chrono::milliseconds(100)).key(c.key);
    EXPECT_EQ(accept(), c.field) << c.key;
    set_idle_procedure();
    EXPECT_EQ(prompt_seen, "PRESS! 79") << c.key;
    EXPECT_EQ(row_text(2, 3, 6), "under!") << c.key;
    if (c.field == 2) {
      EXPECT_EQ(width_of(), 5) << "the current area is the prompt's";
    }
  }
}

TEST_F(AcceptTest, NoOpenScreenIsAFatalError) {
  reset_screens();
  EXPECT_EQ(last_field(), 0);
  EXPECT_THROW(accept(), runtime::ProgramEnd);
}

TEST_F(AcceptTest, ScreenWithoutFieldsGivesZero) {
  const Layout empty(Header{}, {text(1, 1, "title", 7)});
  open_screen(empty);
  EXPECT_EQ(accept(), 0);
}

}  // namespace
}  // namespace screen
