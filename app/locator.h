#pragma once
// The typed-frequency locator of the two frequency browses: characters typed on the table
// collect in the locator field, and once the typing pauses the browse moves to the first
// frequency not below the typed number (the last record when it lies above them all).

#include <cstdint>
#include <string>

#include "app/browse.h"
#include "app/frequency_row.h"
#include "app/records.h"
#include "app/text.h"
#include "runtime/fixed_string.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"

namespace app {

class Locator {
 public:
  static constexpr std::uint32_t kLength = 8;

  Locator(screen::ScreenVariable field, int row, int column)
      : field_(field), row_(row), column_(column) {}

  std::uint32_t LOC_LEN = 0;

  void blank() {
    text_.clear();
    screen::assign(field_, "");
  }
  void place_cursor() const { screen::place_cursor(row_, column_ + static_cast<int>(LOC_LEN)); }

  // The locator step of the table for the key that completed the table field.
  void step(platform::KeyCode key, Browse<FrequencyRow>& browse) {
    if (key >= 32 && key <= 254) {
      if (LOC_LEN < kLength) {
        text_.resize(LOC_LEN);
        text_ += static_cast<char>(key);
        ++LOC_LEN;
      }
    } else if (key == screen::kBackspace) {
      if (LOC_LEN > 0) --LOC_LEN;
      text_.resize(LOC_LEN);
    } else {
      LOC_LEN = 0;
      text_.clear();
    }
    screen::assign(field_, text_);
    place_cursor();
    FRE.FREQUENCY.set(locator_number(runtime::trim_right(text_)));

    const platform::KeyCode waiting = screen::key_waiting();
    if ((waiting >= 32 && waiting <= 254) || waiting == screen::kBackspace) return;
    if (LOC_LEN == 0) return;

    FRE.FREQUENCY.set(locator_number(text_));
    files::set(FRE.FREQ_KEY, FRE.FREQ_KEY);
    files::next(FREQS);
    if (files::eof(FREQS) && runtime::error_code() != 0) {
      files::set(FRE.FREQ_KEY);
      files::previous(FREQS);
    }
    browse.NEW_POS = files::pointer(FREQS);
    files::skip(FREQS, -1);
    browse.page.clear();
    browse.FILL_FORWARD();
  }

 private:
  std::string text_;
  screen::ScreenVariable field_;
  int row_;
  int column_;
};

}  // namespace app
