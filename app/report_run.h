#pragma once
// The steps the two reports share: confirmation, the opening carriage return, then the main
// report record by record until the last one or Ctrl-Esc.

#include <string_view>

#include "runtime/report.h"

namespace app {

// The footer both reports end their pages with.
inline constexpr std::string_view kFooterImage =
    "                          Frequency Vorsyl Version 1.10\r\n\n\r\f\r";

struct ReportRun {
  runtime::PrintStructure& opening;  // the opening report's carriage return
  runtime::Report& opening_report;
  runtime::Report& main;
  runtime::PrintStructure& detail;
  runtime::PrintStructure& closing;
  // Reads the next record to print into the buffer of FREQS; false when there is none.
  bool (*read_next)();
  double& date;  // the header's date and time variables
  double& time;
};

void run_report(const ReportRun& run);

}  // namespace app
