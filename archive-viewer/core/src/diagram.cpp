#include "arcdata/diagram.h"

#include "arcdata/computations.h"
#include "thermo/moist_air.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arcdata {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kEarthRadius = 6371000.0;

double orMissing(double v) {
  return v <= kMissingBelow ? thermo::kMissing : v;
}

thermo::CsvLevel emptyLevel() {
  const double m = thermo::kMissing;
  return {m, m, m, m, m, m, m, m, m, m};
}

// Linear interpolation of ys over ascending xs at x; missing outside.
double interpolate(const std::vector<double> &xs, const std::vector<double> &ys, double x) {
  if (xs.empty() || !(x >= xs.front()) || !(x <= xs.back())) {
    return thermo::kMissing;
  }
  const auto it = std::lower_bound(xs.begin(), xs.end(), x);
  const auto k = static_cast<std::size_t>(it - xs.begin());
  if (k == 0) {
    return ys[0];
  }
  const double f = (x - xs[k - 1]) / (xs[k] - xs[k - 1]);
  return ys[k - 1] + (ys[k] - ys[k - 1]) * f;
}

} // namespace

DiagramSounding diagramFromTable(const Tae3Table &table) {
  DiagramSounding d;
  for (const Tae3Row &row : table.rows) {
    thermo::CsvLevel l = emptyLevel();
    l.height = row.height;
    l.pressure = row.pressure > 0 ? row.pressure : thermo::kMissing;
    l.temperature = orMissing(row.temperature);
    l.humidity = orMissing(row.humidity);
    if (thermo::isKnown(l.temperature) && thermo::isKnown(l.humidity)) {
      l.dewPoint = thermo::dewPointFromHumidity(l.temperature, l.humidity);
    }
    const bool wind = orMissing(row.direction) == row.direction && orMissing(row.speed) == row.speed &&
                      !(row.direction == 0 && row.speed == 0);
    if (wind) {
      l.direction = row.direction;
      l.speed = row.speed;
      d.winds.push_back({l.height, l.direction, l.speed});
    }
    l.tropopause = row.mark == "ТР";
    l.maximumWind = row.mark == "МВ";
    l.significant = !row.mark.empty() && !l.tropopause && !l.maximumWind;
    if (thermo::isKnown(l.pressure) && (!d.levels.empty() ? l.height > d.levels.back().height : true)) {
      d.levels.push_back(l);
    }
  }
  return d;
}

DiagramSounding diagramFromBufr(const BufrSounding &s) {
  DiagramSounding d;
  d.name = s.name();
  d.fullResolution = true;
  const double latitude = known(s.latitude) ? s.latitude : 0;
  const auto value = [](double v) { return known(v) ? v : thermo::kMissing; };
  for (const BufrLevel &b : s.levels) {
    if (!known(b.pressure)) {
      continue;
    }
    thermo::CsvLevel l = emptyLevel();
    l.time = value(b.time);
    l.height = value(b.height);
    l.pressure = b.pressure;
    l.temperature = value(b.temperature);
    l.dewPoint = value(b.dewPoint);
    l.humidity = value(relativeHumidity(b.temperature, b.dewPoint));
    l.direction = value(b.direction);
    l.speed = value(b.speed);
    if (known(b.north) && known(b.east)) {
      l.north = b.north * kDegree * kEarthRadius;
      l.east = b.east * kDegree * kEarthRadius * std::cos((latitude + b.north) * kDegree);
    }
    l.standard = b.flags & kBufrStandard;
    l.significant = b.flags & (kBufrSignificantTemperature | kBufrSignificantHumidity | kBufrSignificantWind);
    l.tropopause = b.flags & kBufrTropopause;
    l.maximumWind = b.flags & kBufrMaximumWind;
    if (thermo::isKnown(l.height) && thermo::isKnown(l.direction) && thermo::isKnown(l.speed) &&
        (d.winds.empty() || l.height > d.winds.back().height)) {
      d.winds.push_back({l.height, l.direction, l.speed});
    }
    d.levels.push_back(l);
  }
  return d;
}

