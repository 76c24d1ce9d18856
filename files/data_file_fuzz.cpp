// Opens a fuzzed FREQS.DAT with a fuzzed FREQS.K01, walks it both ways in key and record
// order and makes a few changes. Every outcome must be an error code or a fatal error report
// (runtime::ProgramEnd), never a crash, a hang or a read out of bounds.
//
// Input: a little-endian word n, then n bytes of the data file, then the key file.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/file.h"
#include "files/record_field.h"
#include "platform/headless_machine.h"
#include "runtime/fatal_report.h"
#include "runtime/program_end.h"

namespace {

using files::FieldDeclaration;
using files::FieldType;

constexpr std::array<FieldDeclaration, 2> kFields{{
    {FieldType::kPackedDecimal, "FRE:FREQUENCY", 0, 5, 5, 4},
    {FieldType::kString, "FRE:AGENCY", 5, 30},
}};
constexpr std::array<std::uint16_t, 1> kKeyFields{1};
constexpr std::array<files::KeyDeclaration, 1> kKeys{{{"FRE:FREQ_KEY", 0x30, kKeyFields}}};
constexpr files::FileDeclaration kDeclaration{"FREQS", "RECORD", "FRE", 0x00A0, 35, kFields, kKeys};
constexpr int kMaxSteps = 300;

void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void walk(files::File& file, void (*step)(files::File&)) {
  for (int i = 0; i < kMaxSteps; ++i) {
    step(file);
    if (runtime::error_code() != 0) break;
  }
}

void exercise(files::File& file) {
  files::Key key{&file, 0};
  files::open(file);
  if (runtime::error_code() == runtime::error::kKeyFileMustBeRebuilt ||
      runtime::error_code() == runtime::error::kInvalidKeyFile)
    files::build(file);
  if (!file.is_open()) return;
  files::set(key);
  walk(file, files::next);
  walk(file, files::previous);
  files::skip(file, -3);
  files::next(file);
  files::set(file);
  walk(file, files::next);
  files::skip(file, 2);
  walk(file, files::previous);
  files::DecimalField frequency(file, 1);
  files::clear(file);
  frequency.set(146.52);
  files::set(key, key);
  files::next(file);
  files::add(file);
  files::get(file, 1);
  if (runtime::error_code() == 0) {
    frequency.set(147.0);
    files::put(file);
    files::remove(file);
  }
  files::set(key);
  walk(file, files::next);
  files::records(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::HeadlessMachine machine;
  static const std::filesystem::path directory = [] {
    const auto path =
        std::filesystem::temp_directory_path() / ("data_file_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
    platform::install_machine(&machine);
    // A file locked by "another program" would be waited for forever: end the run instead.
    files::set_open_wait_pause([] { throw runtime::ProgramEnd{0}; });
    return path;
  }();
  if (size < 2) return 0;
  const std::size_t data_size = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
  write_file("FREQS.DAT", data + 2, data_size);
  write_file("FREQS.K01", data + 2 + data_size, size - 2 - data_size);
  std::filesystem::remove("FREQS.KTP");
  files::File file(kDeclaration);
  try {
    exercise(file);
  } catch (const runtime::ProgramEnd&) {
  }
  files::close_all();
  runtime::clear_halting();
  return 0;
}
