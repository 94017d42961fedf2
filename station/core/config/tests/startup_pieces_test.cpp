#include "station/archive_dirs.h"
#include "station/frame_geometry.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveDirs, YearAndEnglishMonthBelowTheRoot) {
  TempDir dir;
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  const std::string root = (dir / "Archive").string();
  std::filesystem::create_directory(root);
  EXPECT_EQ(station::prepareArchiveMonthDirectory(root, t), root + "/2024/March");
  EXPECT_TRUE(std::filesystem::is_directory(root + "/2024/March"));
  // Existing directories are fine; a missing root fails harmlessly.
  EXPECT_EQ(station::prepareArchiveMonthDirectory(root, t), root + "/2024/March");
  EXPECT_EQ(station::prepareArchiveMonthDirectory(root + "/none", t), root + "/none/2024/March");
  EXPECT_FALSE(std::filesystem::exists(root + "/none"));
  t.tm_mon = 11;
  EXPECT_EQ(station::archiveSubdirs(t).month, "/December");
}

TEST(FrameGeometry, SizeFromScreenHeightAndTheTwoChildren) {
  const std::pair<int, station::Rect> cases[] = {
      {600, {0, 0, 800, 600}},  {768, {0, 0, 800, 600}},   {769, {0, 0, 1024, 768}},
      {900, {0, 0, 1024, 768}}, {1024, {0, 0, 1024, 768}}, {1050, {0, 0, 1024, 768}},
      {960, {0, 0, 1440, 900}}, {1080, {0, 0, 1440, 900}},
  };
  for (const auto &[h, r] : cases) {
    EXPECT_EQ(station::mainFrameSize(h), r) << h;
  }
  EXPECT_EQ(station::parameterWindowRect(1024, 768), (station::Rect{0, 0, 767, 768}));
  EXPECT_EQ(station::complexWindowRect(1024, 768), (station::Rect{768, 0, 256, 768}));
  EXPECT_EQ(station::complexWindowRect(1438, 880), (station::Rect{1078, 0, 360, 880}));
}

} // namespace