void refineWithRecords(DiagramSounding &d, const std::vector<TuRecord> &telemetry,
                       const std::vector<CrdRecord> &coordinates) {
  // The table's pressure against height.
  std::vector<double> th, tlnp;
  for (const thermo::CsvLevel &l : d.levels) {
    if (thermo::isKnown(l.height) && thermo::isKnown(l.pressure) && (th.empty() || l.height > th.back())) {
      th.push_back(l.height);
      tlnp.push_back(std::log(l.pressure));
    }
  }
  // Height, east and north against time from the coordinates; the first
  // record is at the station, the table's lowest level.
  std::vector<double> ct, cz, ce, cn;
  for (const CrdRecord &c : coordinates) {
    if (c.range <= kMissingBelow || c.azimuth <= kMissingBelow || c.elevation <= kMissingBelow) {
      continue;
    }
    const auto z = heightWithCurvature(c.range, c.elevation);
    if (!z || (!ct.empty() && !(c.time > ct.back()))) {
      continue;
    }
    const Horizontal xy = horizontalPosition(c.range, c.azimuth, c.elevation);
    ct.push_back(c.time);
    cz.push_back(*z);
    ce.push_back(xy.x * 1000);
    cn.push_back(xy.y * 1000);
  }
  if (th.size() < 2 || ct.size() < 2) {
    return;
  }
  const double offset = th.front() - cz.front();
  std::vector<double> wh, wu, wv;
  for (const thermo::WindLevel &w : d.winds) {
    wh.push_back(w.height);
    wu.push_back(-w.speed * std::sin(w.direction * kDegree));
    wv.push_back(-w.speed * std::cos(w.direction * kDegree));
  }
  std::vector<thermo::CsvLevel> levels;
  levels.reserve(telemetry.size());
  for (const TuRecord &r : telemetry) {
    if (r.temperature <= kMissingBelow || r.temperature >= 900) {
      continue;
    }
    const double z = interpolate(ct, cz, r.time);
    const double h = thermo::isKnown(z) ? z + offset : thermo::kMissing;
    const double lnp = interpolate(th, tlnp, h);
    if (!thermo::isKnown(lnp) || (!levels.empty() && !(h > levels.back().height))) {
      continue;
    }
    thermo::CsvLevel l = emptyLevel();
    l.time = r.time;
    l.height = h;
    l.pressure = std::exp(lnp);
    l.temperature = r.temperature;
    if (r.humidity > kMissingBelow && r.humidity < 900) {
      l.humidity = r.humidity;
      l.dewPoint = thermo::dewPointFromHumidity(r.temperature, r.humidity);
    }
    l.east = interpolate(ct, ce, r.time);
    l.north = interpolate(ct, cn, r.time);
    const double u = interpolate(wh, wu, h), v = interpolate(wh, wv, h);
    if (thermo::isKnown(u) && thermo::isKnown(v)) {
      l.speed = std::hypot(u, v);
      const double dir = std::atan2(-u, -v) / kDegree;
      l.direction = dir < 0 ? dir + 360 : dir;
    }
    levels.push_back(l);
  }
  if (levels.size() < 2) {
    return;
  }
  // The table's tropopauses and maximum winds stay listed for the index panel.
  for (const thermo::CsvLevel &l : d.levels) {
    if (l.tropopause || l.maximumWind) {
      const auto at = std::lower_bound(levels.begin(), levels.end(), l.height,
                                       [](const thermo::CsvLevel &a, double h) { return a.height < h; });
      levels.insert(at, l);
    }
  }
  d.levels = std::move(levels);
  d.fullResolution = true;
}

thermo::Sounding thermoSounding(const DiagramSounding &d) {
  thermo::Sounding s;
  s.levels.reserve(d.levels.size());
  for (const thermo::CsvLevel &l : d.levels) {
    if (l.tropopause && thermo::isKnown(l.pressure)) {
      s.tropopauses.push_back({l.pressure, l.height});
    }
    if (l.maximumWind && thermo::isKnown(l.pressure)) {
      s.maximumWinds.push_back({l.pressure, l.height, l.speed});
    }
    if (thermo::isKnown(l.pressure) && thermo::isKnown(l.temperature) &&
        (s.levels.empty() || l.pressure < s.levels.back().pressure)) {
      s.levels.push_back({l.pressure, l.height, l.temperature, l.dewPoint});
    }
  }
  s.winds = d.winds;
  return s;
}

} // namespace arcdata
