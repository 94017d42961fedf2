// A flight recorded by the runtime, the radar model behind its serial link
// and the acquisition loop stepped on the station clock, while the disk of
// the archive fills up: no file holds a torn row, every row is on disk in
// order or named lost in the work log, the log tells the fault and its end
// once each, and the observer shows the fault while it lasts.
#include "platform/codepage.h"
#include "runtime_fixture.h"
#include "testing/full_disk.h"
#include "testing/in_process_radar.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

struct DiskFullFlight {
  RuntimeRig rig;
  FullDisk disk;
  uint32_t startTick = rig.clock.tick;
  InProcessRadar radar{std::make_unique<radarsim::LaunchPointSonde>(),
                       [this] { return double(rig.clock.tick - startTick) / 1000.0; }};
  std::string base;         // archive path and flight base, without extension
  uint32_t loopDelay = 250; // station ms between the loop's phases

  ~DiskFullFlight() { rig.link.close(); } // before the radar behind it goes

  void begin() {
    ASSERT_TRUE(rig.runtime->create());
    ASSERT_EQ(rig.link.open(radar.transport()), telemetry::kLinkOk);
    rig.loop().setStepped(true);
    telemetry::AcquisitionSettings settings = telemetry::acquisitionSettings(*rig.config);
    settings.LoopDelay = loopDelay;
    rig.runtime->startAcquisition(settings);
    ASSERT_TRUE(rig.loop().running());
    run(5000);
    rig.runtime->startFlight();
    base = (rig.dir / "archive").string() + rig.state.FlightBase.get();
    run(30000);
  }
  // Phases of the loop and the runtime's timers for `ms` of station time.
  void run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += loopDelay) {
      rig.clock.advance(loopDelay);
      rig.loop().step();
      rig.runtime->pump();
    }
  }
  void end() {
    rig.runtime->endFlight();
    rig.runtime->stopAcquisition();
    ASSERT_TRUE(rig.settle());
  }
  std::string logText() const { return readBytes(rig.dir / "orlend_log.txt"); }
};

// The lines of a record file, each checked whole against its pattern.
std::vector<std::string> wholeRows(const std::string &path, const std::regex &row) {
  const std::string bytes = readBytes(path);
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << path << ": a row without its line end: " << bytes.substr(at);
      break;
    }
    rows.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  for (const std::string &r : rows) {
    EXPECT_TRUE(std::regex_match(r, row)) << path << ": \"" << r << "\"";
  }
  return rows;
}

int firstField(const std::string &row) {
  return std::stoi(row.substr(row.find_first_not_of("DTF\t")));
}

// The record files: whole rows, their times rising by the recording period
// with none missing, the same times in every file.
void expectRecordComplete(const std::string &base, int periodS) {
  const std::regex crdRow(R"(\d+\t-?\d+\t-?\d+\.\d{5}\t-?\d+\.\d{5})");
  const std::regex tuRow(R"(\d+\t-?\d+\.\d\d\t-?\d+\.\d\d)");
  const std::vector<std::string> crd = wholeRows(base + ".crd", crdRow);
  const std::vector<std::string> tu = wholeRows(base + ".tu", tuRow);
  const std::vector<std::string> tu2 = wholeRows(base + ".tu2", tuRow);
  ASSERT_GT(crd.size(), 10u);
  ASSERT_EQ(tu.size(), crd.size());
  ASSERT_EQ(tu2.size(), crd.size());
  for (std::size_t i = 0; i < crd.size(); ++i) {
    EXPECT_EQ(firstField(tu[i]), firstField(crd[i])) << i;
    EXPECT_EQ(firstField(tu2[i]), firstField(crd[i])) << i;
    if (i > 1) {
      EXPECT_NEAR(firstField(crd[i]) - firstField(crd[i - 1]), periodS, 1) << "row " << i;
    }
  }
  // The information file is whole: its last key and its line end are there.
  const std::string info = readBytes(base + ".info");
  EXPECT_NE(info.find("RadioZondType:\t09\r\n"), std::string::npos);
  EXPECT_TRUE(info.ends_with("\r\n"));
}

// The raw data file's lines, which begin with their line end.
std::vector<std::string> rawLines(const std::filesystem::path &raw) {
  const std::string bytes = readBytes(raw);
  EXPECT_TRUE(bytes.starts_with("\r\n"));
  const std::regex line(R"(D(\t\d+){3}\t[0-9a-f]{2}|T(\t\d+){5}\t[0-9a-f]{2}|F(\t\d+){3,4}\t[0-9a-f]{2})");
  std::vector<std::string> lines;
  for (std::size_t at = 2; at <= bytes.size();) {
    const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
    lines.push_back(bytes.substr(at, end - at));
    EXPECT_TRUE(std::regex_match(lines.back(), line)) << raw << ": \"" << lines.back() << "\"";
    at = end + 2;
  }
  return lines;
}

// The raw data file: whole lines, the flight's in time order with no gap
// longer than a cycle or two.
void expectRawComplete(const std::filesystem::path &raw) {
  const std::vector<std::string> lines = rawLines(raw);
  int last = 0;
  std::size_t inFlight = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int s = firstField(lines[i]);
    if (s == 0) {
      continue; // before or after the flight
    }
    EXPECT_GE(s, last) << "line " << i;
    EXPECT_LE(s - last, 3) << "line " << i;
    last = s;
    ++inFlight;
  }
  EXPECT_GT(last, 100);
  EXPECT_GT(inFlight, 200u);
}

