#pragma once
// The readable source of help pages, turned into pages of the help file format.
//
// A source file holds colour settings, then topics. Lines starting with '#' are comments.
//
//   colour text     yellow on blue     # roles: text frame title bold key link selected
//   colour link     0x1F               # a colour is "<fore> on <back>" or an attribute byte
//
//   topic MAIN_HEL  The frequency list  # name (up to 8 characters), then the title
//   width 64                            # optional: inner width (else the longest line)
//   at 2 8                              # optional: fixed top row and left column
//   next MAIN_HE2                       # optional: Enter goes there (a page without links)
//   | Text lines start with a bar and a blank; they are written as they stand, but
//   | *bold text*, {Key} names and [TOPIC|link text] are marked up. A link's
//   | selection letter is the first letter of its text. \* \{ \[ \\ are the characters.
//   | [RETURN|Back to the program] leaves help.
//
// Text is UTF-8 and is written in code page 437 (box lines, arrows, accents). Every page gets
// a frame with its title and is one blank column wider than its text on each side.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file_writer.h"

namespace tools {

// A mistake in a source, with its place: "update.help:12: unknown topic KEYWORD".
struct HelpSourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HelpSource {
  std::string name;  // for messages
  std::string text;
};

// Compiles the sources (colour settings carry on from one file to the next) into pages, in
// the order of the sources. Every link must name a topic of the sources or RETURN.
std::vector<help::TopicPage> compile_help(const std::vector<HelpSource>& sources);

}  // namespace tools
