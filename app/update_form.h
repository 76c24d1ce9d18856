#pragma once
// The loop that the two update forms share (UPD_FREQ and UPD_KEYWORDS): field 1 completes at
// once and sets the scene, the edit fields follow, the write field adds, changes or deletes
// the record by ACTION, and the confirmation field of a delete waits for Enter.

#include "files/file.h"
#include "screen/layout.h"

namespace app {

struct UpdateFormSpec {
  files::File& file;
  const screen::Layout& layout;
  screen::ScreenVariable message;  // the message line showing MESSAGE
  int write_field;                 // adds, changes or deletes the record
  int confirm_field;               // the pause field of a delete
  void (*refresh)() = nullptr;     // what else a pass shows (UPD_FREQ: the keyword)
  // A field the form handles itself (UPD_FREQ: the keyword lookup); true when it did.
  bool (*own_field)(int field) = nullptr;
};

// Opens the form and runs it until it is left; ACTION is 0 once the record was written or
// deleted and keeps the caller's value otherwise. Pre: called inside the form's procedure.
void run_update_form(const UpdateFormSpec& form);

}  // namespace app
