// KELVANOR, the main procedure, and G_OPENFILES, which opens both data files: a missing file
// is created, missing or damaged keys are rebuilt from the data, and any other failure is
// shown in the stop window until the user ends the program.

#include <string>
#include <string_view>

#include "app/procedures.h"
#include "app/records.h"
#include "app/text.h"
#include "files/file.h"
#include "help/help.h"
#include "runtime/error_state.h"
#include "runtime/fatal_report.h"
#include "runtime/settings.h"
#include "runtime/stop.h"
#include "screen/draw.h"

namespace app {
namespace {

void show_on_bottom_row(std::string_view text) {
  screen::put_text(25, 1, centred(text, 80));
}

void open_file(files::File& file, std::string_view name) {
  show_on_bottom_row("OPENING FILE: " + std::string(name));
  files::open(file);
  if (runtime::error_text().empty()) return;
  switch (runtime::error_code()) {
    case runtime::error::kKeyFileMustBeRebuilt:
    case runtime::error::kInvalidKeyFile:  // a damaged key file is derived data: rebuild it as well
      screen::set_color(0, 7);
      show_on_bottom_row("REBUILDING KEY FILES FOR " + std::string(name));
      files::build(file);
      screen::set_color(7, 0);
      screen::clear_area(25, 1, 1, 80);
      return;
    case runtime::error::kFileNotFound:
      files::create(file);
      return;
    default: {
      const runtime::ErrorCode code = runtime::error_code();
      const std::string reason = std::string(name) + ": " + std::string(runtime::error_text());
      // With the stop window switched off (parameter C) STOP returns at once; rather than
      // retry for ever, the run ends with the error in the halt window.
      if (runtime::settings().stop_suppressed) runtime::fatal_error(reason, code);
      for (;;) runtime::stop(reason);
    }
  }
}

}  // namespace

void G_OPENFILES() {
  open_file(FREQS, "FREQS");
  open_file(KEYWORDS, "KEYWORDS");
  screen::clear_area();
}

void KELVANOR() {
  TITLE_PAGE();
  screen::set_color(7, 0);
  screen::clear_area();
  help::set_help_file("FREQHELP.HLP");
  G_OPENFILES();
  screen::set_color();
  MAIN_MENU();
}

}  // namespace app
