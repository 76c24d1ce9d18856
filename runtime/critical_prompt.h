#pragma once
// The critical-error prompt: the run time's answer when a disk or the printer fails during a
// transfer. It asks in a window over the screen: Retry or Abort for a disk; Retry, Abort,
// Fail or Ignore for a character device such as the printer. Abort stores 71 ("CRITICAL
// ERROR ABORT") and ends the program with exit code 0 through the exit sequence.
//
//   platform::set_critical_error_handler(runtime::critical_error_prompt);  // at start-up

#include "platform/critical_error.h"

namespace runtime {

platform::CriticalAnswer critical_error_prompt(const platform::CriticalError& error);

}  // namespace runtime
