// LOOKUP_KEYWD: the keyword list in a window, 13 rows at a time, to pick a keyword with Enter
// (select mode) and to add, change and delete keywords through UPD_KEYWORDS.

#include "app/browse.h"
#include "app/browse_loop.h"
#include "app/procedures.h"
#include "app/records.h"
#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

constexpr ScreenVariable KEYWORD_ITEM{1};
constexpr ScreenVariable UP_INDICATOR{2};
constexpr ScreenVariable DOWN_INDICATOR{3};

// Pairs the key value with the record position, because Browse repositions by both and compares
// positions to find the selected row and the ends of the file.
struct KeywordRow {
  runtime::FixedString<10> keyword;
  files::RecordPosition position = 0;

  // Call it straight after a read, while the buffer and POINTER still describe the same record.
  static KeywordRow make() {
    return {runtime::FixedString<10>(KEY.KEYWORDS.view()), files::pointer(KEYWORDS)};
  }
  void set_key() const { KEY.KEYWORDS.assign(keyword.view()); }
};

// The 13 table rows share this one variable; ROW decides which of them is written, so Browse sets
// ROW before it shows an entry.
void show_entry(const KeywordRow& entry) {
  assign(KEYWORD_ITEM, entry.keyword.view());
}

// Static because the layout binds to its ROW. With no filter given, every keyword is listed. The
// 13 must equal the repeat count in layout(): rows 4 to 16, with the divider on 17. With 40
// keywords, PgDn from 27-39 reads one more record and shows 28-40, so the page stays full.
Browse<KeywordRow>& browse() {
  static Browse<KeywordRow> browse(KEYWORDS, KEY.KEYWORDS_KEY, 13, show_entry);
  return browse;
}

// The two entries and the point must stay in this order, as run_browse treats fields 1 and 2 as
// control points and field 3 as the table.
const Layout& layout() {
  const char h = '\xCD';  // ═
  static const Layout layout{
      {.attribute = 0x20, .height = 21, .width = 22, .top = 3, .left = 5},
      {
          coded_text(1, 1, "\xC9" + run(h, 20) + "\xBB", 0x2F),
          coded_text(2, 1, "\xBA" + run(0, 20) + "\xBA", 0x2F),
          paint(2, 7, 1, 9, 0x21),
          text(2, 8, "Keywords", kUnder),
          coded_text(3, 1, "\xCC" + run(h, 20) + "\xB9", 0x2F),
          repeat(13, 1, 1, 0, runtime::Variable(browse().ROW)),
          coded_text(4, 1, "\xBA" + run(0, 20) + "\xBA", 0x2F).in_group(1),
          string_variable(4, 7, KEYWORD_ITEM, 10, 0x20).in_group(1),
          coded_text(17, 1, "\xCC" + run(h, 20) + "\xB9", 0x2F),
          coded_text(18, 1, "\xBA" + run(0, 20) + "\xBA", 0x2F),
          paint(18, 5, 1, 5, 0x2E),
          string_variable(18, 5, UP_INDICATOR, 1, kUnder),
          text(18, 6, "----", kUnder),
          text(18, 10, "More", 0x20),
          paint(18, 14, 1, 5, 0x2E),
          text(18, 14, "----", kUnder),
          string_variable(18, 18, DOWN_INDICATOR, 1, kUnder),
          coded_text(19, 1, "\xCC" + run(h, 20) + "\xB9", 0x2F),
          coded_text(20, 1, "\xBA" + run(0, 20) + "\xBA", 0x2F),
          paint(20, 3, 1, 17, 0x21),
          text(20, 3, "Insert to Add New", kUnder),
          coded_text(21, 1, "\xC8" + run(h, 20) + "\xBC", 0x2F),
          entry(18, 19),
          entry(18, 19),
          point(4, 6, 1, 12, runtime::Variable(browse().ROW),
                Colour{0, item_flag::kUnder | item_flag::kSelectedReverse}, 0)
              .in_group(1)
              .back_to(2),
      }};
  return layout;
}

}  // namespace

void LOOKUP_KEYWD() {
  Procedure procedure;
  Browse<KeywordRow>& b = browse();
  // Comes first: it saves the caller's ACTION and takes the table's corner from field 3. The 12
  // matches the point's width, so clearing and scrolling stay inside the frame.
  b.open(layout(), kTableField, 12);
  b.OPEN_PAGE();
  run_browse(b, {.up_indicator = UP_INDICATOR,
                 .down_indicator = DOWN_INDICATOR,
                 .update_form = UPD_KEYWORDS});
}

}  // namespace app
