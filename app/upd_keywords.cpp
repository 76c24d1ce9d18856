// UPD_KEYWORDS: the one-field window form that adds, changes or deletes one keyword.

#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "app/update_form.h"
#include "screen/field_editor.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

// The slot that string_variable shows on row 3; run_update_form assigns MESSAGE to it.
constexpr ScreenVariable MESSAGE_LINE{1};

const Layout& layout() {
  const char h = '\xCD';  // ═
  // 34 columns plus two edges make the window's width of 36.
  const std::string sides = "\xBA" + run(0, 34) + "\xBA";
  // Fields are numbered by the order of the entry and pause items: 1 completes at once, 2 is the
  // keyword, 3 writes, 4 confirms a delete. The keyword's 10 characters fill columns 18 to 27, so
  // the next field starts at 28.
  static const Layout layout{
      {.attribute = 0x10, .height = 6, .width = 36, .top = 10, .left = 23},
      {
          coded_text(1, 1, "\xC9" + run(h, 34) + "\xBB", 0x1F),
          coded_text(2, 1, sides, 0x1F),
          coded_text(3, 1, sides, 0x1F),
          coded_text(5, 1, sides, 0x1F),
          paint(2, 10, 1, 19, 0x1B),
          text(2, 10, "Add/Modify Keywords", kUnder),
          string_variable(3, 4, MESSAGE_LINE, 30, 0x18),
          coded_text(4, 1, "\xCC" + run(h, 34) + "\xB9", 0x1F),
          paint(5, 10, 1, 8, 0x1C),
          text(5, 10, "KEYWORD:", kUnder),
          coded_text(6, 1, "\xC8" + run(h, 34) + "\xBC", 0x1F),
          entry(3, 34),
          entry(5, 18, kString10Picture, KEY.KEYWORDS.variable(),
                Colour{0, item_flag::kUnder | item_flag::kSelectedReverse}, 0)
              .with_flags(entry_option::kUpperCase | entry_option::kTrim),
          entry(5, 28),
          pause(5, 28, "", kUnder, 0),
      }};
  return layout;
}

}  // namespace

void UPD_KEYWORDS() {
  Procedure procedure;
  // These numbers must follow any change to the order of fields in the layout. A delete goes from
  // field 1 to 4, and Enter there leads to 3. With refresh and own_field left null, completing the
  // keyword field just lets the loop accept the next one.
  run_update_form({.file = KEYWORDS,
                   .layout = layout(),
                   .message = MESSAGE_LINE,
                   .write_field = 3,
                   .confirm_field = 4});
}

}  // namespace app
