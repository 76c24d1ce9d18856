#include "runtime/command_line.h"

#include <algorithm>
#include <array>

#include "runtime/ascii_case.h"

namespace runtime {
namespace {

bool ends_argument(char c) {
  return c == ' ' || c == ',' || c == '"';
}

std::string cut(std::string_view text) {
  return std::string(text.substr(0, kParameterTextLimit));
}

}  // namespace

std::string command_tail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    // Blanks the shell kept inside an argument are quoted; commas still separate, as they
    // do on the command line the user typed. A double quote cannot be part of an argument
    // (the parser removes it), so it is dropped.
    std::string text;
    for (const char c : argument) {
      if (c != '"') text += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
    const bool quote = text.empty() || text.find(' ') != std::string::npos;
    if (!tail.empty()) tail += ' ';
    tail += quote ? '"' + text + '"' : text;
  }
  return tail;
}

SplitArguments split_command_tail(std::string_view tail_text) {
  std::string tail(tail_text);
  std::replace_if(
      tail.begin(), tail.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
  SplitArguments split;
  auto add = [&split](std::string argument) {
    if (split.arguments.size() < kArgumentLimit) {
      split.arguments.push_back(std::move(argument));
    } else if (!argument.empty()) {
      split.too_many = true;
    }
  };
  std::size_t i = 0;
  while (i < tail.size() && !split.too_many) {
    if (tail[i] == ' ') {
      ++i;
    } else if (tail[i] == ',') {
      add({});
      ++i;
    } else {
      std::string argument;
      while (i < tail.size() && !ends_argument(tail[i])) argument += tail[i++];
      if (i < tail.size() && tail[i] == '"') {
        // Everything up to the next double quote belongs to the argument; that quote ends it.
        const std::size_t close = tail.find('"', i + 1);
        const std::size_t stop = close == std::string::npos ? tail.size() : close;
        argument += tail.substr(i + 1, stop - i - 1);
        i = stop;
      }
      ++i;  // the blank, comma or closing quote that ended the argument
      add(std::move(argument));
    }
  }
  return split;
}

ParsedCommandLine parse_command_tail(std::string_view tail) {
  ParsedCommandLine parsed;
  const SplitArguments split = split_command_tail(tail);
  if (split.too_many) {
    parsed.failure = std::string(kTooManyArgumentsMessage);
    return parsed;
  }
  const std::vector<std::string>& arguments = split.arguments;
  std::array<bool, kParameterCount> given{};
  std::vector<bool> taken(arguments.size(), false);
  auto set = [&](std::size_t parameter, std::string text) {
    parsed.parameters.texts[parameter] = std::move(text);
    given[parameter] = true;
  };

  // Switches: /VB sets V and B to one blank.
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    if (arguments[a].empty() || arguments[a][0] != '/') continue;
    taken[a] = true;
    for (std::size_t p = 0; p < kParameterCount; ++p) {
      const std::string_view after_slash = std::string_view(arguments[a]).substr(1);
      if (std::any_of(after_slash.begin(), after_slash.end(),
                      [&](char c) { return ascii_capital(c) == kParameterLetters[p]; })) {
        set(p, " ");
      }
    }
  }
  // Keywords: V=5; a later one for the same letter wins.
  for (std::size_t p = 0; p < kParameterCount; ++p) {
    for (std::size_t a = 0; a < arguments.size(); ++a) {
      const std::string& argument = arguments[a];
      const std::size_t equals = argument.find('=');
      if (taken[a] || argument.empty() || ascii_capital(argument[0]) != kParameterLetters[p] ||
          equals == std::string::npos) {
        continue;
      }
      const std::string text = cut(std::string_view(argument).substr(equals + 1));
      set(p, text.empty() ? " " : text);
      taken[a] = true;
    }
  }
  // Positions: each remaining argument fills the next parameter not yet given.
  std::size_t position = 0;
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    if (taken[a]) continue;
    while (position < kParameterCount && given[position]) ++position;
    if (position == kParameterCount) break;
    set(position, cut(arguments[a]));
  }
  return parsed;
}

InformationRequest information_request(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return InformationRequest::kNone;
  if (arguments[0] == "--help") return InformationRequest::kHelp;
  if (arguments[0] == "--version") return InformationRequest::kVersion;
  return InformationRequest::kNone;
}

std::string_view usage_text() {
  return "Usage: freqlist [parameter...]\n"
         "Keeps a list of radio frequencies in the current directory.\n"
         "\n"
         "Parameters, by switch (/BL), keyword (B=N) or position (X V B E L S M C F):\n"
         "  V=minutes  blank the screen after that many minutes without a key (0 never,\n"
         "             at most 60; default 10)\n"
         "  B=N or /B  no sound          B=Y  sound (the default)\n"
         "  S=N or /S  the halt window does not wait for a key every 8 lines\n"
         "  C=Y or /C  no stop window: STOP and Ctrl-Break do nothing\n"
         "  E, L, F, M, X are accepted and have no effect on this system.\n"
         "\n"
         "  --help     show this text        --version  show the version\n";
}

}  // namespace runtime
