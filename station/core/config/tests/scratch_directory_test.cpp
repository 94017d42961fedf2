// The scratch directory is emptied at start only where that cannot delete the
// station's own files or recorded flights.
#include "log_fixture.h"
#include "station/scratch_directory.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(ScratchDirectory, RefusedWhereItWouldDeleteStationFilesOrFlights) {
  LogFixture f;
  const fs::path station = f.dir / "station";
  const fs::path archive = f.dir / "archive";
  const fs::path month = archive / "2026" / "December";
  fs::create_directories(station / "tmp");
  fs::create_directories(month);
  fs::create_directories(f.dir / "tmp");
  fs::create_directory_symlink(month, f.dir / "to-month");
  const struct {
    std::string tempDir, archiveRoot, conflict;
  } cases[] = {
      {(f.dir / "tmp").string(), archive.string(), ""},
      {(station / "tmp").string(), archive.string(), ""},
      {"tmp", archive.string(), ""}, // relative: below the station directory
      {"", archive.string(), "it is the station directory"},
      {station.string() + "/", archive.string(), "it is the station directory"},
      {".", archive.string(), "it is the station directory"},
      {(station / "tmp" / "..").string(), archive.string(), "it is the station directory"},
      {f.dir.path().string(), archive.string(), "it contains the station directory"},
      {"/", archive.string(), "it contains the station directory"},
      {archive.string(), archive.string(), "it is the archive directory"},
      {month.string(), archive.string(), "it lies inside the archive directory"},
      {(f.dir / "to-month").string(), archive.string(), "it lies inside the archive directory"},
      {(station / "tmp").string(), "", "it lies inside the archive directory"}, // archive in the station dir
      {(station / "tmp").string(), (station / "tmp" / "flights").string(),
       "it contains the archive directory"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(station::scratchDirectoryConflict(c.tempDir, c.archiveRoot, station), c.conflict)
        << c.tempDir << " / " << c.archiveRoot;
  }
}

TEST(ScratchDirectory, WipeCountsItsFilesAndARefusalKeepsThem) {
  LogFixture f;
  const fs::path station = f.dir / "station";
  const fs::path month = f.dir / "archive" / "2026" / "December";
  fs::create_directories(station);
  fs::create_directories(month);
  fs::create_directories(f.dir / "tmp" / "sub");
  writeBytes(f.dir / "tmp" / "a.crd", "x");
  writeBytes(f.dir / "tmp" / "a.tu", "x");
  writeBytes(month / "20261214-0300.crd", "0\t1\t2\t3\n");

  EXPECT_EQ(
      station::wipeScratchDirectory((f.dir / "tmp").string(), (f.dir / "archive").string(), station, f.log),
      2);
  EXPECT_TRUE(fs::exists(f.dir / "tmp" / "sub"));
  EXPECT_EQ(station::wipeScratchDirectory(month.string(), (f.dir / "archive").string(), station, f.log), -1);
  EXPECT_TRUE(fs::exists(month / "20261214-0300.crd"));
  const auto m = f.messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], "Scratch directory emptied: \"" + (f.dir / "tmp").string() + "\", 2 files removed");
  EXPECT_EQ(m[1], "*TempFileDir refused, scratch directory not emptied: \"" + month.string() +
                      "\": it lies inside the archive directory");
}

} // namespace
