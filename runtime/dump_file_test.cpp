/*
 * Checks the system information block character by character from fixed figures, then this
 * machine's real figures, then the dump file itself. The open-file list is shared by the whole
 * process, so the test that fills it must also empty it. The dump file tests call the complete
 * fatal-report path and look at both of its results, the file's contents and the pending halt
 * messages.
 */
#include "runtime/dump_file.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/open_file_list.h"
#include "runtime/scratch_directory_for_tests.h"
#include "runtime/services_test_machine.h"

namespace runtime {
namespace {

std::string dump_file_contents() {
  std::ifstream in(std::string(kDumpFileName), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The largest block and the total differ in two of the pairs, so swapped columns would show up.
const SystemFigures kFigures{.machine = "PC-AT",
                             .processor = 286,
                             .coprocessor = false,
                             .os_major = 3,
                             .os_minor = 30,
                             .conventional = {412000, 415232},
                             .ram_pools = {0, 0},
                             .disk_pools = {65536, 1048576}};

TEST(SystemInformationBlock, LinesInTheirExactFormats) {
  // Without a coprocessor a blank is printed in its place, which gives two blanks after 80286. The
  // ALL line takes 412000 as the greatest block and 415232 + 0 + 1048576 = 1463808 as the total.
  EXPECT_EQ(system_information_block(kFigures),
            "COMPUTER  :PC-AT 80286  \r\n"
            "OPER. SYS.:3.30\r\n"
            "CONV MEM  : 412000  415232\r\n"
            "RAM VM    :      0       0\r\n"
            "DISK VM   :  65536 1048576\r\n"
            "ALL       : 412000 1463808\r\n"
            "-------------------\r\n");
}

TEST(SystemInformationBlock, ListsTheOpenFiles) {
  // The name is 100 characters long, beyond the 78 that a line prints, so the block must cut it.
  const std::string long_name = "/" + std::string(99, 'n');
  files::add_open_file({.full_name = "/home/radio/FREQS.RPT",
                        .handle = 0x1C,
                        .kind = files::OpenFileKind::kReport,
                        .file = nullptr,
                        .close = {}});
  files::add_open_file({.full_name = long_name,
                        .handle = 5,
                        .kind = files::OpenFileKind::kOther,
                        .file = nullptr,
                        .close = {}});
  SystemFigures figures = kFigures;
  figures.machine = "Latitude 5490";
  figures.processor = 386;
  figures.coprocessor = true;
  figures.os_major = 6;
  figures.os_minor = 1;
  const std::string block = system_information_block(figures);
  // Both entries are removed before the first check, so they are gone from the shared list
  // whatever the checks find.
  files::remove_open_file(0x1C);
  files::remove_open_file(5);
  EXPECT_TRUE(block.starts_with("COMPUTER  :Latitude 5490 80386 8087\r\nOPER. SYS.:6.1\r\n"));
  // The handle prints as two hexadecimal digits and the kind is right-aligned in four, so RPT gets
  // an extra blank where OTHR has none. The three state letters are blank for these entries.
  EXPECT_NE(block.find("OPEN FILES:\r\n"
                       "  1| 1C  RPT     /home/radio/FREQS.RPT\r\n"
                       "  2| 05 OTHR     " +
                       long_name.substr(0, 78) +
                       "\r\n"
                       "-------------------\r\n"),
            std::string::npos)
      << block;
}

TEST(SystemInformationBlock, ThisMachinesTrueFigures) {
  utsname names{};
  ASSERT_EQ(::uname(&names), 0);
  const SystemFigures figures = this_system();
  // Starting at index 2 passes over the first dot: in "6.1.0" the search finds the dot at index 3
  // and keeps "6.1".
  EXPECT_EQ(std::to_string(figures.os_major) + "." + std::to_string(figures.os_minor),
            std::string(names.release).substr(0, std::string(names.release).find('.', 2)));
  EXPECT_FALSE(figures.machine.empty());
  EXPECT_GT(figures.conventional.total, 0u);
  EXPECT_LE(figures.conventional.largest, figures.conventional.total);
}

class DumpFileTest : public services_test::ServicesTest {
 protected:
  // The dump file's name has no directory, so it is created in whatever directory is current.
  ScratchDirectory directory_;
};

TEST_F(DumpFileTest, FatalReportsAreAppendedWithTheSystemBlock) {
  script().key('k');
  show_and_dump_fatal_report("first report\r\n");
  show_and_dump_fatal_report("second report\r\n");
  const std::string dump = dump_file_contents();
  ASSERT_TRUE(dump.starts_with("first report\r\nCOMPUTER  :")) << dump;
  // The first block's closing hyphens run straight into the second report, which shows that the
  // file was extended and not overwritten.
  const std::size_t second = dump.find("-------------------\r\nsecond report\r\nCOMPUTER  :");
  EXPECT_NE(second, std::string::npos);
  EXPECT_TRUE(dump.ends_with("-------------------\r\n"));
  EXPECT_TRUE(halt_messages_pending());
}

TEST_F(DumpFileTest, ADumpFileThatCannotBeWrittenIsIgnored) {
  // A directory under the dump file's name makes opening it for append fail. The report must still
  // reach the halt window, and the directory must be left as it was.
  std::filesystem::create_directory(std::string(kDumpFileName));
  show_and_dump_fatal_report("report\r\n");
  EXPECT_TRUE(halt_messages_pending());
  EXPECT_TRUE(std::filesystem::is_directory(std::string(kDumpFileName)));
}

}  // namespace
}  // namespace runtime
