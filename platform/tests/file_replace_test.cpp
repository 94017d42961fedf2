// Whole-file replacement and whole-file reading: what a killed writer, a
// second writer, a full disk or an oversized file leave behind.
#include "platform/durable_file.h"
#include "platform/readfile.h"

#include "testing/tempdir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns the sorted names in a directory, so a test can compare the whole listing at once and
// spot any leftover temporary.
std::vector<std::string> namesIn(const fs::path &dir) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DurableReplace, ReplacesWholeKeepsTheModeAndLeavesNoTemporary) {
  TempDir dir;
  const fs::path target = dir / "f.KN4";
  std::string error;
  // error receives the reason on failure and is streamed out, so a failed assertion shows it.
  ASSERT_TRUE(platform::replaceFileDurably(target, "first\r\n", &error)) << error;
  EXPECT_EQ(readBytes(target), "first\r\n");
  ::chmod(target.c_str(), 0600);
  ASSERT_TRUE(platform::replaceFileDurably(target, "second\r\n"));
  EXPECT_EQ(readBytes(target), "second\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Only the target remains, so a successful replace leaves no temporary beside it.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"f.KN4"});

  // A target that cannot be replaced stays as it was, and says why.
  fs::create_directory(dir / "sub.TAE3");
  // A directory at the target path is refused, the message names it, and the directory is left as
  // it was.
  EXPECT_FALSE(platform::replaceFileDurably(dir / "sub.TAE3", "x", &error));
  EXPECT_NE(error.find("sub.TAE3"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "sub.TAE3"));
  // A missing parent directory fails too, and the listing afterwards shows nothing added.
  EXPECT_FALSE(platform::replaceFileDurably(dir / "missing" / "f", "x", &error));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"f.KN4", "sub.TAE3"}));
}

TEST(DurableReplace, StaleTemporariesOfTheTargetGoOthersStay) {
  TempDir dir;
  const fs::path target = dir / "f.SPoints";
  // Left by killed runs: this and older versions' names.
  for (const char *stale : {"f.SPoints.tmp", "f.SPoints.4242.tmp", "f.SPoints.77-1a2b-0.tmp"}) {
    writeBytes(dir / stale, "half");
  }
  // Not temporaries of this target.
  for (const char *other : {"f.SPoints.tmp.bak", "g.SPoints.1.tmp", "f.SPoints.notes", "f.SPoints.a.b.tmp"}) {
    writeBytes(dir / other, "keep");
  }
  // A live writer's temporary is locked and stays.
  const int live = ::open((dir / "f.SPoints.99-beef-1.tmp").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  ASSERT_TRUE(platform::replaceFileDurably(target, "data"));
  // The three stale names are gone. The locked temporary stays, and so does every name that does
  // not fit this target's temporary pattern.
  EXPECT_EQ(namesIn(dir.path()),
            (std::vector<std::string>{"f.SPoints", "f.SPoints.99-beef-1.tmp", "f.SPoints.a.b.tmp",
                                      "f.SPoints.notes", "f.SPoints.tmp.bak", "g.SPoints.1.tmp"}));
  ::close(live);
  // With the lock released, the same temporary counts as stale and is the one file removed.
  EXPECT_EQ(platform::removeStaleTemporaries(target), 1);
}

TEST(DurableReplace, WritersAtOnceAllSucceedAndOneWholeTextWins) {
  TempDir dir;
  const fs::path target = dir / "HKEY_CURRENT_USER.reg";
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      // Each writer has its own length and letter, so a file mixing two writers would show
      // differing characters.
      const std::string text(10000 + w, static_cast<char>('a' + w));
      for (int i = 0; i < 30; ++i) {
        if (!platform::replaceFileDurably(target, text)) {
          ++failures;
        }
      }
    });
  }
  for (auto &t : writers) {
    t.join();
  }
  EXPECT_EQ(failures, 0) << "a writer's temporary was taken away by another's clean-up";
  const std::string text = readBytes(target);
  ASSERT_GE(text.size(), 10000u);
  // Every byte equals the first, so the file holds exactly one writer's text and not pieces of
  // two.
  EXPECT_EQ(text, std::string(text.size(), text[0]));
  // No writer's temporary survives the contention.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
}

