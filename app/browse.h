#pragma once
// The browse steps shared by the three table browses (the frequency list, the keyword list
// and the frequencies of one keyword): a page list of at most `page_rows` records in key
// order, the steps that fill it and move through the file, and the table's key actions.
//
// A browse names its row type: `Row::make()` copies the record buffer into a page entry
// (MAKE_ENTRY), `row.set_key()` puts the entry's key value back into the record buffer, and
// `row.position` is the record's position. The browse's own `show` writes an entry into the
// table row that `ROW` names (SHOW_ENTRY); a filtered browse reads only records for which
// `matches` holds.
//
// Errors of the record operations inside these steps are not tested: the steps test EOF, BOF
// and POINTER instead.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "app/records.h"
#include "files/file.h"
#include "platform/machine.h"
#include "runtime/error_state.h"
#include "screen/accept.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {

template <class Row>
class Browse {
 public:
  using ShowEntry = void (*)(const Row& entry);
  using Matches = bool (*)();
  using UpdateForm = void (*)();

  Browse(files::File& file, files::Key key, int page_rows, ShowEntry show,
         Matches matches = nullptr)
      : PAGE_ROWS(static_cast<std::uint8_t>(page_rows)),
        file_(file),
        key_(key),
        show_(show),
        matches_(matches) {}

  // Locals of the procedure that owns the browse; they keep their values between calls.
  const std::uint8_t PAGE_ROWS;
  std::uint8_t ROW = 1;
  std::uint32_t NEW_POS = 0;
  std::uint32_t FIRST_POS = 0;
  std::uint32_t LAST_POS = 0;
  std::uint32_t SEEN_COUNT = 0;
  std::uint8_t GOT_ONE = 0;
  std::uint32_t HAS_RECORDS = 1;
  std::uint32_t SAVED_ACTION = 0;
  std::uint32_t SELECT_DONE = 0;
  screen::Area table;  // the table area, from the point field's row and column
  std::deque<Row> page;

  // The entry steps the three browses share: the locals that start afresh, the screen with
  // the cursor hidden, the table area from the point field (`table_columns` wide) and the key
  // cache. The last key starts at 0, as field 1 reads it: a key that ended the caller's own
  // screen (Esc out of the search list, say) must not end this browse before it is shown.
  void open(const screen::Layout& layout, int point_field, int table_columns) {
    SELECT_DONE = 0;
    SEEN_COUNT = 0;
    SAVED_ACTION = static_cast<std::uint32_t>(ACTION);
    screen::open_screen(layout);
    screen::place_cursor();
    screen::set_last_key(screen::kNoKey);
    ROW = 1;
    table = {screen::row_of(point_field), screen::column_of(point_field), PAGE_ROWS, table_columns};
    HAS_RECORDS = 1;
    files::cache(key_, 0.25);
  }

  void READ_NEXT() {
    GOT_ONE = 0;
    while (!files::eof(file_)) {
      files::next(file_);
      if (matches_ != nullptr && !matches_()) continue;
      GOT_ONE = 1;
      page.push_back(Row::make());
      if (page.size() > PAGE_ROWS) page.pop_front();
      return;
    }
  }

  void READ_PREVIOUS() {
    GOT_ONE = 0;
    while (!files::bof(file_)) {
      files::previous(file_);
      if (matches_ != nullptr && !matches_()) continue;
      GOT_ONE = 1;
      page.push_front(Row::make());
      if (page.size() > PAGE_ROWS) page.pop_back();
      return;
    }
  }

  // Positions so that the next NEXT reads the record after the last page entry.
  void POS_AFTER_LAST() {
    reposition_at(page.back());
    files::next(file_);
  }

  // Positions so that the next PREVIOUS reads the record before the first page entry.
  void POS_BEFORE_FIRST() {
    reposition_at(page.front());
    files::previous(file_);
  }

  void SELECT_ROW() {
    const std::uint8_t fallback = ROW;
    std::uint8_t remembered = 0;
    for (std::size_t i = 1; i <= page.size(); ++i) {
      ROW = static_cast<std::uint8_t>(i);
      show_(page[i - 1]);
      if (page[i - 1].position == NEW_POS) remembered = ROW;
    }
    ROW = remembered != 0 ? remembered : fallback;
    NEW_POS = 0;
    files::clear(file_);
  }

