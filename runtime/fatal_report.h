#pragma once
// The fatal error report: the common exit of the run time for a failure nobody can repair.
// It sets the halting flag, builds the report text, hands it to the installed sink (the halt
// window and the dump file), stores 72 ("RUN TIME HALT") as the current error code and ends
// the program with exit code 255 by throwing runtime::ProgramEnd.
//
// Report text (four lines, each ending in CR LF):
//   NEBRAKO <version> <date> <time>
//   <caller text>
//   ERROR CODE:<code> <message>
//   DOS ERROR :<dos number> <dos text>
//
// Example: fatal_error("ERROR IN OPEN", 36) with no DOS error pending shows
//   "ERROR CODE:36 INVALID DATA FILE" and "DOS ERROR :0 ".

#include <string>
#include <string_view>

#include "runtime/error_state.h"

namespace runtime {

[[noreturn]] void fatal_error(std::string_view caller_text, ErrorCode code);

// The report text for `code` now: the date and time come from the machine's clock, the DOS
// part from the last DOS error of the file layer.
std::string fatal_report_text(std::string_view caller_text, ErrorCode code);

// The date ("%2u/%02u/%02u": month, day, year - 1900) and the 12-hour time ("%2d:%02d %s"
// with AM or PM from the language block) as the report prints them.
std::string fatal_report_date(int year, int month, int day);
std::string fatal_report_time(int hour, int minute);

// Where the report goes besides the exception: the halt window and the dump file, installed
// by the run time at start-up. nullptr removes it.
using FatalReportSink = void (*)(std::string_view report);
void set_fatal_report_sink(FatalReportSink sink);

// Set when the program is ending through the fatal error report or a second Ctrl-Break;
// closing files at exit reads it.
bool halting();
void set_halting();
void clear_halting();  // for tests that run the program more than once

}  // namespace runtime
