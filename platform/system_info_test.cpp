/*
 * Checks this machine's real figures only against each other, since their exact values differ from
 * one system to the next.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SystemInfo, ThisMachinesMemoryFiguresFitTogether) {
  const SystemInfo info = system_info();
  EXPECT_FALSE(info.machine.empty());
  EXPECT_GT(info.free_memory, 0u);
  EXPECT_GE(physical_memory(), info.available_memory);
  EXPECT_GE(physical_memory(), info.free_memory);
}

}  // namespace
}  // namespace platform
