// ZufProcessor --batch BASE INDICES|CSV: the index table and every level of
// the flight, the same bytes under a comma-decimal locale, read back here.
#include "app/thermo_batch.h"
#include "engine/flight_reader.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
};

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

const std::string kProcessor = "'" AERO_BIN_DIR "/ZufProcessor' --batch ";
const std::string kRussian = "LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 ";

std::vector<std::string> split(const std::string &text, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) {
    parts.push_back(part);
  }
  if (!text.empty() && text.back() == by && by == ',') {
    parts.emplace_back();
  }
  return parts;
}

class ThermoBatch : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(run(dir, "'" AERO_BIN_DIR "/flight-sim' --out . --base f --launch '2026-07-03 11:30' "
                       "--atmosphere midlatitude --noise --step 1 >/dev/null")
                  .exitCode,
              0);
  }
  TempDir dir;
};

TEST_F(ThermoBatch, IndexTableByNameUnderAnyLocaleAndArchived) {
  const Outcome c = run(dir, kProcessor + "f INDICES");
  ASSERT_EQ(c.exitCode, 0);
  const Outcome russian = run(dir, kRussian + kProcessor + "f INDICES --archive");
  ASSERT_EQ(russian.exitCode, 0);
  EXPECT_EQ(russian.out, c.out);
  EXPECT_EQ(readBytes(dir / "f.indices.txt"), c.out);

  std::map<std::string, std::vector<std::string>> rows;
  for (const std::string &line : split(c.out, '\n')) {
    const std::vector<std::string> words = split(line, ' ');
    ASSERT_EQ(words.size(), 3u) << line;
    rows[words[0]].push_back(words[1]);
    if (words[1] != "missing") {
      double v = 0;
      const auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), v);
      EXPECT_TRUE(ec == std::errc() && end == words[1].data() + words[1].size()) << line;
    }
  }
  for (const char *name : {"sb_lcl_p",
                           "sb_lcl_t",
                           "sb_lfc_p",
                           "sb_el_p",
                           "sb_cape",
                           "sb_cin",
                           "ml_lcl_p",
                           "ml_lcl_t",
                           "ml_lfc_p",
                           "ml_el_p",
                           "ml_cape",
                           "ml_cin",
                           "mu_lcl_p",
                           "mu_lcl_t",
                           "mu_lfc_p",
                           "mu_el_p",
                           "mu_cape",
                           "mu_cin",
                           "lifted_index",
                           "showalter",
                           "k_index",
                           "total_totals",
                           "precipitable_water",
                           "freezing_level",
                           "level_minus10",
                           "level_minus20",
                           "shear_0_1km",
                           "shear_0_6km"}) {
    EXPECT_TRUE(rows.count(name)) << name;
  }
  // The mid-latitude summer: a moist ground layer, one freezing level, two tropopauses, a jet.
  EXPECT_NE(rows["sb_lcl_p"][0], "missing");
  EXPECT_NE(rows["precipitable_water"][0], "missing");
  EXPECT_EQ(rows["freezing_level"].size(), 1u);
  EXPECT_EQ(rows["tropopause_p"].size(), 2u);
  EXPECT_FALSE(rows["max_wind_speed"].empty());
}

TEST_F(ThermoBatch, CsvHasEveryLevelAndReadsBackTheSameUnderACommaLocale) {
  const Outcome c = run(dir, kProcessor + "f CSV");
  ASSERT_EQ(c.exitCode, 0);
  const Outcome russian = run(dir, kRussian + kProcessor + "f CSV --archive");
  ASSERT_EQ(russian.exitCode, 0);
  EXPECT_EQ(russian.out, c.out);
  EXPECT_EQ(readBytes(dir / "f.csv"), c.out);

  // The levels the processor has, computed here.
  zuf::FlightDataCollector collector;
  ASSERT_TRUE(zuf::read(collector, dir / "f.crd", dir / "f.tu", dir / "f.info"));
  zuf::KN4TelegrammCreator flight(std::make_unique<zuf::ProfilesAnalyser>(collector), 3, {}, {}, {}, {});
  const std::vector<thermo::CsvLevel> levels = zuf::csvLevels(flight);

  // Read back as a user's program would, under the comma-decimal locale.
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "ru_RU.UTF-8 is not installed";
  const std::vector<std::string> lines = split(readBytes(dir / "f.csv"), '\n');
  ASSERT_EQ(lines.size(), levels.size() + 1);
  EXPECT_EQ(lines[0], "time_s,height_m,pressure_hPa,temperature_C,humidity_percent,dew_point_C,"
                      "wind_direction_deg,wind_speed_m_s,east_m,north_m,standard,significant,tropopause,"
                      "max_wind");
  const int decimals[] = {1, 1, 2, 2, 1, 2, 1, 1, 1, 1};
  std::array<int, 4> flagged{};
  for (std::size_t n = 0; n < levels.size(); ++n) {
    const std::vector<std::string> f = split(lines[n + 1], ',');
    ASSERT_EQ(f.size(), 14u) << lines[n + 1];
    const thermo::CsvLevel &l = levels[n];
    const double expected[] = {l.time,     l.height,    l.pressure, l.temperature, l.humidity,
                               l.dewPoint, l.direction, l.speed,    l.east,        l.north};
    for (int k = 0; k < 10; ++k) {
      if (std::isnan(expected[k])) {
        EXPECT_EQ(f[k], "") << n << " " << k;
        continue;
      }
      // strtod under ru_RU would stop at the point; from_chars reads it as written.
      double v = 0;
      const auto [end, ec] = std::from_chars(f[k].data(), f[k].data() + f[k].size(), v);
      ASSERT_TRUE(ec == std::errc() && end == f[k].data() + f[k].size()) << lines[n + 1];
      EXPECT_NEAR(v, expected[k], 0.51 * std::pow(10.0, -decimals[k])) << n << " " << k;
    }
    const bool flags[] = {l.standard, l.significant, l.tropopause, l.maximumWind};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(f[10 + k], flags[k] ? "1" : "0");
      flagged[k] += flags[k];
    }
  }
  std::setlocale(LC_ALL, "C");
  EXPECT_GE(flagged[0], 10); // the standard levels up to 10 hPa or the burst
  EXPECT_GT(flagged[1], 5);
  EXPECT_EQ(flagged[2], 2);
  EXPECT_GE(flagged[3], 1);
  // Every point of the one-second profile is a level, besides the telegram's.
  const zuf::ProbeDataProfile &probe = flight.analyser().calculateProbeDataProfile();
  const auto points = std::count_if(probe.heights().begin(), probe.heights().end(), zuf::isValid);
  EXPECT_GT(points, 4000);
  EXPECT_GE(levels.size(), static_cast<std::size_t>(points));
}

TEST_F(ThermoBatch, MissingFilesExitCode) {
  EXPECT_EQ(run(dir, kProcessor + "none INDICES 2>/dev/null").exitCode, 255);
  EXPECT_EQ(run(dir, kProcessor + "none CSV --archive 2>/dev/null").exitCode, 255);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.csv"));
}

} // namespace
