/*
 * Turns the command line, the environment and the kind of display into the run time's settings.
 * configure() drives the steps in order: information requests, options file, DOS version, parsing,
 * and last the conversion of parameter texts into settings. A step that ends start-up returns
 * before the settings are stored, so they change only when the program is to run.
 */
#include "runtime/startup.h"

#include <cstdlib>

#include "platform/dos_file.h"
#include "runtime/command_line.h"
#include "runtime/options_file.h"

namespace runtime {
namespace {

constexpr int kLongestBlankMinutes = 60;

// The first character of a parameter: one blank for the switch form, 0 when not given.
char first_of(const StartupParameters& parameters, char letter) {
  const std::string& text = parameters[letter];
  return text.empty() ? '\0' : text.front();
}

// A parameter that was not given matches no set, so its default stands; the blank in a set such as
// "Nn " is the switch form.
bool is_one_of(char c, std::string_view set) {
  return c != '\0' && set.find(c) != set.npos;
}

// V: whole minutes, read as a decimal number after leading blanks up to the first other
// character; a text without digits gives 0; negative or above 60 gives 60.
std::uint32_t blank_timeout(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  // V= is stored as one blank and ends here: no blanking.
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long minutes = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capping at 61 on every digit keeps a long number from overflowing yet still marks it as too
    // large: "999" goes 9, 61, 61 and then becomes 60.
    minutes = std::min<long>(minutes * 10 + (text[i] - '0'), kLongestBlankMinutes + 1);
  }
  // "-5" gives 60 minutes, but "-0" stays 0 and turns blanking off.
  if (negative && minutes > 0) minutes = kLongestBlankMinutes;
  if (minutes > kLongestBlankMinutes) minutes = kLongestBlankMinutes;
  return static_cast<std::uint32_t>(minutes) * kTicksPerMinute;
}

StartupResult finished(StartupOutcome outcome, std::string_view output) {
  const int code = outcome == StartupOutcome::kFail ? kFailureExitCode : 0;
  return {outcome, std::string(output), code};
}

}  // namespace

std::optional<std::string> process_environment(std::string_view name) {
  // The copy supplies the terminating zero that getenv needs and a string_view may lack.
  const char* value = std::getenv(std::string(name).c_str());
  // An unset variable stays distinct from one set to an empty text.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

DisplayIdentification identify_display(bool machine_monochrome) {
  return {.monochrome = machine_monochrome, .retrace_wait = false, .multitasking_shell = false};
}

std::optional<std::string_view> dos_version_failure(int major_version) {
  if (major_version < 2) return kDosVersionMessage;
  return std::nullopt;
}

StartupSettings apply_parameters(const StartupParameters& parameters,
                                 const DisplayIdentification& display) {
  StartupSettings s;
  s.parameters = parameters;
  s.monochrome = display.monochrome;
  s.retrace_wait = display.retrace_wait;
  s.multitasking_shell = display.multitasking_shell;

  if (!parameters['V'].empty()) s.blank_timeout_ticks = blank_timeout(parameters['V']);
  const char b = first_of(parameters, 'B');
  // /B alone turns the sound off. A letter outside both sets leaves the default.
  if (is_one_of(b, "Nn ")) s.sound = false;
  if (is_one_of(b, "Yy")) s.sound = true;
  s.enhanced_keyboard = is_one_of(first_of(parameters, 'E'), " Yy");
  const char l = first_of(parameters, 'L');
  if (is_one_of(l, "Nn ")) s.numlock_handling = false;
  if (is_one_of(l, "Yy")) s.numlock_handling = true;
  // These switches work in opposite directions: /S alone ends the pause, while /E and /C alone
  // turn their setting on.
  s.halt_pause = !is_one_of(first_of(parameters, 'S'), " Nn");
  s.stop_suppressed = is_one_of(first_of(parameters, 'C'), " Yy");
  // F can only clear the wait the display asked for, never request one.
  if (is_one_of(first_of(parameters, 'F'), " Yy")) s.retrace_wait = false;
  // M and X have no effect.

  if (display.multitasking_shell) {
    // Here a missing parameter also means off; only an explicit Y keeps the sound or the NumLock
    // handling.
    if (!is_one_of(b, "Yy")) s.sound = false;
    if (!is_one_of(l, "Yy")) s.numlock_handling = false;
    // Overrides even a V that was given.
    s.blank_timeout_ticks = 0;
    s.retrace_wait = false;
  }
  return s;
}

StartupResult configure(const std::vector<std::string>& arguments, bool machine_monochrome,
                        const Environment& environment) {
  // Answered first, so that help and version requests neither read the options file nor depend on
  // valid parameters.
  switch (information_request(arguments)) {
    case InformationRequest::kHelp:
      return finished(StartupOutcome::kHelp, usage_text());
    case InformationRequest::kVersion:
      return finished(StartupOutcome::kVersion, {});
    case InformationRequest::kNone:
      break;
  }
  load_options_file(environment("PATH").value_or(""));
  if (const auto failure = dos_version_failure(platform::kDosMajorVersion)) {
    return finished(StartupOutcome::kFail, *failure);
  }
  const DisplayIdentification display = identify_display(machine_monochrome);
  const ParsedCommandLine parsed = parse_command_tail(command_tail(arguments));
  if (parsed.failure) return finished(StartupOutcome::kFail, *parsed.failure);
  // Replaces the whole object: a setting that no parameter or display value decides returns to its
  // default.
  mutable_settings() = apply_parameters(parsed.parameters, display);
  return finished(StartupOutcome::kRun, {});
}

}  // namespace runtime
