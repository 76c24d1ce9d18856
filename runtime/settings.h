#pragma once
// The start-up settings: what the command line's nine lettered parameters, the environment
// and the display identification decided at start-up (runtime/startup.h). Every piece of the
// run time reads them through settings(); they hold their defaults until start-up runs.
//
//   if (runtime::settings().sound) machine().beep(150, 16);

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// The parameter letters, in positional order.
inline constexpr std::string_view kParameterLetters = "XVBELSMCF";
inline constexpr std::size_t kParameterCount = kParameterLetters.size();
inline constexpr std::size_t kParameterTextLimit = 78;

// The nine start-up parameters as the command line gave them: an empty text means not
// given, one blank means the switch form (/V) or an empty keyword (V=).
struct StartupParameters {
  std::array<std::string, kParameterCount> texts;

  // Pre: `letter` is one of kParameterLetters (either case).
  const std::string& operator[](char letter) const;
  std::string& operator[](char letter);
  friend bool operator==(const StartupParameters&, const StartupParameters&) = default;
};

// Frame and shadow of the run time's own windows (halt window, stop window, help boxes).
struct WindowStyle {
  bool double_line = true;
  bool shadow = true;
  friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

inline constexpr std::uint32_t kTicksPerMinute = 1092;

struct StartupSettings {
  bool sound = true;                                         // B; the error beep and BEEP
  std::uint32_t blank_timeout_ticks = 10 * kTicksPerMinute;  // V; 0 = no blanking
  bool numlock_handling = true;                              // L; has no effect on Linux
  bool enhanced_keyboard = false;                            // E; has no effect on Linux
  bool halt_pause = true;                                    // S; halt window waits every 8 lines
  bool stop_suppressed = false;                              // C; STOP and Ctrl-Break do nothing
  bool retrace_wait = false;                                 // F, NEBVID; has no effect on Linux
  std::uint8_t startup_attribute = 0x07;     // current attribute before a screen opens
  std::uint8_t system_window_colour = 0x4F;  // halt, stop, critical-error, help boxes
  WindowStyle window_style;
  bool insert_mode = false;         // insert mode of entry at start
  std::uint8_t border_colour = 0;   // set once at start-up
  bool monochrome = false;          // display identification
  bool multitasking_shell = false;  // never present on Linux
  StartupParameters parameters;     // X V B E L S M C F as parsed

  friend bool operator==(const StartupSettings&, const StartupSettings&) = default;
};

const StartupSettings& settings();
// For start-up and for tests; everything else only reads settings().
StartupSettings& mutable_settings();

}  // namespace runtime
