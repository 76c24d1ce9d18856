#include "app/update_form.h"

#include "app/records.h"
#include "app/run_through.h"
#include "app/text.h"
#include "runtime/error_state.h"
#include "runtime/stop.h"
#include "screen/accept.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

// While field entry runs through the fields by itself after Ctrl-Enter, nothing is refreshed.
bool running_through_fields() {
  const OpenScreen* screen = top_screen();
  return last_field() > 1 && last_key() == kNoKey && screen != nullptr &&
         screen->current_field > last_field();
}

void set_message_for_action() {
  switch (ACTION) {
    case action::kAdd:
      MESSAGE = "Record will be Added";
      break;
    case action::kChange:
      MESSAGE = "Record will be Changed";
      break;
    case action::kDelete:
      MESSAGE = "Press Enter to Delete";
      break;
    default:
      break;
  }
}

// The write field: ADD, PUT or DELETE by ACTION; a failure is shown in the stop window, and
// once more if the user continues while it still stands.
void write_record(files::File& file) {
  switch (ACTION) {
    case action::kAdd:
      files::add(file);
      break;
    case action::kChange:
      files::put(file);
      break;
    case action::kDelete:
      files::remove(file);
      break;
    default:
      break;
  }
  for (int shown = 0; shown < 2 && !runtime::error_text().empty(); ++shown) {
    runtime::stop(runtime::error_text());
  }
  ACTION = action::kNone;
}

}  // namespace

void run_update_form(const UpdateFormSpec& form) {
  open_screen(form.layout);
  place_cursor();
  // The key that opened the form was the caller's: Ctrl-Enter on a table row must open the
  // form for changing, not run through it at once.
  set_last_key(kNoKey);
  show_fields();
  MESSAGE = centred(MESSAGE.view(), 30);

  for (;;) {
    if (!running_through_fields()) {
      assign(form.message, MESSAGE.view());
      if (form.refresh != nullptr) form.refresh();
    }
    hot_key();
    hot_key(kCtrlEnter);
    hot_key(kCtrlEsc);
    accept();
    const platform::KeyCode key = last_key();
    const int field = last_field();
    if (key == kCtrlEsc) return;
    set_message_for_action();
    // Ctrl-Enter runs through the remaining fields; at the delete confirmation it confirms,
    // as Enter does (running through from there would only reach the beep).
    if (key == kCtrlEnter && field != form.confirm_field) {
      keep_fields_and_run_through(field);
      continue;
    }
    if (field == 1) {
      if (key == kEsc) return;
      if (ACTION == action::kDelete) goto_field(form.confirm_field);
    } else if (field == form.write_field) {
      write_record(form.file);
      return;
    } else if (field == form.confirm_field) {
      if (key == kEnter || key == kCtrlEnter) {
        goto_field(form.write_field);
      } else {
        beep();
      }
    } else if (form.own_field != nullptr) {
      form.own_field(field);
    }
  }
}

}  // namespace app
