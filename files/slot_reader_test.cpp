#include "files/slot_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace files {
namespace {

// Writes (as the engine does: through the file, then wrote()) and reads at random offsets,
// some beyond the end so the file grows with gaps; every read through the reader must give
// exactly what the file holds.
// Both with room for the whole file and with room for three blocks (loads evict).
class SlotReaderTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SlotReaderTest, ReadsMatchTheFileThroughGrowthAndRewrites) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("slot_reader_" + std::to_string(getpid())))
          .string();
  platform::DosFile file = platform::DosFile::create(path);
  ASSERT_TRUE(file.is_open());
  SlotReader reader(GetParam());
  constexpr unsigned kSeed = 20261220;
  std::mt19937 random(kSeed);
  std::uint64_t length = 0;
  for (int step = 0; step < 3000; ++step) {
    const std::uint64_t offset = random() % (length + 3 * SlotReader::kBlockSize);
    std::vector<std::uint8_t> bytes(1 + random() % 300);
    if (random() % 3 == 0) {
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      ASSERT_TRUE(file.write_at(offset, bytes));
      reader.wrote(offset, bytes);
      length = std::max<std::uint64_t>(length, offset + bytes.size());
    } else {
      std::vector<std::uint8_t> expected(bytes.size());
      const auto direct = file.read_at(offset, expected);
      const auto cached = reader.read(file, offset, bytes);
      ASSERT_TRUE(direct && cached);
      ASSERT_EQ(*cached, *direct) << "seed " << kSeed << " step " << step;
      expected.resize(*direct);
      bytes.resize(*cached);
      ASSERT_EQ(bytes, expected) << "seed " << kSeed << " step " << step;
    }
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Budgets, SlotReaderTest,
                         ::testing::Values(SlotReader::machine_blocks(), std::size_t{3}));

}  // namespace
}  // namespace files
