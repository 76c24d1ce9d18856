#pragma once
// Context help: the program names its help file once, screens and fields carry topics, and
// F1 or Shift-F1 in any key wait opens the help window on the current topic.
//
//   help::install();                    // once at start: F1 handling in the key reader
//   help::set_help_file("FREQHELP.HLP");
//   ...                                 // F1 in ACCEPT now shows the field's or screen's page

#include <optional>
#include <string>
#include <string_view>

#include "help/help_file.h"
#include "platform/machine.h"

namespace help {

// The help file's name: trailing blanks removed, at most 78 characters, ".HLP" added when it
// has no extension. A new name forgets the loaded index. Empty at start (no help).
void set_help_file(std::string_view name);
const std::string& help_file_name();

// SETHELP: a file name replaces the help file name; a topic becomes the default topic (and
// so the current topic wherever no screen or field names one).
void set_help(std::optional<std::string_view> file_name,
              std::optional<std::string_view> default_topic = std::nullopt);
const TopicName& default_topic();

// The current topic: the top screen's current field's topic, else the top screen's topic,
// else the default topic; nullopt when all are blank.
std::optional<TopicName> current_topic();

// Where the help window places a page that has no fixed position: next to this area.
struct Area {
  int row = 1, column = 1, width = 0;
};

// The help window: shows the page of `topic` (or one of the three messages) over the screen
// and returns when the user leaves help, with the screen exactly as it was.
void show_help(const TopicName& topic, Area current_area);

// The key reader's help key: F1 or Shift-F1 with a current topic opens the help window on it
// next to the current area and returns true (key consumed); anything else returns false.
bool handle_help_key(platform::KeyCode key);

// Installs handle_help_key into the key reader; the program's start calls it once.
void install();

// Where the help file is looked for: the name as given when it holds a directory; else the
// current directory, each directory of PATH, the program's own directory, then the
// installed data directory. Empty when it is nowhere.
std::string find_help_file(std::string_view name);

}  // namespace help