  void FILL_FORWARD() {
    const bool was_empty = page.empty();
    for (int i = 0; i < PAGE_ROWS; ++i) {
      READ_NEXT();
      if (GOT_ONE == 0) {
        if (was_empty) return LAST_PAGE();
        break;
      }
    }
    SELECT_ROW();
  }

  void FILL_BACKWARD() {
    for (int i = 0; i < PAGE_ROWS; ++i) {
      READ_PREVIOUS();
      if (GOT_ONE == 0) break;
    }
    SELECT_ROW();
  }

  void FIRST_PAGE() {
    clear_table();
    files::clear(file_, files::ClearTo::kLowest);
    files::set(key_);
    for (ROW = 1; ROW <= PAGE_ROWS; ++ROW) {
      READ_NEXT();
      if (GOT_ONE == 0) break;
    }
    ROW = 1;
    SELECT_ROW();
    TAKE_BOUNDS();
  }

  void LAST_PAGE() {
    const std::uint8_t kept = ROW;
    clear_table();
    files::clear(file_, files::ClearTo::kHighest);
    files::set(key_);
    for (ROW = PAGE_ROWS; ROW >= 1; --ROW) {
      READ_PREVIOUS();
      if (GOT_ONE == 0) break;
    }
    ROW = kept;
    SELECT_ROW();
    TAKE_BOUNDS();
  }

  // The first page at entry: in select mode (ACTION 4) the page of the record in the buffer
  // (the caller's GET left it there, else the first record not below its key value);
  // otherwise the first page.
  void OPEN_PAGE() {
    if (ACTION != action::kSelect) {
      ROW = 1;
      return FIRST_PAGE();
    }
    NEW_POS = files::pointer(file_);
    if (NEW_POS == 0) {
      files::set(key_, key_);
      files::next(file_);
      NEW_POS = files::pointer(file_);
    }
    PAGE_FROM_POS();
  }

  // The page that starts at NEW_POS, or, with NEW_POS 0, at the first record not below the
  // key value in the record buffer.
  void PAGE_FROM_POS() {
    if (NEW_POS == 0) {
      files::set(key_, key_);
      files::next(file_);
      NEW_POS = files::pointer(file_);
      files::skip(file_, -1);
    } else {
      files::set(key_, key_, NEW_POS);
    }
    page.clear();
    FILL_FORWARD();
  }

  void REFRESH_FROM_TOP() {
    if (page.empty()) {
      files::set(key_);
    } else {
      reposition_at(page.front());
    }
    page.clear();
    FILL_FORWARD();
  }

  // GET of the record on the selected row; false when it failed.
  bool GET_SELECTED() {
    const std::size_t index = ROW >= 1 ? ROW - 1u : page.size();
    files::get(file_, index < page.size() ? page[index].position : 0);
    return runtime::error_code() == 0;
  }

  void TAKE_BOUNDS() {
    const bool restore_selection = ACTION == action::kSelect && SELECT_DONE == 0;
    const files::RecordPosition remembered = restore_selection ? files::pointer(file_) : 0;
    const auto record = file_.record_bytes();
    const std::vector<std::uint8_t> saved(record.begin(), record.end());

    files::clear(file_, files::ClearTo::kLowest);
    files::set(key_, key_);
    if (!files::eof(file_)) read_until_match(files::next, files::eof);
    FIRST_POS = files::pointer(file_);
    files::clear(file_, files::ClearTo::kHighest);
    files::set(key_, key_);
    if (!files::bof(file_)) read_until_match(files::previous, files::bof);
    LAST_POS = files::pointer(file_);
    SEEN_COUNT = files::records(file_);

    if (restore_selection) {
      files::get(file_, remembered);
      SELECT_DONE = 1;
    }
    std::copy(saved.begin(), saved.end(), record.begin());
  }

