// KEYWORD_LOOK: the small window of the keyword search. It lets the user pick a keyword from
// the keyword list, shows that keyword's frequencies (SHOW_KEYWORD), and brings the keyword
// list back for another choice until the user leaves it.

#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "app/run_through.h"
#include "screen/accept.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

constexpr ScreenVariable KEYWORD_DISPLAY{1};

// The order of the three entry items gives the field numbers that KEYWORD_LOOK tests: 1 is the way
// out, 2 the choice of a keyword, 3 the display of its frequencies. The display item and field 2
// share row 3, column 15, so KEYWORD_DISPLAY and SEARCH_KEYWORD must hold the same text.
const Layout& layout() {
  const char h = '\xCD';  // ═
  const std::string sides = "\xBA" + run(0, 35) + "\xBA";
  static const Layout layout{{.attribute = 0x0B, .height = 4, .width = 37, .top = 4, .left = 29},
                             {
                                 coded_text(1, 1, "\xC9" + run(h, 35) + "\xBB", 0x09),
                                 coded_text(2, 1, sides, 0x09),
                                 coded_text(3, 1, sides, 0x09),
                                 coded_text(4, 1, "\xC8" + run(h, 35) + "\xBC", 0x09),
                                 text(2, 6, "Select Keyword to Search for", 0x0B),
                                 display(3, 15, KEYWORD_DISPLAY, kString10Picture, 0x0B),
                                 entry(2, 34),
                                 entry(3, 15, runtime::Variable(SEARCH_KEYWORD)),
                                 entry(3, 25),
                             }};
  return layout;
}

}  // namespace

void KEYWORD_LOOK() {
  static std::int16_t SAVED_ACTION = 0;
  Procedure procedure;
  open_screen(layout());
  place_cursor();
  SEARCH_KEYWORD = "";
  show_fields();

  for (;;) {
    assign(KEYWORD_DISPLAY, SEARCH_KEYWORD.view());
    hot_key();
    hot_key(kCtrlEnter);
    hot_key(kCtrlEsc);
    accept();
    const platform::KeyCode key = last_key();
    const int field = last_field();
    if (key == kCtrlEsc) return;
    if (key == kCtrlEnter) {
      keep_fields_and_run_through(field);
      continue;
    }
    if (field == 1) {
      if (key == kEsc) return;
    } else if (field == 2) {
      KEY.KEYWORDS.assign(SEARCH_KEYWORD.view());
      // The result is not tested: without a current record, OPEN_PAGE starts the list at the first
      // keyword not below this key value.
      files::get(KEYWORDS, KEY.KEYWORDS_KEY);
      SAVED_ACTION = ACTION;
      ACTION = action::kSelect;
      LOOKUP_KEYWD();
      // A pick sets ACTION to kNone and leaves the chosen record in the buffer. Leaving the list
      // otherwise keeps kSelect, since begin_pass restores it on each pass.
      if (ACTION != action::kNone) {
        goto_field(1);
      } else {
        assign(KEYWORD_DISPLAY, KEY.KEYWORDS.view());
        SEARCH_KEYWORD = KEY.KEYWORDS.view();
        show_fields(2);
      }
      // Must follow the test above; field 3 needs the action from before the list, not the list's
      // result.
      ACTION = SAVED_ACTION;
    } else if (field == 3) {
      // With kDelete the window closes without showing frequencies. Otherwise, anything but kNone
      // from SHOW_KEYWORD leads back to field 2 and the list.
      if (ACTION != action::kDelete) {
        ACTION = action::kChange;
        SHOW_KEYWORD();
        if (ACTION != action::kNone) {
          goto_field(2);
          continue;
        }
      }
      ACTION = action::kNone;
      return;
    }
  }
}

}  // namespace app
