/*
 * Checks that ExecutablePath matches the canonical path in PG_TEST_EXE.
 */
#include "backends/linux/ExecutablePath.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ExecutablePathTest, IsTheRunningProgramsFile) {
  EXPECT_EQ(ExecutablePath(), std::filesystem::canonical(PG_TEST_EXE).string());
}
