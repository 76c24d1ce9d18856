// MAIN_MENU: the full-screen table of every frequency in frequency order, 15 rows at a time,
// with the selection bar, paging, the typed-frequency locator, and the keys that add, change
// and delete entries, start the keyword search (F2) and print the full report (F3).

#include "app/browse.h"
#include "app/browse_loop.h"
#include "app/frequency_row.h"
#include "app/locator.h"
#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "screen/accept.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

constexpr ScreenVariable KEYWORD_ITEM{1};
constexpr ScreenVariable FREQUENCY_ITEM{2};
constexpr ScreenVariable AGENCY_ITEM{3};
constexpr ScreenVariable LOCATION_ITEM{4};
constexpr ScreenVariable USAGE_ITEM{5};
constexpr ScreenVariable LOCATOR{6};
constexpr ScreenVariable UP_INDICATOR{7};
constexpr ScreenVariable DOWN_INDICATOR{8};

// Browse gets this as its callback for a row. It draws nothing itself: it fills the variables that
// the group 1 items of the layout display, so an item with no assignment here would not follow the
// entry. The county is not a column of this table.
void show_entry(const FrequencyRow& entry) {
  assign(KEYWORD_ITEM, entry.keyword.view());
  assign(FREQUENCY_ITEM, entry.frequency);
  assign(AGENCY_ITEM, entry.agency.view());
  assign(LOCATION_ITEM, entry.location.view());
  assign(USAGE_ITEM, entry.usage.view());
}

// Built on the first call rather than at program start, so the procedures can rely on FREQS and
// FRE from another translation unit being constructed. The 15 has to equal the repeat count in
// layout(): rows 6 to 20 hold the entries and row 21 is the divider.
Browse<FrequencyRow>& browse() {
  static Browse<FrequencyRow> browse(FREQS, FRE.FREQ_KEY, 15, show_entry);
  return browse;
}

// Row 22, column 44 is also where layout() displays LOCATOR; move both together, or typing and
// display come apart.
Locator& locator() {
  static Locator locator(LOCATOR, 22, 44);
  return locator;
}

// Built once, and it binds the repeat and the selection bar to browse().ROW, so both work from the
// cursor of the one static browse. Each full-width line must add up to 80 columns: the top border
// is 11 + 11 + 20 + 15 + 17 = 74 fill characters plus 6 corners and joints. The bar starts at
// column 2 and is 78 wide, which leaves the borders in columns 1 and 80 alone.
const Layout& layout() {
  const char h = '\xCD';  // ═
  static const Layout layout{
      {.attribute = 0x1E, .help = "MAIN_HEL"},
      {
          coded_text(3, 1,
                     "\xC9" + run(h, 11) + "\xCB" + run(h, 11) + "\xCB" + run(h, 20) + "\xCB" +
                         run(h, 15) + "\xCB" + run(h, 17) + "\xBB",
                     0x1C),
          coded_text(4, 1,
                     "\xBA" + run(0, 11) + "\xBA" + run(0, 11) + "\xBA" + run(0, 20) + "\xBA" +
                         run(0, 15) + "\xBA" + run(0, 17) + "\xBA",
                     0x1C),
          text(4, 4, "Keyword", 0x1E),
          text(4, 15, "Frequency", 0x1E),
          text(4, 32, "Agency", 0x1E),
          text(4, 51, "Location", 0x1E),
          text(4, 69, "Usage", 0x1E),
          coded_text(5, 1,
                     "\xCC" + run(h, 11) + "\xCA" + run(h, 11) + "\xCA" + run(h, 20) + "\xCA" +
                         run(h, 15) + "\xCA" + run(h, 17) + "\xB9",
                     0x1C),
          repeat(15, 1, 1, 0, runtime::Variable(browse().ROW)),
          coded_text(6, 1, "\xBA" + run(0, 78) + "\xBA", 0x1C).in_group(1),
          string_variable(6, 3, KEYWORD_ITEM, 10, 0x1C).in_group(1),
          display(6, 16, FREQUENCY_ITEM, kFrequencyPicture, 0x1B).in_group(1),
          string_variable(6, 26, AGENCY_ITEM, 20, 0x1E).in_group(1),
          string_variable(6, 47, LOCATION_ITEM, 15, 0x1E).in_group(1),
          string_variable(6, 64, USAGE_ITEM, 15, 0x1A).in_group(1),
          coded_text(21, 1,
                     "\xCC" + run(h, 20) + "\xCB" + run(h, 32) + "\xCB" + run(h, 24) + "\xB9",
                     0x1C),
          coded_text(22, 1,
                     "\xBA" + run(0, 20) + "\xBA" + run(0, 32) + "\xBA" + run(0, 24) + "\xBA",
                     0x1C),
          text(22, 7, "F1 for Help", 0x1E),
          text(22, 27, "Locate Frequency:", 0x1E),
          display(22, 44, LOCATOR, kFrequencyPicture, 0x0A),
          string_variable(22, 61, UP_INDICATOR, 1, 0x1F),
          text(22, 62, "----More----", 0x1D),
          string_variable(22, 74, DOWN_INDICATOR, 1, 0x1F),
          coded_text(23, 1,
                     "\xCC" + run(h, 20) + "\xCA" + run(h, 32) + "\xCA" + run(h, 24) + "\xB9",
                     0x1C),
          coded_text(24, 1, "\xBA" + run(0, 78) + "\xBA", 0x1C),
          coded_text(25, 1, "\xC8" + run(h, 78) + "\xBC", 0x1C),
          entry(22, 75),
          entry(22, 75),
          point(6, 2, 1, 78, runtime::Variable(browse().ROW),
                Colour{0, item_flag::kUnder | item_flag::kSelectedReverse}, 0)
              .in_group(1)
              .back_to(2),
      }};
  return layout;
}

}  // namespace

void MAIN_MENU() {
  Procedure procedure;
  Browse<FrequencyRow>& b = browse();
  // 78 is the width of the selection bar declared by point() in layout(); change the two together.
  b.open(layout(), kTableField, 78);
  set_idle_procedure(BLANKER, 0);
  // The first page is built here, before the loop starts. SHOW_KEYWORD makes no such call and sets
  // page_built_at_field_1 instead.
  b.OPEN_PAGE();
  // The handlers take no arguments and share FREQS and its record buffer with this browse. A
  // report started with F3 clears FRE and reads through the file, so after it FRE need not hold
  // the selected entry.
  run_browse(b, {.up_indicator = UP_INDICATOR,
                 .down_indicator = DOWN_INDICATOR,
                 .update_form = UPD_FREQ,
                 .on_f2 = KEYWORD_LOOK,
                 .on_f3 = PRINT_LIST,
                 .locator = &locator()});
}

}  // namespace app