// kill -9 in the middle of a write: the target is the old text or the new
// one, whole; the next write clears what the dead run left.
TEST(DurableReplace, AKilledWriterLeavesTheOldOrTheNewTextWhole) {
  TempDir dir;
  const fs::path target = dir / "f.TAE3";
  // Each text is several megabytes, so that a single write lasts long enough to be caught midway.
  const std::string a(4 << 20, 'a'), b(3 << 20, 'b');
  ASSERT_TRUE(platform::replaceFileDurably(target, a));
  for (int round = 0; round < 3; ++round) {
    const pid_t pid = ::fork();
    // The child loops forever and is ended only by the SIGKILL below, so it never returns into the
    // test.
    if (pid == 0) {
      for (;;) {
        platform::replaceFileDurably(target, b);
        platform::replaceFileDurably(target, a);
      }
    }
    // Kill it while a temporary is being written.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool writing = false;
    // A name ending in .tmp means a replacement is under way. The loop polls every millisecond and
    // gives up after sixty seconds, which the EXPECT below then reports.
    while (!writing && std::chrono::steady_clock::now() < until) {
      for (const auto &name : namesIn(dir.path())) {
        writing = writing || (name.size() > 7 && name.compare(name.size() - 4, 4, ".tmp") == 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(writing);
    const std::string now = readBytes(target);
    // Whenever the kill hit, the target holds one complete text.
    EXPECT_TRUE(now == a || now == b) << "size " << now.size();
  }
  // The write after the kills also removes the temporaries the dead children left.
  ASSERT_TRUE(platform::replaceFileDurably(target, "c"));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"f.TAE3"});
}

TEST(DurableCopy, CopiesAreWholeOrAbsent) {
  TempDir d;
  writeBytes(d / "a", std::string(200000, 'x'));
  ASSERT_TRUE(platform::copyFileDurably(d / "a", d / "b"));
  EXPECT_EQ(readBytes(d / "b"), std::string(200000, 'x'));
  std::string error;
  EXPECT_FALSE(platform::copyFileDurably(d / "missing", d / "c", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  EXPECT_FALSE(platform::copyFileDurably(d / "a", d / "no" / "c"));
  // Only a and b remain, so the failed copies left neither a target nor a temporary.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 2) << "no temporary left";
}

TEST(ReadWholeFile, TellsMissingFromUnreadableAndRefusesOversizedFiles) {
  TempDir dir;
  writeBytes(dir / "small", "12345");
  const auto ok = platform::readWholeFile(dir / "small");
  EXPECT_EQ(ok.status, platform::FileRead::Status::Ok);
  EXPECT_EQ(ok.bytes, "12345");
  EXPECT_EQ(platform::readWholeFile(dir / "missing").status, platform::FileRead::Status::Missing);
  EXPECT_EQ(platform::readWholeFile(dir.path()).status, platform::FileRead::Status::Unreadable);
  // A path that goes through a regular file is Unreadable, not Missing.
  EXPECT_EQ(platform::readWholeFile(dir / "small" / "x").status, platform::FileRead::Status::Unreadable);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // A FIFO is reported as Unreadable rather than being read.
  EXPECT_EQ(platform::readWholeFile(dir / "fifo").status, platform::FileRead::Status::Unreadable);

  // The size limit is inclusive: a five-byte file passes a limit of 5 and fails a limit of 4.
  EXPECT_EQ(platform::readWholeFile(dir / "small", 4).status, platform::FileRead::Status::TooLarge);
  EXPECT_EQ(platform::readWholeFile(dir / "small", 5).status, platform::FileRead::Status::Ok);
  { std::ofstream big(dir / "big", std::ios::binary); }
  // resize_file makes a sparse file one byte over kMaxInputFileSize, so the size check runs
  // without writing that much data.
  fs::resize_file(dir / "big", platform::kMaxInputFileSize + 1); // sparse
  const auto big = platform::readWholeFile(dir / "big");
  EXPECT_EQ(big.status, platform::FileRead::Status::TooLarge);
  EXPECT_NE(big.error.find("256 MiB"), std::string::npos) << big.error;
  // A refused file yields no partial content.
  EXPECT_TRUE(big.bytes.empty());
}

} // namespace
