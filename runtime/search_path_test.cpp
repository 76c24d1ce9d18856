/*
 * Runs a table of PATH values through search_path_directories and compares the whole list, order
 * and repeats included. In ":/bin:" the colons at both ends each yield a ".".
 */
#include "runtime/search_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtime {
namespace {

TEST(SearchPathTest, EntriesInOrderAndEmptyOnesAreTheCurrentDirectory) {
  const struct {
    std::string_view path_list;
    std::vector<std::string> directories;
  } cases[] = {
      {"", {"."}},
      {"/usr/bin", {"/usr/bin"}},
      {"/usr/bin::/bin", {"/usr/bin", ".", "/bin"}},
      {":/bin:", {".", "/bin", "."}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const auto& directory : search_path_directories(c.path_list)) {
      found.push_back(directory.string());
    }
    // The value is shown on failure to tell which case broke.
    EXPECT_EQ(found, c.directories) << "PATH=" << c.path_list;
  }
}

}  // namespace
}  // namespace runtime
