#pragma once
// The command line: nine lettered start-up parameters X V B E L S M C F, set by switch
// (/VB), keyword (V=5) or position (5 fills X, ,5 fills V), separated by blanks or commas,
// with double quotes around text that holds blanks or commas.
//
// The parser works on a command tail as DOS gives it. On Linux the shell has split the
// line at blanks, so command_tail() first writes the arguments back into one tail, quoting
// those that hold blanks so that each comes back whole; commas still separate arguments
// (`freqlist ,5` sets V), and double quotes, which the parser would remove, are dropped.
//
//   const auto parsed = runtime::parse_command_tail(runtime::command_tail({",5"}));
//   parsed.parameters['V'];  // "5"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/settings.h"

namespace runtime {

inline constexpr std::size_t kArgumentLimit = 18;
inline constexpr std::string_view kTooManyArgumentsMessage =
    "\r\nToo many arguments on the command line!\r\n";

struct ParsedCommandLine {
  StartupParameters parameters;
  // The message for standard output when the line is refused (exit code 255).
  std::optional<std::string> failure;
};

// The command tail of `arguments` (without the program name).
std::string command_tail(const std::vector<std::string>& arguments);

// Splits a command tail into its arguments, empty ones included: at most kArgumentLimit;
// a non-empty argument beyond them sets too_many, empty ones beyond them are dropped.
struct SplitArguments {
  std::vector<std::string> arguments;
  bool too_many = false;
};
SplitArguments split_command_tail(std::string_view tail);

ParsedCommandLine parse_command_tail(std::string_view tail);

// The Linux conventions: --help or --version as the only argument.
enum class InformationRequest { kNone, kHelp, kVersion };
InformationRequest information_request(const std::vector<std::string>& arguments);
// The short usage that --help prints.
std::string_view usage_text();

}  // namespace runtime
