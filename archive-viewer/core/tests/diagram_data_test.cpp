// The diagram's soundings: the table's levels, the records placed on the
// table's pressures at full resolution, and what the indices are computed on.
#include "arcdata/diagram.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using arcdata::CrdRecord;
using arcdata::Tae3Row;
using arcdata::TuRecord;

// An isothermal-free toy table: 1000 hPa at 100 m, 900 hPa at 1000 m, 800 hPa at 2000 m.
arcdata::Tae3Table table() {
  arcdata::Tae3Table t;
  t.rows = {{"", 100, 1000, 20, 80, 180, 4},
            {"TU", 1000, 900, 12, 60, 200, 8},
            {"ТР", 2000, 800, 5, arcdata::kMissing, 220, 12},
            {"", 2500, 0, 1, 50, 0, 0}};
  return t;
}

TEST(DiagramData, TableLevelsWithTheirMarks) {
  const arcdata::DiagramSounding d = arcdata::diagramFromTable(table());
  ASSERT_EQ(d.levels.size(), 3u); // the row without a pressure is left out
  EXPECT_FALSE(d.fullResolution);
  EXPECT_NEAR(d.levels[0].dewPoint, thermo::dewPointFromHumidity(20, 80), 1e-9);
  EXPECT_TRUE(std::isnan(d.levels[2].dewPoint));
  EXPECT_TRUE(d.levels[1].significant);
  EXPECT_TRUE(d.levels[2].tropopause);
  ASSERT_EQ(d.winds.size(), 3u);
  const thermo::Sounding s = arcdata::thermoSounding(d);
  ASSERT_EQ(s.tropopauses.size(), 1u);
  EXPECT_DOUBLE_EQ(s.tropopauses[0].pressure, 800);
}

TEST(DiagramData, RecordsAtFullResolutionOnTheTablesPressures) {
  arcdata::DiagramSounding d = arcdata::diagramFromTable(table());
  // Straight up at 5 m/s from the station (the table's 100 m); a sample every 2 s.
  std::vector<CrdRecord> crd;
  std::vector<TuRecord> tu;
  for (int t = 0; t <= 600; t += 2) {
    crd.push_back({double(t), 1.0 + 5.0 * t, 89.9, 0});
    tu.push_back({double(t), 20 - 0.008 * 5 * t, t == 100 ? 999.9 : 70.0});
  }
  tu[10].temperature = 999.9; // not valid: left out
  arcdata::refineWithRecords(d, tu, crd);
  EXPECT_TRUE(d.fullResolution);
  // The records up to the table's top (2000 m, 380 s) and the tropopause row.
  EXPECT_GT(d.levels.size(), 180u);
  EXPECT_LT(d.levels.size(), 195u);
  for (const thermo::CsvLevel &l : d.levels) {
    if (l.tropopause) {
      continue;
    }
    // ln p linear in height between the table's levels.
    const double expected = l.height <= 1000
                                ? std::exp(std::log(1000.0) + (l.height - 100) / 900 * std::log(0.9))
                                : std::exp(std::log(900.0) + (l.height - 1000) / 1000 * std::log(8.0 / 9));
    EXPECT_NEAR(l.pressure, expected, 0.05) << l.height;
    EXPECT_FALSE(std::isnan(l.speed));
  }
  EXPECT_NEAR(d.levels.front().pressure, 1000, 0.05);
  EXPECT_NEAR(d.levels.front().temperature, 20, 1e-9);
  // Without coordinates nothing changes.
  arcdata::DiagramSounding table2 = arcdata::diagramFromTable(table());
  arcdata::refineWithRecords(table2, tu, {});
  EXPECT_EQ(table2.levels.size(), 3u);
  EXPECT_FALSE(table2.fullResolution);
}

} // namespace
