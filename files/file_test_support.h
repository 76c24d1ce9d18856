#pragma once
// For tests of the files engine: a fresh current directory per test (named after the process,
// so that test runs of several builds at once never remove each other's directory from under
// them), a headless machine for the clock, the fatal error report caught as a value, and raw
// access to file bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/file.h"
#include "files/open_file_list.h"
#include "platform/headless_machine.h"
#include "runtime/error_state.h"
#include "runtime/fatal_report.h"
#include "runtime/program_end.h"

namespace files::testing {

// What a fatal error report said.
struct Fatal {
  bool raised = false;
  runtime::ErrorCode code = 0;  // the code in the report's third line
  std::string report;
};

inline std::string& last_report() {
  static std::string report;
  return report;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_directory_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("freqlist_files_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
    platform::install_machine(&machine_);
    runtime::set_fatal_report_sink([](std::string_view report) { last_report() = report; });
    runtime::clear_halting();
    runtime::clear_error();
  }
  void TearDown() override {
    files::close_all();
    runtime::set_fatal_report_sink(nullptr);
    runtime::clear_halting();
    platform::install_machine(nullptr);
    std::filesystem::current_path(saved_directory_);
    std::filesystem::remove_all(directory_);
  }

  // Runs `action`; a fatal error report becomes the result.
  static Fatal fatal_of(const std::function<void()>& action) {
    last_report().clear();
    try {
      action();
    } catch (const runtime::ProgramEnd& end) {
      Fatal fatal{true, 0, last_report()};
      const std::size_t at = fatal.report.find("ERROR CODE:");
      if (at != std::string::npos) {
        fatal.code = static_cast<runtime::ErrorCode>(std::stoi(fatal.report.substr(at + 11)));
      }
      runtime::clear_halting();
      EXPECT_EQ(end.exit_code, 255);
      return fatal;
    }
    return {};
  }

  std::string full(const std::string& name) const { return (directory_ / name).string(); }

  static std::vector<std::uint8_t> bytes_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write_bytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static std::uint32_t dword_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t{bytes.at(offset)} | std::uint32_t{bytes.at(offset + 1)} << 8 |
           std::uint32_t{bytes.at(offset + 2)} << 16 | std::uint32_t{bytes.at(offset + 3)} << 24;
  }
  static void put_dword(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
  }

  platform::HeadlessMachine machine_;
  std::filesystem::path directory_;
  std::filesystem::path saved_directory_;
};

}  // namespace files::testing
