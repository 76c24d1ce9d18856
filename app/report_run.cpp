#include "app/report_run.h"

#include "app/procedures.h"
#include "app/records.h"
#include "files/file.h"
#include "platform/machine.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/standard_date.h"

namespace app {
namespace {

void take_date_and_time(const ReportRun& run) {
  const platform::LocalTime now = platform::machine().now();
  run.date = screen::today(now);
  run.time = screen::time_of_day(now);
}

// Keys typed while printing are read and dropped; Ctrl-Esc closes the report (its footer is
// still printed) and tells the caller to stop.
bool stopped_by_user(const ReportRun& run) {
  while (screen::key_waiting() != screen::kNoKey) {
    screen::ask();
    if (screen::last_key() == screen::kCtrlEsc) {
      runtime::close_report(run.main);
      return true;
    }
  }
  return false;
}

}  // namespace

void run_report(const ReportRun& run) {
  bool done = false;
  CONFIRM_PRT();
  if (screen::last_key() == screen::kEsc) return;
  files::clear(FREQS);
  runtime::print(run.opening);
  runtime::close_report(run.opening_report);
  files::set(FRE.FREQ_KEY);
  done = !run.read_next();
  take_date_and_time(run);
  runtime::open_report(run.main);
  while (!done) {
    runtime::print(run.detail);
    if (stopped_by_user(run)) return;
    done = !run.read_next();
    take_date_and_time(run);
  }
  runtime::print(run.closing);
  if (stopped_by_user(run)) return;
  runtime::close_report(run.main);
}

}  // namespace app
