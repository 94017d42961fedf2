#include "platform/filelock.h"
#include "platform/textfile.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFile, WritesCrlfInCp1251AndKeepsEveryWriteOnDisk) {
  TempDir dir;
  platform::TextFileWriter w;
  ASSERT_TRUE(w.open(dir / "a.txt", platform::OpenMode::Append));
  w.write("Зонд\nok\n");
  // Visible to another reader before close: nothing is buffered.
  EXPECT_EQ(readBytes(dir / "a.txt"), "\xC7\xEE\xED\xE4\r\nok\r\n");
  w.close();
  ASSERT_TRUE(w.open(dir / "a.txt", platform::OpenMode::Append));
  w.write("x");
  EXPECT_EQ(readBytes(dir / "a.txt"), "\xC7\xEE\xED\xE4\r\nok\r\nx");
}

TEST(TextFile, OpenModes) {
  TempDir dir;
  platform::TextFileWriter w;
  EXPECT_FALSE(w.open(dir / "missing.txt", platform::OpenMode::AppendExisting));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
  writeBytes(dir / "b.txt", "old");
  ASSERT_TRUE(w.open(dir / "b.txt", platform::OpenMode::AppendExisting));
  w.write("+");
  ASSERT_TRUE(w.open(dir / "b.txt", platform::OpenMode::Truncate));
  w.write("new");
  EXPECT_EQ(readBytes(dir / "b.txt"), "new");
  EXPECT_FALSE(w.open(dir / "no-such-dir" / "c.txt", platform::OpenMode::Append));
}

TEST(TextFile, DenyWriteRefusesASecondWriterAndLeavesTheFileAlone) {
  TempDir dir;
  platform::TextFileWriter first;
  platform::TextFileWriter second;
  ASSERT_TRUE(first.open(dir / "log.txt", platform::OpenMode::Append, platform::Share::DenyWrite));
  first.write("line\n");
  EXPECT_FALSE(second.open(dir / "log.txt", platform::OpenMode::Truncate, platform::Share::DenyWrite));
  EXPECT_EQ(readBytes(dir / "log.txt"), "line\r\n");
  first.close();
  EXPECT_TRUE(second.open(dir / "log.txt", platform::OpenMode::Append, platform::Share::DenyWrite));

  platform::FileLock a;
  platform::FileLock b;
  EXPECT_TRUE(a.acquire(dir / "lock"));
  EXPECT_FALSE(b.acquire(dir / "lock"));
  a.release();
  EXPECT_TRUE(b.acquire(dir / "lock"));
}

TEST(TextFile, ReadsAnyLineEndConvention) {
  TempDir dir;
  writeBytes(dir / "r.txt", "a\r\nb\nc\rd\r\n\r\n\xC4");
  auto lines = platform::readTextLines(dir / "r.txt");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "c", "d", "", "Д"}));
  EXPECT_FALSE(platform::readTextLines(dir / "none"));
}

} // namespace
