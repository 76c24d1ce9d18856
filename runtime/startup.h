#pragma once
// The configuration part of start-up: the DOS version check, the display identification,
// the command line and the environment, which together give the start-up settings.
//
//   const runtime::StartupResult result = runtime::configure(args, machine.monochrome());
//   if (result.outcome != runtime::StartupOutcome::kRun) {
//     print(result.output);  // kVersion: the caller prints the version text
//     return result.exit_code;
//   }
//
// What has no Linux counterpart is accepted and has no effect: the retrace wait (F, NEBVID),
// the multitasking shell (never present), NumLock handling (L) and the enhanced keyboard (E)
// are kept in the settings only; NEBVM0 to NEBVM4 (virtual-memory pools) and NEBTMP (the
// DOS command runner) are not read. Parameters M and X are stored and have no effect.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/program_end.h"
#include "runtime/settings.h"

namespace runtime {

inline constexpr std::string_view kDosVersionMessage =
    "\r\nMust be DOS Version 2.00 or greater\r\n";

// Looks up an environment variable.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;
std::optional<std::string> process_environment(std::string_view name);

// What the display identification decided.
struct DisplayIdentification {
  bool monochrome = false;
  bool retrace_wait = false;
  bool multitasking_shell = false;
};
// The terminal counts as an enhanced-graphics colour display: no retrace wait (so NEBVID
// has nothing to turn off), no multitasking shell, monochrome when the machine says so.
DisplayIdentification identify_display(bool machine_monochrome);

// The start-up message when the DOS major version is below 2.
std::optional<std::string_view> dos_version_failure(int major_version);

// The settings table applied to the defaults: each parameter's rule, then the multitasking
// shell's overrides.
StartupSettings apply_parameters(const StartupParameters& parameters,
                                 const DisplayIdentification& display);

enum class StartupOutcome { kRun, kHelp, kVersion, kFail };
struct StartupResult {
  StartupOutcome outcome = StartupOutcome::kRun;
  std::string output;  // kFail: the message for standard output; kHelp: the usage text
  int exit_code = 0;   // kFailureExitCode for kFail, else 0
};

// Runs the configuration steps in order: OPTIONS.CTL (from the current directory and PATH),
// the DOS version check, the display identification and the command line; on kRun the
// settings are in place (settings()). `arguments` excludes the program name.
StartupResult configure(const std::vector<std::string>& arguments, bool machine_monochrome,
                        const Environment& environment = process_environment);

}  // namespace runtime
