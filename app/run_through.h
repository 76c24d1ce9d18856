#pragma once
// Ctrl-Enter on a screen of the application: what every field shows goes into its variable,
// and field entry then completes the remaining fields by itself, from the one just left.

#include "screen/accept.h"

namespace app {

inline void keep_fields_and_run_through(int field) {
  screen::save_fields();
  screen::goto_field(field);
  screen::goto_field();
}

}  // namespace app
