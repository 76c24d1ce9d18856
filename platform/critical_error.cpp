/*
 * Keeps a single handler for the whole process; raising an error calls it directly and returns its
 * answer unchanged.
 */
#include "platform/critical_error.h"

namespace platform {
namespace {
CriticalErrorHandler installed = nullptr;
}

void set_critical_error_handler(CriticalErrorHandler handler) { installed = handler; }

CriticalAnswer raise_critical_error(const CriticalError& error) {
  return installed != nullptr ? installed(error) : CriticalAnswer::kFail;
}

}  // namespace platform
