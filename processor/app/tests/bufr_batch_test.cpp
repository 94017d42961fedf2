// ZufProcessor --batch BASE BUFR (and BUFR052): the report as bytes on standard output or
// archived beside the flight, the same bytes on every run and under any
// locale, and the batch mode's exit codes.
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
};

// Runs a shell command in dir and collects its standard output as bytes.
Outcome run(const TempDir &dir, const std::string &command) {
  const std::string line = "cd '" + dir.path().string() + "' && " + command;
  Outcome r;
  FILE *p = ::popen(line.c_str(), "r");
  if (!p) {
    return r;
  }
  std::array<char, 65536> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p)) {
    r.out.append(buffer.data(), n);
  }
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The one descriptor of section 3 of an edition 4 message with no optional section, as FXXYYY.
long templateOf(const std::string &m) {
  if (m.size() < 39) {
    return -1;
  }
  const unsigned d = (static_cast<unsigned char>(m[37]) << 8) | static_cast<unsigned char>(m[38]);
  return (d >> 14) * 100000 + ((d >> 8) & 0x3F) * 1000 + (d & 0xFF);
}

const std::string kProcessor = "'" AERO_BIN_DIR "/ZufProcessor' --batch ";

void simulate(const TempDir &dir) {
  ASSERT_EQ(run(dir, "'" AERO_BIN_DIR "/flight-sim' --out . --base f --launch '2026-07-03 11:30' "
                     "--atmosphere midlatitude --station-index 27612 --noise >/dev/null")
                .exitCode,
            0);
}

TEST(BufrBatch, SameBytesEveryRunOnStandardOutputAndInTheArchive) {
  TempDir dir;
  simulate(dir);
  const Outcome first = run(dir, kProcessor + "f BUFR");
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_GT(first.out.size(), 1000u);
  EXPECT_EQ(first.out.substr(0, 4), "BUFR");
  EXPECT_EQ(first.out.substr(first.out.size() - 4), "7777");

  // A desktop with a comma-decimal locale changes nothing.
  const Outcome russian = run(dir, "LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 " + kProcessor + "f BUFR");
  ASSERT_EQ(russian.exitCode, 0);
  EXPECT_EQ(russian.out, first.out);
  writeBytes(dir / "first.bufr", first.out);
  writeBytes(dir / "second.bufr", russian.out);
  EXPECT_EQ(run(dir, "bufr_compare first.bufr second.bufr").exitCode, 0);

  // With --archive the report goes to BASE.bufr only, replacing an older one whole.
  writeBytes(dir / "f.bufr", "an older report");
  const Outcome archived = run(dir, kProcessor + "f BUFR --archive");
  ASSERT_EQ(archived.exitCode, 0);
  EXPECT_TRUE(archived.out.empty());
  EXPECT_EQ(readBytes(dir / "f.bufr"), first.out);
  for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }

  // BUFR is template 3 09 057; BUFR052 the older 3 09 052, archived beside it.
  EXPECT_EQ(templateOf(first.out), 309057);
  const Outcome older = run(dir, kProcessor + "f BUFR052");
  ASSERT_EQ(older.exitCode, 0);
  EXPECT_EQ(templateOf(older.out), 309052);
  ASSERT_EQ(run(dir, kProcessor + "f BUFR052 --archive").exitCode, 0);
  EXPECT_EQ(readBytes(dir / "f.052.bufr"), older.out);
  EXPECT_EQ(readBytes(dir / "f.bufr"), first.out);

  // "all" makes the telegrams, not the report.
  const Outcome all = run(dir, kProcessor + "f all");
  EXPECT_EQ(all.out.find("BUFR"), std::string::npos);
}

TEST(BufrBatch, FailuresAreReportedWithTheirExitCodes) {
  TempDir dir;
  simulate(dir);
  const Outcome missing = run(dir, kProcessor + "nothing BUFR 2>&1");
  EXPECT_EQ(missing.exitCode, 255);
  EXPECT_EQ(missing.out, "Не найдены входные файлы\n");

  // The archive cannot take its place: the error, and nothing half-written left behind.
  std::filesystem::create_directory(dir / "f.bufr");
  const Outcome blocked = run(dir, kProcessor + "f BUFR --archive 2>&1");
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_NE(blocked.out.find("f.bufr"), std::string::npos) << blocked.out;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "f.bufr"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 4u); // .crd, .tu, .info and the directory

  const Outcome usage = run(dir, kProcessor + "f 2>&1");
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.out.find("BUFR"), std::string::npos);
}

} // namespace
