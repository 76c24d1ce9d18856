#pragma once
// The loop that the three table browses share: each pass refreshes the indicators, sets the
// hot keys, runs ACCEPT and dispatches on LASTKEY, then on LASTFIELD. Fields 1 and 2 are
// control points that complete at once; field 3 is the table. What differs between the
// browses comes in through BrowseHooks.

#include <initializer_list>
#include <type_traits>

#include "app/browse.h"
#include "app/frequency_row.h"
#include "app/locator.h"
#include "app/run_through.h"
#include "screen/accept.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"

namespace app {

struct BrowseHooks {
  screen::ScreenVariable up_indicator;
  screen::ScreenVariable down_indicator;
  void (*update_form)();               // UPD_FREQ or UPD_KEYWORDS
  void (*on_f2)() = nullptr;           // a hot key when given
  void (*on_f3)() = nullptr;           // a hot key when given
  void (*at_pass_start)() = nullptr;   // before the indicators
  bool page_built_at_field_1 = false;  // the first page is built when field 1 completes
  Locator* locator = nullptr;          // the frequency browses' typed-frequency locator
};

inline constexpr int kTableField = 3;

// Runs the browse until it is left; returns with the page list emptied.
template <class Row>
void run_browse(Browse<Row>& b, const BrowseHooks& hooks) {
  using namespace screen;
  for (;;) {
    if (hooks.at_pass_start != nullptr) hooks.at_pass_start();
    b.begin_pass(hooks.up_indicator, hooks.down_indicator);
    hot_key();
    hot_key(kCtrlEsc);
    hot_key(kCtrlEnter);
    if (hooks.on_f2 != nullptr) hot_key(kF2);
    if (hooks.on_f3 != nullptr) hot_key(kF3);
    accept();
    const platform::KeyCode key = last_key();
    const int field = last_field();

    if ((key == kF2 && hooks.on_f2 != nullptr) || (key == kF3 && hooks.on_f3 != nullptr)) {
      if (field == kTableField) b.GET_SELECTED();
      (key == kF2 ? hooks.on_f2 : hooks.on_f3)();
      b.REFRESH_FROM_TOP();
      continue;
    }
    if (key == kCtrlEsc) break;
    if (key == kCtrlEnter && field != kTableField) {
      keep_fields_and_run_through(field);
      continue;
    }
    if (field == 1) {
      if (key == kEsc || b.HAS_RECORDS == 0) break;
      if (hooks.page_built_at_field_1) {
        b.OPEN_PAGE();
        b.HAS_RECORDS = 1;
      }
    } else if (field == 2) {
      if (key == kEsc) {
        goto_field(1);
        if (hooks.locator != nullptr) {
          hooks.locator->blank();
          place_cursor();
        }
      } else {
        goto_field(kTableField);
        if (hooks.locator != nullptr) {
          hooks.locator->LOC_LEN = 0;
          hooks.locator->place_cursor();
        }
      }
    } else if (field == kTableField) {
      if (b.add_into_empty_file(hooks.update_form)) continue;
      // Typing waiting behind this key holds back only the locator's search; the key's own
      // action still runs, so a key typed ahead (Ins, then the frequency) is not lost.
      if constexpr (std::is_same_v<Row, FrequencyRow>) {
        if (hooks.locator != nullptr) hooks.locator->step(key, b);
      }
      if (b.key_action(key, hooks.update_form)) break;
    }
  }
  b.page.clear();
}

}  // namespace app
