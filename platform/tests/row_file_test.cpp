#include "platform/row_file.h"

#include "testing/full_disk.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

namespace {

using platform::OpenMode;
using platform::RowFile;

// A row that meets a full disk is cut away again, kept, and written before
// the newer rows once there is room; for files written from their start and
// for files appended to alike.
TEST(RowFile, ARowRefusedByAFullDiskIsCutAwayKeptAndWrittenInOrderLater) {
  for (const OpenMode mode : {OpenMode::Truncate, OpenMode::Append}) {
    SCOPED_TRACE(mode == OpenMode::Truncate ? "truncate" : "append");
    TempDir dir;
    writeBytes(dir / "r.crd", "old\r\n");
    const std::string before = mode == OpenMode::Append ? "old\r\n" : "";
    FullDisk disk;
    RowFile f;
    ASSERT_TRUE(f.open(dir / "r.crd", mode));
    EXPECT_TRUE(f.append("1\ta\n"));
    disk.fill(3); // half of the next row fits
    EXPECT_FALSE(f.append("2\tbb\n"));
    EXPECT_EQ(readBytes(dir / "r.crd"), before + "1\ta\r\n") << "no torn row";
    EXPECT_EQ(f.error(), ENOSPC);
    EXPECT_FALSE(f.append("3\tc\n"));
    EXPECT_FALSE(f.retry());
    EXPECT_EQ(f.held(), 2u);
    platform::RowFileStatus s = f.takeStatus();
    EXPECT_EQ(s.error, ENOSPC);
    EXPECT_EQ(s.held, 2u);

    disk.clear();
    EXPECT_TRUE(f.append("4\td\n"));
    EXPECT_EQ(readBytes(dir / "r.crd"), before + "1\ta\r\n2\tbb\r\n3\tc\r\n4\td\r\n");
    s = f.takeStatus();
    EXPECT_EQ(s.error, 0);
    EXPECT_EQ(s.held, 0u);
    EXPECT_EQ(s.recovered, 2u);
    EXPECT_EQ(s.lost, 0u);
  }
}

TEST(RowFile, AFailingDiskHoldsRowsUntilItWritesAgain) {
  TempDir dir;
  FullDisk disk;
  RowFile f;
  ASSERT_TRUE(f.open(dir / "r.tu", OpenMode::Truncate));
  disk.setError(EIO);
  EXPECT_FALSE(f.append("1\n"));
  EXPECT_EQ(f.takeStatus().error, EIO);
  disk.setError(0);
  EXPECT_TRUE(f.retry());
  EXPECT_EQ(readBytes(dir / "r.tu"), "1\r\n");
}

// Memory is bounded: the oldest held rows give way and are counted lost,
// with the first and last of them; so are the rows still held at the close.
TEST(RowFile, HeldRowsBeyondTheBoundAndAtTheCloseAreCountedLost) {
  TempDir dir;
  FullDisk disk;
  RowFile f;
  f.setHeldLimit(8);
  ASSERT_TRUE(f.open(dir / "r.cd", OpenMode::Append));
  disk.fill();
  for (const char *row : {"\nD\t1", "\nD\t2", "\nD\t3", "\nD\t4"}) {
    EXPECT_FALSE(f.append(row));
  }
  platform::RowFileStatus s = f.takeStatus();
  EXPECT_EQ(s.held, 1u);
  EXPECT_EQ(s.lost, 3u);
  EXPECT_EQ(s.firstLost, "\r\nD\t1");
  EXPECT_EQ(s.lastLost, "\r\nD\t3");
  EXPECT_EQ(f.takeStatus().lost, 0u) << "counted once";
  f.close();
  s = f.takeStatus();
  EXPECT_EQ(s.lost, 1u);
  EXPECT_EQ(s.firstLost, "\r\nD\t4");
  EXPECT_EQ(readBytes(dir / "r.cd"), "");
}

} // namespace
