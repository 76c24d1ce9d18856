/*
 * Runs compile_help on sources held in strings and on the program's own help files. One source is
 * checked cell by cell for frame, markup, links and placement; a table of faulty ones must each
 * throw HelpSourceError with a message that starts with the expected place. The last test needs
 * the source tree, which it finds through FREQLIST_SOURCE_DIR.
 */
#include "tools/help_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tools {
namespace {

using help::Page;

// Gives the raw code page 437 bytes, frame included, so expected rows spell the frame as \xBA.
std::string row_text(const Page& page, int row) {
  std::string text;
  for (int column = 1; column <= page.width; ++column) {
    text.push_back(static_cast<char>(page.at(row, column).character));
  }
  return text;
}

// The second topic is written "keys" but linked to as KEYS, so the source compiles only if case
// makes no difference to topic names.
const char* const kSource =
    "colour text yellow on blue\n"
    "colour link 0x4F\n"
    "colour key white on blue\n"
    "topic MAIN_HEL  The List\n"
    "| Press {F1} for *help*.\n"
    "|\n"
    "| [KEYS|Keys] and [RETURN|back]\n"
    "topic keys  Keys\n"
    "at 3 10\n"
    "next MAIN_HEL\n"
    "| \\* \\{ \\[ \\\\ and ↑\n";

TEST(HelpSource, PagesFramesMarkupAndLinks) {
  const auto pages = compile_help({{"test.help", kSource}});
  // Stops the test on a wrong count, since the pages are indexed below.
  ASSERT_EQ(2u, pages.size());
  const Page& main = pages[0].page;
  EXPECT_EQ(help::topic_name("MAIN_HEL"), pages[0].topic);
  ASSERT_EQ(5, main.height);  // three lines and the frame
  ASSERT_EQ(22, main.width);  // the longest line (18) with a blank and the frame each side
  EXPECT_FALSE(main.fixed_position);
  EXPECT_EQ(0xC9, main.at(1, 1).character);
  EXPECT_EQ(0xBC, main.at(5, 22).character);
  EXPECT_NE(std::string::npos, row_text(main, 1).find(" The List "));
  EXPECT_EQ("\xBA Press F1 for help. \xBA", row_text(main, 2));
  // The braces take no cell: "Press " fills columns 3 to 8, so F1 starts at 9. White on blue is 15
  // | 1 << 4 = 0x1F.
  EXPECT_EQ(0x1F, main.at(2, 9).attribute);  // F1 in the key colour
  EXPECT_EQ(0x1E, main.at(2, 3).attribute);  // text colour

  ASSERT_EQ(2u, main.links.size());
  const help::Link& keys = main.links[0];
  EXPECT_TRUE(keys.placed);
  // The third text line, one row down for the frame; its first column is 3 for the frame and the
  // blank.
  EXPECT_EQ(4, keys.row);
  EXPECT_EQ(3, keys.column);
  EXPECT_EQ(4, keys.width);
  EXPECT_EQ('K', keys.letter);
  EXPECT_EQ(help::topic_name("KEYS"), keys.target);
  EXPECT_EQ(0x4F, main.at(4, 3).attribute);
  EXPECT_EQ(help::kReturnTopic, main.links[1].target);

  const Page& second = pages[1].page;
  EXPECT_TRUE(second.fixed_position);
  EXPECT_EQ(3, second.top_row);
  EXPECT_EQ(10, second.left_column);
  // The 'next' line became a link with no place on the page.
  EXPECT_TRUE(second.has_unplaced_link());
  // Skips the frame and the blank, then takes the 13 characters left once the escaping backslashes
  // are gone.
  EXPECT_EQ("* { [ \\ and \x18", row_text(second, 2).substr(2, 13));
}

TEST(HelpSource, MistakesNameTheirLine) {
  struct Case {
    const char* what;
    const char* source;
    const char* message;
  };
  // Mistakes found only after reading, such as an unknown link target or a page off the screen,
  // are reported at the topic's line; the others name the line they stand on.
  const Case cases[] = {
      {"unknown link target", "topic A  T\n| [B|to b]\n", "x.help:1: link to unknown topic B"},
      {"topic given twice", "topic A  T\n| a\ntopic a  T\n| b\n", "x.help:3: topic A given twice"},
      {"topic name too long", "topic ABCDEFGHI  T\n",
       "x.help:1: a topic name has 1 to 8 characters"},
      {"text before a topic", "| hello\n", "x.help:1: a text line before any topic"},
      {"unclosed bold", "topic A  T\n| *bold\n", "x.help:2: * without its closing *"},
      {"unclosed link", "topic A  T\n| [A|x\n", "x.help:2: a link is [TOPIC|text]"},
      {"bad colour", "colour text pink on blue\n", "x.help:1: colour must be"},
      {"bright background", "colour text black on yellow\n", "x.help:1: colour must be"},
      {"fixed off the screen", "topic A  T\nat 24 1\n| a\n| b\n",
       "x.help:1: the page at that position runs off"},
      {"next with links", "topic A  T\nnext A\n| [A|a]\n",
       "x.help:1: 'next' is for pages without links"},
      {"character outside code page 437", "topic A  T\n| \xE2\x82\xAC\n",
       "x.help:2: a character that code page 437 lacks"},
      {"unknown line", "topic A  T\nwidht 4\n", "x.help:2: unknown line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      compile_help({{"x.help", c.source}});
      // Reached only when nothing was thrown; without it a mistake that went unnoticed would pass.
      ADD_FAILURE() << "no error";
    } catch (const HelpSourceError& error) {
      // Position 0 means the message starts with the expected text, so a case may give just its
      // beginning.
      EXPECT_EQ(0u, std::string(error.what()).find(c.message)) << error.what();
    }
  }
}

TEST(HelpSource, PageTallerThanTheScreenIsRefused) {
  std::string source = "topic A  T\n";
  // 24 lines and the two frame rows make 26, one more than the screen's 25.
  for (int i = 0; i < 24; ++i) source += "| line\n";
  EXPECT_THROW(compile_help({{"x.help", source}}), HelpSourceError);
}

// The program's own pages compile, every page fits, and the topics its screens name are there.
TEST(HelpSource, TheProgramsPagesCompile) {
  std::vector<HelpSource> sources;
  // Compiled as one set, in this order, because colour settings carry on from file to file and
  // links may cross between them.
  for (const char* name :
       {"colours", "main_list", "update_form", "keyword_list", "keys", "printing"}) {
    const std::string path = std::string(FREQLIST_SOURCE_DIR) + "/data/help/" + name + ".help";
    std::ifstream in(path);
    // A missing file would otherwise be read as an empty source and show up only as a missing
    // topic or link.
    ASSERT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({path, text.str()});
  }
  const auto pages = compile_help(sources);
  for (const char* topic : {"MAIN_HEL", "UPDATE", "SHOW_HLP", "KEYS", "PRINTING"}) {
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const help::TopicPage& page) {
      return page.topic == help::topic_name(topic);
    })) << topic;
  }
}

}  // namespace
}  // namespace tools
