/*
 * Sends jobs through print_to_device() to real files and shell commands, and checks the status,
 * the delivered count and the bytes that arrive. The fixture gives each test its own directory and
 * puts the environment back afterwards, because the device is chosen through NEBPRN and, for the
 * default spooler, found through PATH.
 */
#include "platform/printer_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A job with every byte a report may hold, including the shell's own special characters.
const std::vector<std::uint8_t> kJob = [] {
  using namespace std::string_view_literals;
  // The sv suffix takes the length from the literal; built from a plain char pointer, the text
  // would end at the \x00 and lose the bytes after it.
  const std::string_view text = "\rPage 1\n\r$(touch pwned) `id` ; | > \x0c\x00\x1a\xff\r\n"sv;
  return std::vector<std::uint8_t>(text.begin(), text.end());
}();

class PrinterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("printer_device_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id would spoil the append and
    // exact-content checks.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saved_path_ = std::getenv("PATH");
  }
  void TearDown() override {
    ::unsetenv("NEBPRN");
    ::setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::vector<std::uint8_t> contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static PrinterStatus print(const std::string& nebprn, std::size_t& delivered) {
    ::setenv("NEBPRN", nebprn.c_str(), 1);
    return print_to_device(kJob, delivered);
  }

  fs::path dir_;
  std::string saved_path_;
};

std::vector<std::uint8_t> twice(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> result = bytes;
  result.insert(result.end(), bytes.begin(), bytes.end());
  return result;
}

TEST_F(PrinterDeviceTest, FileIsAppendedWithTheBytesUnchanged) {
  std::size_t delivered = 0;
  ASSERT_EQ(print(path("paper.prn"), delivered), PrinterStatus::kDone);
  EXPECT_EQ(delivered, kJob.size());
  // The second job must follow the first: opening with truncation would leave one copy, not two.
  ASSERT_EQ(print(path("paper.prn"), delivered), PrinterStatus::kDone);
  EXPECT_EQ(contents(path("paper.prn")), twice(kJob));
}

TEST_F(PrinterDeviceTest, CommandGetsTheJobOnStandardInputOnly) {
  std::size_t delivered = 0;
  ASSERT_EQ(print("|cat >> '" + path("spool") + "'", delivered), PrinterStatus::kDone);
  EXPECT_EQ(delivered, kJob.size());
  EXPECT_EQ(contents(path("spool")), kJob);
  // The job holds $(touch pwned), so a file of that name in either directory would mean a shell
  // had run the job's text.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(PrinterDeviceTest, UnsetMeansTheSpoolerLp) {
  const std::string lp = path("lp");
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // is run.
  std::ofstream(lp) << "#!/bin/sh\ncat > '" << path("spooled") << "'\n";
  fs::permissions(lp, fs::perms::owner_all);
  ::setenv("PATH", (dir_.string() + ":" + saved_path_).c_str(), 1);
  ::unsetenv("NEBPRN");
  std::size_t delivered = 0;
  ASSERT_EQ(print_to_device(kJob, delivered), PrinterStatus::kDone);
  EXPECT_EQ(contents(path("spooled")), kJob);
}

TEST_F(PrinterDeviceTest, FailuresGiveTheirStatusAndNothingDelivered) {
  struct Case {
    std::string nebprn;
    PrinterStatus status;
  };
  // The first four cases end by exit code 3, by a signal, by the shell's 127 and by its 126; the
  // next two fail in open(), and /dev/full fails the write with ENOSPC.
  const Case cases[] = {
      {"|exit 3", PrinterStatus::kWriteFault},
      {"|kill -9 $$", PrinterStatus::kWriteFault},
      {"|no-such-spooler-command", PrinterStatus::kNotReady},
      {"|" + path(""), PrinterStatus::kNotReady},  // a directory: not executable
      {path("no/such/dir/printer"), PrinterStatus::kNotReady},
      {dir_.string(), PrinterStatus::kNotReady},
      {"/dev/full", PrinterStatus::kOutOfPaper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nebprn);
    // Starts at 99 so that the check for 0 shows the call itself reset the count.
    std::size_t delivered = 99;
    EXPECT_EQ(print(c.nebprn, delivered), c.status);
    EXPECT_EQ(delivered, 0u);
  }
}

TEST_F(PrinterDeviceTest, CommandThatStopsReadingDoesNotEndTheProgram) {
  // 1 << 20 is 1048576 bytes, more than a pipe holds by default, so the write is still under way
  // when the command ends.
  const std::vector<std::uint8_t> big(1 << 20, 'x');
  ::setenv("NEBPRN", "|head -c 10 >/dev/null; exit 1", 1);
  std::size_t delivered = 0;
  EXPECT_EQ(print_to_device(big, delivered), PrinterStatus::kWriteFault);
  EXPECT_EQ(delivered, 0u);
}

}  // namespace
}  // namespace platform
