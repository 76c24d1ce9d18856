// Opens a fuzzed FREQS.K01, walks it both ways, searches, and makes a few changes (inserts, erases
// of its own entries and of the file's). Damage must end in a refusal (38) or a clean fatal report
// (runtime::ProgramEnd), never a crash, a hang or a read out of bounds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/key_file.h"
#include "files/key_storage.h"
#include "platform/headless_machine.h"
#include "runtime/fatal_report.h"
#include "runtime/program_end.h"

namespace {

constexpr files::FieldDeclaration kFields[] = {
    {files::FieldType::kPackedDecimal, "FRE:FREQUENCY", 0, 5, 5, 4}};
constexpr std::uint16_t kFirstField[] = {1};
constexpr files::KeyDeclaration kKey[] = {{"FRE:FREQ_KEY", 0x30, kFirstField}};
constexpr files::FileDeclaration kFile = {"FREQS.DAT", "RECORD", "FRE", 0x00A0, 5, kFields, kKey};

files::KeyValue value_of(std::uint8_t seed) {
  const std::uint8_t bytes[5] = {static_cast<std::uint8_t>(0x80 | (seed & 1)), seed, 0x11, seed, 1};
  return files::KeyValue(bytes);
}

void exercise(files::KeyFile& key, const std::uint8_t* data, std::size_t size) {
  files::KeyCursor cursor;
  for (bool on = key.first(cursor); on; on = key.next(cursor)) {
  }
  for (bool on = key.last(cursor); on; on = key.previous(cursor)) {
  }
  const std::uint8_t seed = size ? data[size - 1] : 0;
  key.search(value_of(seed), std::nullopt, cursor);
  key.entry(seed, cursor);
  key.ordinal(seed);
  key.cache(3);
  for (std::uint8_t i = 0; i < 8; ++i)
    key.insert(value_of(static_cast<std::uint8_t>(seed + i)), i + 1u, &cursor);
  key.erase(value_of(seed), 1, &cursor);
  // Entries found by number, the file's own among them: erasing may unlink leaves and
  // collapse the root.
  for (const std::uint32_t number : {1u, seed % 7 + 1u, 2u}) {
    files::KeyCursor found;
    if (key.entry(number, found)) key.erase(found.value(), found.position(), &cursor);
  }
  key.erase(value_of(static_cast<std::uint8_t>(seed + 100)), 9, &cursor);  // absent: fatal 46
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::HeadlessMachine machine;
  platform::install_machine(&machine);
  files::KeyFile key(files::KeyLayout(kFile, kKey[0]), "/FUZZ/FREQS.K01");
  try {
    auto storage =
        std::make_unique<files::MemoryKeyStorage>(std::vector<std::uint8_t>(data, data + size));
    if (key.open(std::move(storage)) == 0) exercise(key, data, size);
  } catch (const runtime::ProgramEnd&) {
  }
  runtime::clear_halting();
  return 0;
}
