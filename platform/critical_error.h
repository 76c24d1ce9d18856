#pragma once
// Where DOS would have raised a critical error (a disk or the printer failing during a
// transfer), the platform asks the installed handler what to do. The run time installs its
// critical-error prompt at start-up; with no handler installed the answer is Fail.

#include <cstdint>
#include <string>

namespace platform {

enum class CriticalAnswer { kIgnore, kRetry, kAbort, kFail };

// DOS critical-error numbers the platform raises.
namespace critical_error {
inline constexpr int kWriteProtected = 0;
inline constexpr int kNotReady = 2;
inline constexpr int kOutOfPaper = 9;
inline constexpr int kWriteFault = 10;
inline constexpr int kReadFault = 11;
inline constexpr int kGeneralFailure = 12;
}  // namespace critical_error

struct CriticalError {
  int error = critical_error::kGeneralFailure;  // 0..12
  bool disk = true;           // a disk (Retry and Abort only) or a character device
  int drive = 2;              // disk: 0 = A, 2 = C
  bool writing = false;       // disk: a write, not a read
  std::string device_name;    // character device: 8 characters, e.g. "PRN     "
};

using CriticalErrorHandler = CriticalAnswer (*)(const CriticalError&);

void set_critical_error_handler(CriticalErrorHandler handler);  // nullptr removes it
CriticalAnswer raise_critical_error(const CriticalError& error);

}  // namespace platform
