#pragma once
// The program-wide help state behind help.h: the help file's name, the topic index once it
// has been read (with the link last selected on each page), and the default topic.

#include <optional>
#include <string>
#include <vector>

#include "help/help_file.h"

namespace help {

struct LoadedIndex {
  HelpIndex index;
  std::vector<int> last_link;  // per index entry: the link selected when the page was left
};

struct HelpState {
  std::string file_name;
  std::optional<LoadedIndex> loaded;
  TopicName default_topic = topic_name("");
};

HelpState& help_state();

// Back to the start state: no file name, no index, no default topic (tests).
void reset_help();

}  // namespace help
