// helpc: compiles help sources into a help file.
//
//   helpc [--cell | --split] -o FREQHELP.HLP main.help update.help ...
//
// The split format is the default. Mistakes are reported as "file:line: message" and give
// exit code 1; nothing is written then.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_file_writer.h"
#include "tools/help_source.h"

namespace {

// Returns 2 rather than the 1 used for failed reads, compiles and writes, so callers can pass the
// result straight on as the exit code.
int usage() {
  std::cerr << "usage: helpc [--cell | --split] -o OUTPUT SOURCE...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  help::HelpFormat format = help::HelpFormat::kSplit;
  std::string output;
  std::vector<tools::HelpSource> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--cell") {
      format = help::HelpFormat::kCell;
    } else if (argument == "--split") {
      format = help::HelpFormat::kSplit;
    } else if (argument == "-o" && i + 1 < argc) {
      // Consumes the next argument as well. A trailing "-o" fails the bounds test, falls through
      // to the "-" branch and ends in usage().
      output = argv[++i];
    } else if (argument.starts_with("-")) {
      return usage();
    } else {
      std::ifstream in(argument, std::ios::binary);
      if (!in) {
        std::cerr << "helpc: cannot read " << argument << "\n";
        return 1;
      }
      std::ostringstream text;
      // An empty file sets failbit on text, but str() still yields "", so the source is added with
      // no content.
      text << in.rdbuf();
      sources.push_back({argument, text.str()});
    }
  }
  if (output.empty() || sources.empty()) return usage();

  try {
    const auto pages = tools::compile_help(sources);
    // Both steps finish in memory before any file is opened, so an exception here leaves an
    // existing output as it was.
    const auto bytes = help::write_help_file(format, pages);
    const std::string temporary = output + ".tmp";
    {
      // The inner scope closes the stream before the rename below.
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      // One check covers a failed open, write or flush, since the stream's error state persists.
      if (!out.flush()) {
        std::cerr << "helpc: cannot write " << temporary << "\n";
        return 1;
      }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
      std::cerr << "helpc: cannot write " << output << "\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
