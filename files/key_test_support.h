#pragma once
// Test support for the key file tests: the application's two declarations, records by
// frequency, and a key file in memory that counts its reads.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "files/declaration.h"
#include "files/key_file.h"
#include "files/key_storage.h"
#include "files/key_value.h"
#include "platform/headless_machine.h"

namespace files::testing {

inline constexpr FieldDeclaration kFreqsFields[] = {
    {FieldType::kPackedDecimal, "FRE:FREQUENCY", 0, 5, 5, 4},
    {FieldType::kString, "FRE:AGENCY", 5, 30},
    {FieldType::kString, "FRE:LOCATION", 35, 15},
    {FieldType::kString, "FRE:COUNTY", 50, 15},
    {FieldType::kString, "FRE:USAGE", 65, 15},
    {FieldType::kString, "FRE:KEYWORD", 80, 10},
};
inline constexpr std::uint16_t kFirstField[] = {1};
inline constexpr KeyDeclaration kFreqKey[] = {{"FRE:FREQ_KEY", 0x30, kFirstField}};
inline constexpr FileDeclaration kFreqs = {"FREQS.DAT", "RECORD",     "FRE",   0x00A0,
                                           90,          kFreqsFields, kFreqKey};

inline constexpr FieldDeclaration kKeywordsFields[] = {{FieldType::kString, "KEY:KEYWORDS", 0, 10}};
inline constexpr KeyDeclaration kKeywordsKey[] = {{"KEY:KEYWORDS_KEY", 0x30, kFirstField}};
inline constexpr FileDeclaration kKeywords = {"KEYWORDS.DAT",  "RECORD",    "KEY", 0x00A0, 10,
                                              kKeywordsFields, kKeywordsKey};

inline KeyLayout freq_layout() {
  return KeyLayout(kFreqs, kFreqKey[0]);
}
inline KeyLayout keyword_layout() {
  return KeyLayout(kKeywords, kKeywordsKey[0]);
}

// A FREQS record whose frequency is `ten_thousandths` / 10000, packed as 5.4 digits.
inline std::array<std::uint8_t, 90> freq_record(std::int64_t ten_thousandths) {
  std::array<std::uint8_t, 90> record{};
  record.fill(' ');
  std::uint64_t digits = static_cast<std::uint64_t>(std::llabs(ten_thousandths));
  std::array<std::uint8_t, 10> nibbles{};  // sign, 9 digits
  for (int i = 9; i >= 1; --i) {
    nibbles[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(digits % 10);
    digits /= 10;
  }
  nibbles[0] = ten_thousandths < 0 ? 8 : 0;
  for (std::size_t i = 0; i < 5; ++i) {
    record[i] = static_cast<std::uint8_t>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
  }
  return record;
}

inline KeyValue freq_value(std::int64_t ten_thousandths) {
  return key_value(freq_layout(), freq_record(ten_thousandths));
}

// A key file in memory that counts what is asked of it.
class CountingStorage final : public KeyStorage {
 public:
  CountingStorage() = default;
  explicit CountingStorage(std::vector<std::uint8_t> bytes) : memory(std::move(bytes)) {}
  std::optional<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    ++reads;
    return memory.read_at(offset, out);
  }
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> in) override {
    ++writes;
    return memory.write_at(offset, in);
  }
  bool commit() override {
    ++commits;
    return true;
  }
  std::optional<std::uint64_t> size() override { return memory.size(); }
  const std::vector<std::uint8_t>& bytes() const { return memory.bytes(); }

  MemoryKeyStorage memory;
  int reads = 0;
  int writes = 0;
  int commits = 0;
};

// A new, empty FREQS.K01 (or KEYWORDS.K01) opened in memory; `storage` shows its bytes.
struct OpenKey {
  explicit OpenKey(KeyLayout layout, std::string name = "/T/FREQS.K01")
      : key(std::move(layout), std::move(name)) {
    auto owned = std::make_unique<CountingStorage>();
    KeyFile::write_empty(*owned, key.layout(), key.full_name());
    storage = owned.get();
    if (key.open(std::move(owned)) != 0) std::abort();
  }
  KeyFile key;
  CountingStorage* storage;
};

// Each test runs with a headless machine, which the fatal report reads the clock from.
class KeyTest : public ::testing::Test {
 protected:
  KeyTest() { platform::install_machine(&machine_); }
  ~KeyTest() override { platform::install_machine(nullptr); }
  platform::HeadlessMachine machine_;
};

}  // namespace files::testing
