// UPD_FREQ: the window form that adds, changes or deletes one frequency. The keyword is
// picked from the keyword list, and picking it writes the record.

#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "app/update_form.h"
#include "files/file.h"
#include "screen/accept.h"
#include "screen/draw.h"
#include "screen/field_editor.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

constexpr ScreenVariable MESSAGE_LINE{1};
constexpr ScreenVariable KEYWORD_DISPLAY{2};

constexpr int kUsageField = 6;
constexpr int kKeywordField = 7;

// Fields on the painted column take its colour; selected, its reverse without bright.
constexpr Colour kOnColumn{0, item_flag::kUnder | item_flag::kSelectedReverse};
constexpr std::uint16_t kTextOptions = entry_option::kUpperCase | entry_option::kTrim;

const Layout& layout() {
  const char h = '\xCD';  // ═
  const std::string box_top = "\xC9" + run(h, 36) + "\xBB";
  const std::string box_bottom = "\xC8" + run(h, 36) + "\xBC";
  const std::string sides = "\xBA" + run(0, 36) + "\xBA";
  static const Layout layout{
      {.flags = screen_flag::kSnapshot,
       .attribute = 0x4E,
       .height = 15,
       .width = 38,
       .top = 7,
       .left = 22,
       .help = "UPDATE"},
      {
          coded_text(1, 1, box_top, 0x4F),
          coded_text(2, 1, sides, 0x4F),
          coded_text(3, 1, sides, 0x4F),
          paint(2, 8, 1, 24, 0x40),
          text(2, 8, "Update Frequency Listing", kUnder),
          paint(3, 5, 1, 30, 0x4A),
          string_variable(3, 5, MESSAGE_LINE, 30, kUnder),
          coded_text(4, 1, "\xCC" + run(h, 36) + "\xB9", 0x4F),
          paint(5, 16, 7, 1, 0x4B),
          coded_text(5, 1, sides, 0x4F),
          coded_text(6, 1, sides, 0x4F),
          coded_text(7, 1, sides, 0x4F),
          coded_text(8, 1, sides, 0x4F),
          coded_text(9, 1, sides, 0x4F),
          coded_text(10, 1, sides, 0x4F),
          text(5, 4, "FREQUENCY  :", 0x4E),
          text(6, 4, "AGENCY     :", 0x4E),
          text(7, 4, "LOCATION   :", 0x4E),
          text(8, 4, "COUNTY     :", 0x4E),
          text(9, 4, "USAGE      :", 0x4E),
          text(10, 4, "KEYWORD    :", 0x4E),
          coded_text(11, 1, box_bottom, 0x4F),
          paint(12, 1, 1, 38, Colour{0, item_flag::kFromSnapshot | item_flag::kUnder}),
          coded_text(13, 1, box_top, 0x4F),
          coded_text(14, 1, sides, 0x4F),
          text(14, 12, "Press F1 for Help", 0x4E),
          coded_text(15, 1, box_bottom, 0x4F),
          display(10, 16, KEYWORD_DISPLAY, kString10Picture, kUnder),
          entry(3, 35),
          entry(5, 16, kFrequencyPicture, FRE.FREQUENCY.variable(), kOnColumn, 0)
              .with_flags(entry_option::kInsert | entry_option::kNumLock),
          entry(6, 16, kString20Picture, FRE.AGENCY.variable(), kOnColumn, 0)
              .with_flags(kTextOptions),
          entry(7, 16, kString15Picture, FRE.LOCATION.variable(), kOnColumn, 0)
              .with_flags(kTextOptions),
          entry(8, 16, kString15Picture, FRE.COUNTY.variable(), kOnColumn, 0)
              .with_flags(kTextOptions),
          entry(9, 16, kString15Picture, FRE.USAGE.variable(), kOnColumn, 0)
              .with_flags(kTextOptions),
          entry(10, 16, FRE.KEYWORD.variable()),
          entry(10, 26),
          pause(10, 26, "", kUnder, 0),
      }};
  return layout;
}

void show_keyword() {
  assign(KEYWORD_DISPLAY, FRE.KEYWORD.view());
}

// The keyword field: the keyword list opens on the record's keyword; a pick goes into the
// record and field entry goes on to the write field, no pick goes back to the usage.
bool pick_keyword(int field) {
  static std::int16_t SAVED_ACTION = 0;
  if (field != kKeywordField) return false;
  KEY.KEYWORDS.assign(FRE.KEYWORD.view());
  files::get(KEYWORDS, KEY.KEYWORDS_KEY);
  SAVED_ACTION = ACTION;
  ACTION = action::kSelect;
  LOOKUP_KEYWD();
  if (ACTION != action::kNone) {
    // Back in the usage field for the user, also when Ctrl-Enter was running through the
    // fields (going on with that would open the keyword list again at once).
    top_screen()->complete_all = false;
    goto_field(kUsageField);
  } else {
    assign(KEYWORD_DISPLAY, KEY.KEYWORDS.view());
    FRE.KEYWORD.assign(KEY.KEYWORDS.view());
    show_fields(kKeywordField);
  }
  ACTION = SAVED_ACTION;
  return true;
}

}  // namespace

void UPD_FREQ() {
  Procedure procedure;
  run_update_form({.file = FREQS,
                   .layout = layout(),
                   .message = MESSAGE_LINE,
                   .write_field = 8,
                   .confirm_field = 9,
                   .refresh = show_keyword,
                   .own_field = pick_keyword});
}

}  // namespace app