  // The start of each pass of the browse's loop: ACTION as it was on entry, the bounds taken
  // again when the file changed, and the scroll indicators.
  void begin_pass(screen::ScreenVariable up, screen::ScreenVariable down) {
    ACTION = static_cast<std::int16_t>(SAVED_ACTION);
    if (files::records(file_) != SEEN_COUNT) TAKE_BOUNDS();
    const bool more_above = !page.empty() && page.front().position != FIRST_POS;
    const bool more_below = page.size() >= PAGE_ROWS && page.back().position != LAST_POS;
    screen::assign(up, more_above ? "\x18" : " ");
    screen::assign(down, more_below ? "\x19" : " ");
  }

  // The empty-file step of the table: with no record on the page, the add form opens; when
  // the page is still empty afterwards, the browse is to end. True when the step ran.
  bool add_into_empty_file(UpdateForm form) {
    if (!page.empty()) return false;
    files::clear(file_);
    ACTION = action::kAdd;
    files::get(file_, 0);
    form();
    NEW_POS = files::pointer(file_);
    FIRST_PAGE();
    if (page.empty()) {
      HAS_RECORDS = 0;
      screen::goto_field(1);
    }
    return true;
  }

  // The key actions of the table field. True when the browse is to end (a pick in select
  // mode).
  bool key_action(platform::KeyCode key, UpdateForm form) {
    using namespace screen;
    switch (key) {
      case kIns:
        files::clear(file_);
        ACTION = action::kAdd;
        files::get(file_, 0);
        form();
        if (ACTION != action::kNone) return false;
        NEW_POS = files::pointer(file_);
        PAGE_FROM_POS();
        TAKE_BOUNDS();
        return false;
      case kEnter:
      case kCtrlEnter: {
        const bool got = GET_SELECTED();
        if (ACTION == action::kSelect && key == kEnter) {
          ACTION = action::kNone;
          return true;
        }
        if (got) {
          ACTION = action::kChange;
          form();
          if (ACTION != action::kNone) return false;
        }
        NEW_POS = files::pointer(file_);
        PAGE_FROM_POS();
        TAKE_BOUNDS();
        return false;
      }
      case kDel: {
        if (!GET_SELECTED()) return false;
        ACTION = action::kDelete;
        form();
        if (ACTION != action::kNone) return false;
        const std::uint8_t kept = ROW;
        REFRESH_FROM_TOP();
        ROW = kept;
        TAKE_BOUNDS();
        return false;
      }
      case kDown:
        POS_AFTER_LAST();
        READ_NEXT();
        if (GOT_ONE != 0) {
          scroll_area(table.row, table.column, table.rows, table.columns, 1);
          show_(page.back());
        }
        return false;
      case kUp:
        POS_BEFORE_FIRST();
        READ_PREVIOUS();
        if (GOT_ONE != 0) {
          scroll_area(table.row, table.column, table.rows, table.columns, -1);
          show_(page.front());
        }
        return false;
      case kPgDn:
        POS_AFTER_LAST();
        FILL_FORWARD();
        return false;
      case kCtrlPgDn:
        LAST_PAGE();
        ROW = static_cast<std::uint8_t>(page.size());
        return false;
      case kPgUp:
        POS_BEFORE_FIRST();
        FILL_BACKWARD();
        return false;
      case kCtrlPgUp:
        FIRST_PAGE();
        ROW = 1;
        return false;
      default:
        return false;
    }
  }

 private:
  // SET by the entry's key value and record position.
  void reposition_at(const Row& entry) {
    entry.set_key();
    files::set(key_, key_, entry.position);
  }

  void clear_table() {
    screen::clear_area(table.row, table.column, table.rows, table.columns);
    page.clear();
  }

  // NEXT (or PREVIOUS) once, and again while a filtered browse reads records it does not
  // show and the end (or start) has not been reached.
  void read_until_match(void (*read)(files::File&), bool (*at_end)(const files::File&)) {
    read(file_);
    while (matches_ != nullptr && !matches_() && !at_end(file_)) read(file_);
  }

  files::File& file_;
  files::Key key_;
  ShowEntry show_;
  Matches matches_;
};

}  // namespace app
