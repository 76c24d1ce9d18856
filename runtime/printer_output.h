#pragma once
// The printer handle of the run time: what reports and PRINT send to the printer is gathered
// here and handed to the machine's printer as one print job when a report run ends.
//
//   runtime::spool_for_printer(bytes);   // every write to the printer handle
//   runtime::submit_printer_job();       // CLOSEREPORT of a report on the printer

#include <cstdint>
#include <span>

namespace runtime {

void spool_for_printer(std::span<const std::uint8_t> bytes);

// Hands the gathered bytes over as one job. Bytes that do not move the paper (no line feed,
// no form feed: the lone carriage return a report run starts with) wait for the next job, so
// that the spooler never gets a job of its own for them. A failure raises the printer's
// critical-error prompt: Retry submits what was not delivered, Ignore counts the job as
// printed, Fail drops it and leaves the critical error number (2 not ready, 9 out of paper,
// 10 write fault) as the DOS error and the current error code; Abort ends the program.
void submit_printer_job();

// Drops what is gathered (a new run of the program starts empty).
void discard_printer_job();

}  // namespace runtime
