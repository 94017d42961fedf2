#include "thermo/index_table.h"

#include <charconv>

namespace thermo {

std::string formatValue(double v, int decimals) {
  if (!isKnown(v) || std::isinf(v)) {
    return "missing";
  }
  // to_chars ignores the locale, so "12.5" stays "12.5" under a comma-decimal one.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("missing");
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') {
    text.erase(0, 1); // "-0.0" reads as a sign that is not there
  }
  return text;
}

std::vector<IndexRow> indexRows(const StabilityIndices &x) {
  std::vector<IndexRow> rows;
  const auto add = [&rows](std::string name, double v, int decimals, std::string unit) {
    rows.push_back({std::move(name), formatValue(v, decimals), std::move(unit)});
  };
  const struct {
    const char *prefix;
    const ParcelIndices &p;
  } parcels[] = {{"sb_", x.surfaceBased}, {"ml_", x.mixedLayer}, {"mu_", x.mostUnstable}};
  for (const auto &[prefix, p] : parcels) {
    const std::string n = prefix;
    add(n + "lcl_p", p.lcl.pressure, 1, "hPa");
    add(n + "lcl_t", p.lcl.temperature, 2, "C");
    add(n + "lfc_p", p.areas.lfcPressure, 1, "hPa");
    add(n + "el_p", p.areas.elPressure, 1, "hPa");
    // A dry parcel never condenses: no LCL, and no buoyant area either.
    const bool lifted = isKnown(p.start.pressure);
    add(n + "cape", lifted ? p.areas.cape : kMissing, 1, "J/kg");
    add(n + "cin", lifted ? p.areas.cin : kMissing, 1, "J/kg");
  }
  add("lifted_index", x.liftedIndex, 1, "K");
  add("showalter", x.showalter, 1, "K");
  add("k_index", x.kIndex, 1, "C");
  add("total_totals", x.totalTotals, 1, "C");
  add("precipitable_water", x.precipitableWater, 1, "mm");
  if (x.freezingLevels.empty()) {
    add("freezing_level", kMissing, 0, "m");
  }
  for (double h : x.freezingLevels) {
    add("freezing_level", h, 0, "m");
  }
  add("level_minus10", x.levelMinus10, 0, "m");
  add("level_minus20", x.levelMinus20, 0, "m");
  add("shear_0_1km", x.shear01, 1, "m/s");
  add("shear_0_6km", x.shear06, 1, "m/s");
  for (const TropopauseLevel &t : x.tropopauses) {
    add("tropopause_p", t.pressure, 1, "hPa");
    add("tropopause_h", t.height, 0, "m");
  }
  for (const MaximumWindLevel &m : x.maximumWinds) {
    add("max_wind_p", m.pressure, 1, "hPa");
    add("max_wind_h", m.height, 0, "m");
    add("max_wind_speed", m.speed, 1, "m/s");
  }
  return rows;
}

std::vector<std::string> indexTableLines(const StabilityIndices &indices) {
  std::vector<std::string> lines;
  for (const IndexRow &r : indexRows(indices)) {
    lines.push_back(r.name + " " + r.value + " " + r.unit);
  }
  return lines;
}

} // namespace thermo
