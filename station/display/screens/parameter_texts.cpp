/*
 * Turns the station's readings and clock into the parameter screen's strings with no widget
 * involved. valueTexts takes the sonde fix and one telemetry channel from StationReadings and adds
 * the doubt mark where a flag is set. The clock, flight-time and ascent helpers are plain
 * arithmetic and formatting.
 */
#include "parameter_texts.h"

#include "runtime/station_readings.h"

#include "station/strformat.h"

namespace station {

namespace {

// For example, "12.34" with the flag set becomes "12.34 ?".
std::string marked(std::string text, bool doubtful) {
  if (doubtful) {
    text += kDoubtMark;
  }
  return text;
}

} // namespace

ValueTexts valueTexts(const StationReadings &readings, int32_t telemetrySource) {
  ValueTexts t;
  const telemetry::SondeFix fix = readings.fix();
  const bool rangeDoubt = readings.rangeDoubtful();
  // Range and height share the one rangeDoubtful flag; "%#" keeps the decimal point in every
  // value.
  t.range = marked(strprintf("%#.2f", fix.Range), rangeDoubt);
  t.height = marked(strprintf("%#.2f", fix.Height), rangeDoubt);
  t.azimuth = strprintf("%#.2f", fix.Azimuth);
  t.elevation = strprintf("%#.2f", fix.Elevation);

  // Only source 1 selects channel 1; 0, negatives and any other value select channel 0.
  const telemetry::TelemetryChannel ch = readings.channel(telemetrySource == 1 ? 1 : 0);
  t.temperature = marked(strprintf("%#.1f", ch.Temperature), ch.TempInvalid != 0);
  t.humidity = marked(strprintf("%.0f", ch.Humidity), ch.HumInvalid != 0);
  // A period is doubtful when any bit of its mask is set in Status; all three masks include 0x10,
  // so that bit marks all three.
  t.refPeriod = marked(strprintf("%u", unsigned(ch.RefPeriod)), (ch.Status & 0x11) != 0);
  t.tempPeriod = marked(strprintf("%u", unsigned(ch.TempPeriod1)), (ch.Status & 0x12) != 0);
  t.humPeriod = marked(strprintf("%u", unsigned(ch.HumPeriod)), (ch.Status & 0x14) != 0);
  return t;
}

const char *clockLabel(uint32_t clockMode) {
  switch (clockMode) {
  case 1:
    return "Мест.";
  case 2:
    return "Моск.";
  default:
    return "Гринв.";
  }
}

ClockTexts clockTexts(std::time_t now, uint32_t clockMode, int32_t localToMoscowDiff) {
  ClockTexts c;
  std::tm tm{};
  if (clockMode == 0) {
    gmtime_r(&now, &tm);
  } else if (clockMode == 1) {
    localtime_r(&now, &tm);
  } else if (clockMode == 2) {
    // Moscow time is local time shifted by whole hours: a difference of 2 subtracts 7200 s before
    // conversion.
    const std::time_t moved = now - std::time_t(3600) * localToMoscowDiff;
    localtime_r(&moved, &tm);
  } else {
    // With an unknown mode, update stays false and both strings stay empty.
    return c;
  }
  c.update = true;
  c.date = strftimeString("%d/%m/%y", tm);
  c.time = strftimeString("%H:%M:%S", tm);
  return c;
}

long flightElapsed(bool running, std::time_t now, std::time_t start) {
  // A start later than now gives 0 rather than a negative time.
  if (!running || now < start) {
    return 0;
  }
  return long(now - start);
}

std::string flightTimeText(long elapsed) {
  if (elapsed < 0) {
    elapsed = 0;
  }
  // For example, 90061 s is 25 h 1 min 1 s; the hours roll over to give "01:01:01".
  return strprintf("%02ld:%02ld:%02ld", elapsed / 3600 % 24, elapsed / 60 % 60, elapsed % 60);
}

double ascentRate(double heightKm, double previousHeightKm) {
  // Expects heights one minute apart: going from 1.2 km to 1.5 km gives 300 m / 60 s = 5.0 m/s.
  return (heightKm - previousHeightKm) * 1000.0 / 60.0;
}

std::string ascentRateText(double rate) {
  return strprintf("%#.1f", rate);
}

} // namespace station
