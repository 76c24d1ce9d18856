#pragma once
// For tests: a fresh directory, made the current one for the test's lifetime, named after
// the running test and the process (CTest runs each test in its own process, and several
// builds may run the same test at once).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace runtime {

class ScratchDirectory {
 public:
  ScratchDirectory() : saved_(std::filesystem::current_path()) {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("freqlist_") + test->test_suite_name() + "_" + test->name() +
                       "_" + std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path saved_;
  std::filesystem::path path_;
};

}  // namespace runtime
