/*
 * Tests the directory clean-up, which deletes only regular files directly inside a directory and
 * reports bad paths rather than throwing. Also tests the millisecond tick counter.
 */
#include "platform/dirclean.h"
#include "platform/tick.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(DirClean, RemovesOnlyRegularFilesOfTheDirectoryItself) {
  TempDir dir;
  TempDir outside;
  writeBytes(dir / "a.crd", "1");
  writeBytes(dir / "b.tu", "2");
  std::filesystem::create_directory(dir / "sub");
  writeBytes(dir / "sub" / "kept", "3");
  writeBytes(outside / "target", "4");
  std::filesystem::create_symlink(outside / "target", dir / "link");
  // The count of 3 covers a.crd, b.tu and link. The file in the subdirectory and the link's target
  // outside both remain.
  EXPECT_EQ(platform::removeRegularFiles(dir.path()), 3);
  EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "kept"));
  EXPECT_TRUE(std::filesystem::exists(outside / "target"));
  std::string error;
  // A missing directory or an empty path is not an error: nothing is removed and error stays
  // empty.
  EXPECT_EQ(platform::removeRegularFiles(dir / "missing", &error), 0);
  EXPECT_EQ(error, "");
  EXPECT_EQ(platform::removeRegularFiles("", &error), 0);
  EXPECT_EQ(error, "");
  // Something that is no directory is told, not thrown.
  writeBytes(dir / "plain", "x");
  EXPECT_EQ(platform::removeRegularFiles(dir / "plain", &error), 0);
  EXPECT_NE(error.find("plain"), std::string::npos);
}

TEST(Tick, IsMonotonicMilliseconds) {
  const uint32_t a = platform::tickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint32_t b = platform::tickCount();
  // The difference is taken in uint32_t, so a counter that wraps between the two reads still gives
  // the elapsed time. The upper bound rejects a jump far beyond the 20 ms slept.
  EXPECT_GE(static_cast<uint32_t>(b - a), 20u);
  EXPECT_LT(static_cast<uint32_t>(b - a), 5000u);
}

} // namespace
