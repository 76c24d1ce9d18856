/*
 * Gathers printer output in one process-wide buffer and hands it to the machine's printer as a
 * job. A job that fails goes through the critical-error prompt, whose answer decides whether the
 * undelivered rest is sent again or dropped.
 */
#include "runtime/printer_output.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/critical_error.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "runtime/error_state.h"

namespace runtime {
namespace {

std::vector<std::uint8_t>& spool() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
}

// False for an empty spool too, so no empty job is submitted.
bool moves_paper(const std::vector<std::uint8_t>& bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](std::uint8_t b) { return b == '\n' || b == '\f'; });
}

// The printer as DOS's critical-error call describes it: a character device named PRN.
platform::CriticalError printer_error(platform::PrinterStatus status) {
  namespace ce = platform::critical_error;
  // Write fault stands for any failure other than the two tested below.
  int error = ce::kWriteFault;
  if (status == platform::PrinterStatus::kNotReady) error = ce::kNotReady;
  if (status == platform::PrinterStatus::kOutOfPaper) error = ce::kOutOfPaper;
  return {.error = error, .disk = false, .device_name = "PRN     "};
}

}  // namespace

void spool_for_printer(std::span<const std::uint8_t> bytes) {
  spool().insert(spool().end(), bytes.begin(), bytes.end());
}

void submit_printer_job() {
  if (!moves_paper(spool())) return;
  // Taken out of the spool first: after Abort at the prompt nothing of it is left to print.
  std::vector<std::uint8_t> job = std::exchange(spool(), {});
  for (;;) {
    std::size_t delivered = 0;
    const platform::PrinterStatus status = platform::machine().print(job, delivered);
    // Only the undelivered rest stays for Retry: with 40 of 100 bytes delivered, 60 are sent next.
    // The limit keeps the erase inside the job if the machine reports more than it was given.
    job.erase(job.begin(),
              job.begin() + static_cast<std::ptrdiff_t>(std::min(delivered, job.size())));
    if (status == platform::PrinterStatus::kDone) break;
    const platform::CriticalError error = printer_error(status);
    const platform::CriticalAnswer answer = platform::raise_critical_error(error);
    if (answer == platform::CriticalAnswer::kRetry) continue;
    // Ignore leaves both error values as they were.
    if (answer != platform::CriticalAnswer::kIgnore) {
      platform::set_last_dos_error(error.error);
      set_error_code(static_cast<ErrorCode>(error.error));
    }
    break;
  }
}

void discard_printer_job() {
  spool().clear();
}

}  // namespace runtime
