/*
 * Checks the naming rules by table: which declared names give which full name or error, and how
 * key numbers become extensions. No files are created; only the current directory is read.
 */
#include "files/file_name.h"

#include <gtest/gtest.h>

#include "platform/dos_file.h"

namespace files {
namespace {

TEST(FileNameTest, DeclaredNamesAndTheirFullNames) {
  // Relative names are placed in the current directory, so the expected names are built from it at
  // run time.
  const std::string here = platform::dos_current_directory();
  struct Case {
    std::string declared;
    std::variant<std::string, runtime::ErrorCode> expected;
  } cases[] = {
      {"FREQS.DAT", here + "/FREQS.DAT"},
      {"freqs   ", here + "/FREQS.DAT"},  // trailing blanks go, ".DAT" is added
      {"KEYWORDS.K10", here + "/KEYWORDS.K10"},
      {"KEYWORDS.KEY", here + "/KEYWORDS.KEY"},
      {"FREQS.X", here + "/FREQS.X"},
      {"DATA\\FREQS", here + "/DATA/FREQS.DAT"},
      {"FREQS.K01", runtime::ErrorCode{66}},
      {"FREQS.I99", runtime::ErrorCode{66}},
      {"FREQS.LOG", runtime::ErrorCode{66}},
      {"FREQS.M00", runtime::ErrorCode{66}},
      {"FREQS.MEM", runtime::ErrorCode{66}},
      {"FREQS.T00", runtime::ErrorCode{66}},
      {"", runtime::ErrorCode{45}},
      {"TOOLONGNAME.DAT", runtime::ErrorCode{45}},
      {"FREQS.DATA", runtime::ErrorCode{45}},
      {"FR EQS.DAT", runtime::ErrorCode{45}},
      {"A.B.C", runtime::ErrorCode{45}},
      {"C:FREQS.DAT", runtime::ErrorCode{45}},
      {"DATA\\\\FREQS", runtime::ErrorCode{45}},
      {"..\\FREQS", runtime::ErrorCode{45}},
      {"FREQS*.DAT", runtime::ErrorCode{45}},
  };
  for (const Case& c : cases) EXPECT_EQ(data_file_name(c.declared), c.expected) << c.declared;
}

// Number 10 is the first to need a letter and 36 the first to carry into the left digit; an index
// differs only in its first letter.
TEST(FileNameTest, KeyFilesNumberTheirKeysInBase36) {
  struct Case {
    std::size_t number;
    bool index;
    std::string expected;
  } cases[] = {{1, false, "/d/FREQS.K01"},
               {10, false, "/d/FREQS.K0A"},
               {36, false, "/d/FREQS.K10"},
               {2, true, "/d/FREQS.I02"}};
  for (const Case& c : cases) {
    EXPECT_EQ(key_file_name("/d/FREQS.DAT", c.number, c.index), c.expected) << c.number;
  }
  // The directory has a dot of its own, which must survive the replacement.
  EXPECT_EQ(with_extension("/radio.logs/FREQS.DAT", "LOG"), "/radio.logs/FREQS.LOG");
}

}  // namespace
}  // namespace files
