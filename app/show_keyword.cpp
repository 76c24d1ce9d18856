// SHOW_KEYWORD: the full-screen browse of the frequencies whose keyword is SEARCH_KEYWORD,
// in frequency order, with the locator and editing keys of the main list and F3 to print
// the keyword report.

#include "app/browse.h"
#include "app/browse_loop.h"
#include "app/frequency_row.h"
#include "app/locator.h"
#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

// The numbers belong to this screen and differ from the main list: the frequency is 1 here and 2
// there, and the two indicators have changed places. Don't carry a number over from one screen to
// the other.
constexpr ScreenVariable FREQUENCY_ITEM{1};
constexpr ScreenVariable AGENCY_ITEM{2};
constexpr ScreenVariable LOCATION_ITEM{3};
constexpr ScreenVariable USAGE_ITEM{4};
constexpr ScreenVariable SELECTED_KEYWORD{5};
constexpr ScreenVariable LOCATOR{6};
constexpr ScreenVariable DOWN_INDICATOR{7};
constexpr ScreenVariable UP_INDICATOR{8};

// Has no keyword to assign, since the rows share the one shown at the top of the screen.
void show_entry(const FrequencyRow& entry) {
  assign(FREQUENCY_ITEM, entry.frequency);
  assign(AGENCY_ITEM, entry.agency.view());
  assign(LOCATION_ITEM, entry.location.view());
  assign(USAGE_ITEM, entry.usage.view());
}

// Tests the record now in FRE, so it is meaningful only after a read. It makes the same exact,
// case-sensitive comparison as read_next_with_keyword; keep the two alike, or the F3 report will
// list other records than the screen.
bool has_search_keyword() {
  return FRE.KEYWORD.view() == SEARCH_KEYWORD.view();
}

// The same file, key and page size as the main list, with has_search_keyword as the extra argument
// that limits the rows. The 15 must match the repeat count in layout().
Browse<FrequencyRow>& browse() {
  static Browse<FrequencyRow> browse(FREQS, FRE.FREQ_KEY, 15, show_entry, has_search_keyword);
  return browse;
}

// Row 4, column 67 is the place of the LOCATOR display in layout().
Locator& locator() {
  static Locator locator(LOCATOR, 4, 67);
  return locator;
}

// Built once and bound to the ROW of this file's own browse, so the bar here moves independently
// of the main list. The bar covers columns 6 to 76, one more on each side than the row's items,
// which run from the frequency at 7 to the end of the usage at 61 + 15 - 1 = 75. The borders add
// up to 80: 40 + 37 + 3 and 48 + 29 + 3.
const Layout& layout() {
  const char h = '\xCD';  // ═
  static const Layout layout{
      // The whole screen, as a window: it opens over the search window and the frequency
      // list and gives them back when it closes (a full screen would discard them).
      {.attribute = 0x1E, .height = 25, .width = 80, .top = 1, .left = 1, .help = "SHOW_HLP"},
      {
          coded_text(3, 1, "\xC9" + run(h, 40) + "\xCB" + run(h, 37) + "\xBB", 0x1C),
          coded_text(4, 1, "\xBA" + run(0, 40) + "\xBA" + run(0, 37) + "\xBA", 0x1C),
          text(4, 9, "Selected Keyword:", 0x1E),
          string_variable(4, 26, SELECTED_KEYWORD, 10, 0x0A),
          text(4, 50, "Locate Frequency:", 0x1E),
          display(4, 67, LOCATOR, kFrequencyPicture, 0x0C),
          coded_text(5, 1, "\xCC" + run(h, 40) + "\xCA" + run(h, 37) + "\xB9", 0x1C),
          paint(6, 7, 1, 8, 0x1B),
          repeat(15, 1, 1, 0, runtime::Variable(browse().ROW)),
          coded_text(6, 1, "\xBA" + run(0, 78) + "\xBA", 0x1C).in_group(1),
          display(6, 7, FREQUENCY_ITEM, kFrequencyPicture, 0x1B).in_group(1),
          string_variable(6, 18, AGENCY_ITEM, 20, 0x1E).in_group(1),
          string_variable(6, 42, LOCATION_ITEM, 15, 0x1E).in_group(1),
          string_variable(6, 61, USAGE_ITEM, 15, 0x1E).in_group(1),
          coded_text(21, 1, "\xCC" + run(h, 48) + "\xCB" + run(h, 29) + "\xB9", 0x1C),
          coded_text(22, 1, "\xBA" + run(0, 48) + "\xBA" + run(0, 29) + "\xBA", 0x1C),
          text(22, 3, "F1 for Help   Press", 0x1E),
          paint(22, 23, 1, 3, 0x1C),
          text(22, 23, "ESC", kUnder),
          text(22, 27, "to Exit    F3 to Print", 0x1E),
          string_variable(22, 59, DOWN_INDICATOR, 1, 0x1C),
          text(22, 60, "----More----", 0x1E),
          string_variable(22, 72, UP_INDICATOR, 1, 0x1C),
          coded_text(23, 1, "\xCC" + run(h, 48) + "\xCA" + run(h, 29) + "\xB9", 0x1C),
          coded_text(24, 1, "\xBA" + run(0, 78) + "\xBA", 0x1C),
          coded_text(25, 1, "\xC8" + run(h, 78) + "\xBC", 0x1C),
          entry(22, 73),
          entry(22, 73),
          point(6, 6, 1, 71, runtime::Variable(browse().ROW),
                Colour{0, item_flag::kUnder | item_flag::kSelectedReverse}, 0)
              .in_group(1)
              .back_to(2),
      }};
  return layout;
}

// Handed to run_browse as at_pass_start, which keeps the keyword on the screen in step with the
// variable the filter reads.
void show_search_keyword() {
  assign(SELECTED_KEYWORD, SEARCH_KEYWORD.view());
}

}  // namespace

// SEARCH_KEYWORD has to be set before the call, as the filter, the heading and the F3 report all
// take it from there.
void SHOW_KEYWORD() {
  Procedure procedure;
  Browse<FrequencyRow>& b = browse();
  // 71 is the width of the selection bar in layout().
  b.open(layout(), kTableField, 71);
  // No F2 handler is given, so the keyword search is not offered from here. The first page is left
  // to the loop through page_built_at_field_1, so there is no OPEN_PAGE call before it as there is
  // in MAIN_MENU.
  run_browse(b, {.up_indicator = UP_INDICATOR,
                 .down_indicator = DOWN_INDICATOR,
                 .update_form = UPD_FREQ,
                 .on_f3 = PRINT_KEYWRD,
                 .at_pass_start = show_search_keyword,
                 .page_built_at_field_1 = true,
                 .locator = &locator()});
}

}  // namespace app