TEST(DiskFull, AMinuteOfFullDiskMidFlightTearsNoRowLosesNoRowAndIsToldOnce) {
  DiskFullFlight f;
  ASSERT_NO_FATAL_FAILURE(f.begin());
  ASSERT_TRUE(f.rig.news.writeFaults.empty());

  // The disk fills in the middle of a row: the rest meets ENOSPC.
  f.disk.fill(17);
  f.run(1000);
  ASSERT_EQ(f.rig.news.writeFaults.size(), 1u);
  EXPECT_TRUE(
      f.rig.news.writeFaults[0].starts_with("Нет места на диске: " + (f.rig.dir / "archive").string()))
      << f.rig.news.writeFaults[0];
  f.run(59000);
  EXPECT_EQ(f.rig.news.writeFaults.size(), 1u) << "shown while it lasts";
  EXPECT_GT(f.disk.refused(), 20);

  f.disk.clear();
  f.run(30000);
  ASSERT_EQ(f.rig.news.writeFaults.size(), 2u);
  EXPECT_EQ(f.rig.news.writeFaults[1], "") << "gone once it is over";
  ASSERT_NO_FATAL_FAILURE(f.end());

  expectRecordComplete(f.base, 10);
  expectRawComplete(f.rig.dir / "archive" / "20260115-0000.cd");
  const std::string log = f.logText();
  EXPECT_EQ(countOf(log, platform::utf8ToCp1251("*" + f.rig.news.writeFaults[0] + "\r\n")), 1u) << log;
  EXPECT_EQ(countOf(log, platform::utf8ToCp1251("Нет места")), 1u) << "one fault line";
  EXPECT_EQ(countOf(log, "Disk write fault over: "), 1u) << log;
  EXPECT_EQ(countOf(log, "Rows lost"), 0u) << log;
}

// A disk still full at the end of the flight: what is held then is named lost,
// and the files keep only whole rows.
TEST(DiskFull, RowsStillHeldAtTheEndAreNamedLostInTheLog) {
  DiskFullFlight f;
  ASSERT_NO_FATAL_FAILURE(f.begin());
  f.disk.fill(5);
  f.run(30000);
  ASSERT_EQ(f.rig.news.writeFaults.size(), 1u);
  ASSERT_NO_FATAL_FAILURE(f.end());
  ASSERT_EQ(f.rig.news.writeFaults.size(), 2u) << "no file is refused any more";

  const std::string log = f.logText();
  for (const char *ext : {".crd", ".tu", ".tu2"}) {
    EXPECT_EQ(countOf(log, "*Rows lost: \"" + f.base + ext + "\", "), 1u) << ext << "\n" << log;
  }
  EXPECT_EQ(countOf(log, "*Rows lost: \"" + (f.rig.dir / "archive" / "20260115-0000.cd").string() + "\""), 1u)
      << log;
  // The rows on disk end where the lost ones begin.
  const std::vector<std::string> crd = wholeRows(f.base + ".crd", std::regex(R"(\d+\t.*\d)"));
  std::smatch lost;
  const std::regex named("Rows lost: \"" + f.base + R"(\.crd", (\d+) rows from "(\d+)\t.*" to "(\d+)\t)");
  ASSERT_TRUE(std::regex_search(log, lost, named)) << log;
  ASSERT_FALSE(crd.empty());
  EXPECT_EQ(std::stoi(lost[2]), firstField(crd.back()) + 10);
  EXPECT_EQ(std::stoi(lost[3]), std::stoi(lost[2]) + 10 * (std::stoi(lost[1]) - 1));
  wholeRows(f.base + ".tu", std::regex(R"(\d+\t.*\d)"));
  rawLines(f.rig.dir / "archive" / "20260115-0000.cd");
}

// The same on a real file system: a small tmpfs over the archive, filled to
// the last page by another file for a minute. Needs the right to mount.
TEST(DiskFull, ARealFullFileSystemTearsNoRow) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  // A mount of this process's own, gone with it however the test ends.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
  }
  DiskFullFlight f;
  f.loopDelay = 100; // the raw file crosses a page boundary within the minute
  const std::filesystem::path archive = f.rig.dir / "archive";
  if (::mount("tmpfs", archive.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "no tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{archive};
  ASSERT_NO_FATAL_FAILURE(f.begin());

  {
    platform::TextFileWriter filler;
    ASSERT_TRUE(filler.open(archive / "filler", platform::OpenMode::Truncate));
    const std::string block(4096, 'x');
    while (filler.writeRaw(block)) {
    }
  }
  f.run(60000);
  ASSERT_EQ(f.rig.news.writeFaults.size(), 1u) << "the disk was full for a minute";
  std::filesystem::remove(archive / "filler");
  f.run(20000);
  ASSERT_EQ(f.rig.news.writeFaults.size(), 2u);
  ASSERT_NO_FATAL_FAILURE(f.end());

  expectRecordComplete(f.base, 10);
  expectRawComplete(archive / "20260115-0000.cd");
  const std::string log = f.logText();
  EXPECT_EQ(countOf(log, platform::utf8ToCp1251("*Нет места на диске: ")), 1u) << log;
  EXPECT_EQ(countOf(log, "Disk write fault over: "), 1u) << log;
  EXPECT_EQ(countOf(log, "Rows lost"), 0u) << log;
}

} // namespace
