/*
 * Gathers the machine's clock, the language block, the last DOS error and the caller's text into
 * one report, and ends the program by a throw. File-level state holds the sink and the halting
 * flag. The flag goes up before the text is built, so whatever runs from then on, the sink
 * included, finds halting() true.
 */
#include "runtime/fatal_report.h"

#include "platform/dos_file.h"
#include "platform/machine.h"
#include "runtime/language_block.h"
#include "runtime/printf_text.h"
#include "runtime/program_end.h"
#include "runtime/version.h"

namespace runtime {
namespace {

constexpr std::string_view kProductWord = "NEBRAKO";
constexpr std::string_view kInternalError = "** INTERNAL ERROR **";
constexpr int kLastDosTableError = 18;

FatalReportSink installed_sink = nullptr;
bool halting_flag = false;

std::string_view message_for(ErrorCode code) {
  // 1014 lies above the table and gives the internal error text; 999 is looked up and gives an
  // empty message.
  if (code <= error::kRunTimeHalt || code == error::kApplicationError) return error_text(code);
  return kInternalError;
}

struct DosPart {
  int number;
  std::string_view text;
};

DosPart dos_part_for(ErrorCode code) {
  const int error = platform::last_dos_error();
  // Tested before the comparison with `code`: 5 with extended error 32 is reported as 32, 5 with
  // 83 stays 5.
  if (error == platform::dos_error::kAccessDenied &&
      platform::extended_dos_error() == platform::dos_error::kSharingViolation) {
    return {platform::dos_error::kSharingViolation, "SHARING VIOLATION"};
  }
  // The ERROR CODE line already tells this error, so the DOS line shows 0 and no text.
  if (error == code) return {0, ""};
  if (error > kLastDosTableError || error < 0) return {error, "UNKNOWN DOS ERROR"};
  return {error, error_text(static_cast<ErrorCode>(error))};
}

std::string text_of(std::string_view view) {
  // %s needs a terminating zero, which a string_view does not promise. The temporary string lives
  // until the printf_text call has returned.
  return std::string(view);
}

}  // namespace

std::string fatal_report_date(int year, int month, int day) {
  return printf_text("%2u/%02u/%02u", static_cast<unsigned>(month), static_cast<unsigned>(day),
                     static_cast<unsigned>(year - 1900));
}

std::string fatal_report_time(int hour, int minute) {
  const LanguageBlock& block = language_block();
  const bool afternoon = hour >= 12;
  // Only hours above 12 are reduced, so midnight prints as " 0:00 AM" and noon as "12:00 PM".
  const int shown = hour > 12 ? hour - 12 : hour;
  return printf_text("%2d:%02d %s", shown, minute,
                     text_of(afternoon ? block.pm() : block.am()).c_str());
}

std::string fatal_report_text(std::string_view caller_text, ErrorCode code) {
  const platform::LocalTime now = platform::machine().now();
  const DosPart dos = dos_part_for(code);
  return printf_text("%s %s %s %s\r\n%s\r\nERROR CODE:%d %s\r\nDOS ERROR :%d %s\r\n",
                     text_of(kProductWord).c_str(), text_of(kVersionText).c_str(),
                     fatal_report_date(now.year, now.month, now.day).c_str(),
                     fatal_report_time(now.hour, now.minute).c_str(), text_of(caller_text).c_str(),
                     static_cast<int>(code), text_of(message_for(code)).c_str(), dos.number,
                     text_of(dos.text).c_str());
}

void fatal_error(std::string_view caller_text, ErrorCode code) {
  set_halting();
  const std::string report = fatal_report_text(caller_text, code);
  if (installed_sink != nullptr) installed_sink(report);
  // Stored after the sink has returned, so 72 stands whatever code the sink's own work left.
  set_error_code(error::kRunTimeHalt);
  throw ProgramEnd{kFailureExitCode};
}

void set_fatal_report_sink(FatalReportSink sink) {
  installed_sink = sink;
}

bool halting() {
  return halting_flag;
}
void set_halting() {
  halting_flag = true;
}
void clear_halting() {
  halting_flag = false;
}

}  // namespace runtime
