#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace runtime {
namespace {

// The nine parameters written as "X|V|B|E|L|S|M|C|F".
std::string joined(const StartupParameters& parameters) {
  std::string text;
  for (std::size_t i = 0; i < kParameterCount; ++i) {
    if (i > 0) text += '|';
    text += parameters.texts[i];
  }
  return text;
}

struct TailCase {
  std::string tail;
  std::string parameters;  // X|V|B|E|L|S|M|C|F
};
// Test names show the case's input (the default would print the struct's bytes).
void PrintTo(const TailCase& c, std::ostream* out) { *out << '"' << c.tail << '"'; }

class CommandTail : public testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, GivesTheParameters) {
  const ParsedCommandLine parsed = parse_command_tail(GetParam().tail);
  ASSERT_FALSE(parsed.failure) << GetParam().tail;
  EXPECT_EQ(joined(parsed.parameters), GetParam().parameters) << GetParam().tail;
}

const std::string k79(79, 'a');

INSTANTIATE_TEST_SUITE_P(
    Forms, CommandTail,
    testing::Values(TailCase{"", "||||||||"}, TailCase{"5", "5||||||||"},  // positions fill X first
                    TailCase{",5", "|5|||||||"},  // an empty argument fills X
                    TailCase{"V=5", "|5|||||||"},
                    TailCase{"v=", "| |||||||"},       // an empty keyword is the switch form
                    TailCase{"V=a=b", "|a=b|||||||"},  // the text after the first '='
                    TailCase{"V=1 v=2", "|2|||||||"},  // a later keyword wins
                    TailCase{"/VB", "| | ||||||"},
                    TailCase{"/bl", "|| || ||||"},      // letters in either case
                    TailCase{"/Q", "||||||||"},         // other characters are ignored
                    TailCase{"/V 5 6", "5| |6||||||"},  // positions skip what switches set
                    TailCase{"B=Y 1 2", "1|2|Y||||||"},
                    TailCase{"Q=5", "Q=5||||||||"},  // not a parameter letter: positional
                    TailCase{"=5", "=5||||||||"}, TailCase{"S=N /C", "|||||N|| |"},
                    TailCase{"a,b", "a|b|||||||"},  // the comma ends the argument
                    TailCase{"a,,b", "a||b||||||"},
                    TailCase{"a ,b", "a||b||||||"},  // a blank before a comma: empty argument
                    TailCase{"\"a b\" c", "a b|c|||||||"},
                    TailCase{"\"a b\",c", "a b||c||||||"},  // the closing quote ends the argument
                    TailCase{"a\"b c\"d", "ab c|d|||||||"},
                    TailCase{"\"open, to the end", "open, to the end||||||||"},
                    TailCase{"a\tb", "a|b|||||||"},  // control characters are blanks
                    TailCase{"1 2 3 4 5 6 7 8 9 10", "1|2|3|4|5|6|7|8|9"},
                    TailCase{k79, std::string(78, 'a') + "||||||||"},
                    TailCase{"V=" + k79, "|" + std::string(78, 'a') + "|||||||"}));

TEST(ArgumentCount, EighteenArgumentsAreAccepted) {
  std::string tail;
  for (int i = 1; i <= 18; ++i) tail += std::to_string(i) + " ";
  EXPECT_FALSE(parse_command_tail(tail).failure);
  EXPECT_EQ(parse_command_tail(tail + ",,,,").failure, std::nullopt);  // empty ones dropped
  EXPECT_EQ(parse_command_tail(tail + "19").failure, std::string(kTooManyArgumentsMessage));
}

TEST(ArgumentCount, EmptyArgumentsCountTowardsTheLimit) {
  const std::string empties(17, ',');  // 17 empty arguments
  EXPECT_EQ(split_command_tail(empties + "a").arguments.size(), 18u);
  EXPECT_TRUE(parse_command_tail(empties + "a b").failure);
}

struct ArgvCase {
  std::vector<std::string> argv;
  std::string parameters;
};
void PrintTo(const ArgvCase& c, std::ostream* out) {
  for (const std::string& argument : c.argv) *out << '[' << argument << ']';
}

class LinuxArguments : public testing::TestWithParam<ArgvCase> {};

TEST_P(LinuxArguments, RebuiltTailGivesTheSameArguments) {
  const ParsedCommandLine parsed = parse_command_tail(command_tail(GetParam().argv));
  ASSERT_FALSE(parsed.failure);
  EXPECT_EQ(joined(parsed.parameters), GetParam().parameters) << command_tail(GetParam().argv);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, LinuxArguments,
    testing::Values(ArgvCase{{",5"}, "|5|||||||"},           // commas still separate
                    ArgvCase{{"a b", "c"}, "a b|c|||||||"},  // blanks the shell kept are quoted
                    ArgvCase{{"a,b"}, "a|b|||||||"}, ArgvCase{{"", "5"}, "|5|||||||"},
                    ArgvCase{{"V=two words"}, "|two words|||||||"},
                    ArgvCase{{"say \"hi\""}, "say hi||||||||"},
                    ArgvCase{{"/VB", "B=Y"}, "| |Y||||||"}));

TEST(InformationRequest, OnlyAsTheSingleArgument) {
  EXPECT_EQ(information_request({"--help"}), InformationRequest::kHelp);
  EXPECT_EQ(information_request({"--version"}), InformationRequest::kVersion);
  EXPECT_EQ(information_request({"--help", "V=5"}), InformationRequest::kNone);
  EXPECT_EQ(information_request({"-h"}), InformationRequest::kNone);
  EXPECT_EQ(information_request({}), InformationRequest::kNone);
}

}  // namespace
}  // namespace runtime
