// Damaged and hostile record files: each is refused with a message naming the
// file, the line and the field, or read correctly, within a deadline. A
// refused value never reaches a chart.
#include "arcdata/flight_loader.h"

#include "platform/textfile.h"
#include "testing/deadline.h"
#include "testing/tempdir.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string repeated(const std::string &piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) {
    out += piece;
  }
  return out;
}

std::string rows(std::size_t n, const char *format) {
  std::string out;
  out.reserve(n * 40);
  char line[96];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, format, static_cast<unsigned>(i));
    out += line;
  }
  return out;
}

const std::string kGoodTu = "0\t15.00\t80.00\r\n10\t14.50\t79.00\r\n";
const std::string kGoodCrd = "0\t120\t1.00000\t0.50000\r\n10\t180\t1.01000\t0.52000\r\n";

const std::string kTableHeader = repeated("header\r\n", 9 * 8);

struct Hostile {
  const char *what;
  std::string crd, tu;
  // Part of the one message expected; empty: the flight reads without one.
  std::string message;
  std::string table = {}; // when given, the flight is opened through its ".TAE3"
};

std::vector<Hostile> cases() {
  const std::size_t tenMb = 10u << 20;
  return {
      {"ranges all 1e308", rows(3, "%u\t1e308\t1.0\t0.5\r\n"), kGoodTu,
       "!!!H.crd, строка 1, поле \"наклонная дальность\": 1e+308 вне пределов"},
      {"absurd azimuth", kGoodCrd + "20\t200\t100000\t0.5\r\n", kGoodTu, "H.crd, строка 3, поле \"азимут\""},
      {"negative time", "-5\t120\t1.0\t0.5\r\n", kGoodTu, "H.crd, строка 1, поле \"время\""},
      {"elevation beyond a half turn", "0\t120\t1.0\t4.0\r\n", kGoodTu,
       "H.crd, строка 1, поле \"угол места\""},
      {"temperature nan", kGoodCrd, "0\t15\t80\r\n10\tnan\t80\r\n",
       "H.tu, строка 2: \"nan\" не является числом"},
      {"temperature inf", kGoodCrd, "0\tinf\t80\r\n", "H.tu, строка 1: \"inf\" не является числом"},
      {"humidity 1e308", kGoodCrd, "0\t15\t1e308\r\n", "H.tu, строка 1, поле \"влажность\""},
      {"overflowing number", kGoodCrd, "0\t15\t1e999\r\n", "H.tu, строка 1: \"1e999\" не является числом"},
      {"binary junk", std::string("0\t1\x00\xff\x01\t2\t3\r\n", 13), kGoodTu, "H.crd, строка 1"},
      {"10 MB line of digits", kGoodCrd, "0\t" + repeated("1234567890", tenMb) + "\t80\r\n",
       "H.tu, строка 1: \"1234567890123456789012345678901234567890…\" не является числом"},
      {"10 MB line of blanks", repeated(" ", tenMb) + "0\t120\t1.0\t0.5\r\n", kGoodTu, ""},
      {"10 MB line of numbers", kGoodCrd + repeated("1 ", tenMb) + "\r\n", kGoodTu, ""},
      {"10 MB of one number's fraction", kGoodCrd, "0\t1." + repeated("5", tenMb) + "\t80\r\n", ""},
      {"missing markers", "0\t-9999\t-999\t-999\r\n10\t180\t1.0\t0.5\r\n",
       "0\t-9999\t999.9\r\n10\t-999\t-9999\r\n", ""},
      {"a million rows", rows(1'000'000, "%u\t120000\t1.00000\t0.50000\r\n"),
       rows(1'000'000, "%u\t-20.00\t50.00\r\n"), ""},
      {"table with a 10 MB row", kGoodCrd, kGoodTu, "",
       kTableHeader + " T  0.345  974.0  20.3 65 216    5  7.0" + repeated(" 1", tenMb) + "\r\n"},
      {"table of half a million rows", kGoodCrd, kGoodTu, "",
       kTableHeader + rows(500'000, "    %06u  974.0  20.3 65 216    5  7.0\r\n")},
  };
}

bool drawable(const arcdata::Series &s) {
  for (const arcdata::PlotPoint &p : s) {
    if (p.isGap()) {
      continue;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x <= -99 || p.y <= -99 || p.x >= 900 * 1e4) {
      return false;
    }
  }
  return true;
}

TEST(HostileFiles, AreRefusedByFileLineAndFieldOrReadWithinTheDeadline) {
  for (const Hostile &c : cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeBytes(dir / "H.crd", c.crd);
    writeBytes(dir / "H.tu", c.tu);
    if (!c.table.empty()) {
      writeBytes(dir / "H.TAE3", c.table);
      writeBytes(dir / "H.KN4", "TTAA\r\n");
    }
    const bool table = !c.table.empty();
    const fs::path folder = dir.path();
    // The load runs in a child process that is killed at the deadline. It
    // answers with a line of what the charts got, then the operator's messages.
    const auto answer = runWithDeadline(
        [folder, table] {
          platform::ScriptedPrompt prompt;
          arcdata::FlightPlot plot;
          arcdata::FlightLoader loader(prompt, nullptr);
          loader.load(folder, table ? "H.TAE3" : "H.CRD",
                      table ? arcdata::FileType::Tae3 : arcdata::FileType::Raw, {}, plot);
          bool clean = true;
          for (const arcdata::Series *s :
               {&plot.range, &plot.azimuth, &plot.elevation, &plot.height, &plot.trajectory, &plot.ascentRate,
                &plot.tuTemperature, &plot.tuHumidity}) {
            clean = clean && drawable(*s);
          }
          std::string out = std::string(clean ? "drawable" : "NOT drawable") +
                            (plot.range.empty() ? " no range" : " range") + "\n";
          for (const auto &r : prompt.asked) {
            out += r.text + "\n";
          }
          return out;
        },
        5s);
    ASSERT_TRUE(answer) << "not read within 5 s of processor time";
    const auto lines = platform::splitLines(*answer);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 8), "drawable") << lines[0];
    const std::vector<std::string> texts(lines.begin() + 1, lines.end());
    if (c.message.empty()) {
      EXPECT_TRUE(texts.empty()) << texts.front();
      EXPECT_EQ(lines[0], "drawable range");
    } else {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_NE(texts[0].find(c.message), std::string::npos) << texts[0];
      EXPECT_LT(texts[0].size(), 300u) << "a message the operator can read";
    }
  }
}

} // namespace
