#include "thermo/level_csv.h"

#include "thermo/index_table.h"

namespace thermo {

std::vector<std::string> csvLines(const std::vector<CsvLevel> &levels) {
  std::vector<std::string> lines;
  lines.reserve(levels.size() + 1);
  lines.push_back(kCsvHeader);
  const auto number = [](double v, int decimals) {
    return isKnown(v) ? formatValue(v, decimals) : std::string();
  };
  const auto flag = [](bool f) { return f ? "1" : "0"; };
  for (const CsvLevel &l : levels) {
    std::string line;
    line.reserve(96);
    line += number(l.time, 1) + ",";
    line += number(l.height, 1) + ",";
    line += number(l.pressure, 2) + ",";
    line += number(l.temperature, 2) + ",";
    line += number(l.humidity, 1) + ",";
    line += number(l.dewPoint, 2) + ",";
    line += number(l.direction, 1) + ",";
    line += number(l.speed, 1) + ",";
    line += number(l.east, 1) + ",";
    line += number(l.north, 1) + ",";
    line += std::string(flag(l.standard)) + "," + flag(l.significant) + "," + flag(l.tropopause) + "," +
            flag(l.maximumWind);
    lines.push_back(std::move(line));
  }
  return lines;
}

} // namespace thermo
