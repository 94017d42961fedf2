/*
 * Loads the station's settings from a registry key under HKLM into StationConfig fields, logs each
 * one, and writes changed values back. A table of Entry rows maps each value name to a member
 * pointer and a kind. load walks the table in order, reading strings as text of up to 128
 * characters and every other kind as a DWORD, and leaves a field at its default when the value is
 * absent or of the wrong type. The writers store to the key unless the config is kept in memory,
 * and log success or failure each time.
 */
#include "station/station_config.h"

#include "platform/registry.h"
#include "station/strformat.h"
#include "station/work_log.h"

#include <bit>
#include <vector>

namespace station {
namespace reg = platform::registry;

namespace {

// Index is a DWORD logged zero-padded to five digits; Float is a DWORD holding the float's bits.
enum class Kind { Unsigned, Signed, Index, Float, String };

// One row of the configuration table; exactly one member pointer is set.
struct Entry {
  const char *name;
  Kind kind;
  const char *absentText; // nullptr: the default is printed with the kind's format
  // Unsigned and Index rows use u, Signed rows use i, Float rows use f and String rows use s; load
  // dereferences only the one its kind selects.
  uint32_t StationConfig::*u = nullptr;
  int32_t StationConfig::*i = nullptr;
  float StationConfig::*f = nullptr;
  std::string StationConfig::*s = nullptr;
};

using C = StationConfig;

// Each helper sets its kind's pointer by position in the aggregate and leaves the others null.
// Float rows get no absent text, so their default is printed from the field.
Entry U(const char *n, uint32_t C::*m, const char *absent) {
  return {n, Kind::Unsigned, absent, m};
}
Entry I(const char *n, int32_t C::*m, const char *absent) {
  return {n, Kind::Signed, absent, nullptr, m};
}
Entry F(const char *n, float C::*m) {
  return {n, Kind::Float, nullptr, nullptr, nullptr, m};
}
Entry S(const char *n, std::string C::*m, const char *absent) {
  return {n, Kind::String, absent, nullptr, nullptr, nullptr, m};
}

// The values in the order they are read and logged.
const std::vector<Entry> &table() {
  // Built once on first use. StationIndex is the only Index row, and DeviationSenderFreq's null
  // absent text makes its default print through %d.
  static const std::vector<Entry> t = {
      U("Language", &C::Language, "0 (RUSSIAN)"),
      U("DebugStatus", &C::DebugStatus, "0"),
      S("ArchiveFileDir", &C::ArchiveFileDir, "<empty>"),
      S("TempFileDir", &C::TempFileDir, "<empty>"),
      U("ReceiverType", &C::ReceiverType, "0 (OLDEST)"),
      S("AeroProcessorName", &C::AeroProcessorName, "<empty>"),
      U("AeroProcessorType", &C::AeroProcessorType, "0 (NONE)"),
      S("CmdProcessorName", &C::CmdProcessorName, "<empty>"),
      S("LineComm", &C::LineComm, "<empty>"),
      S("LineSel", &C::LineSel, "<empty>"),
      U("ClockMode", &C::ClockMode, "0 (GREENWICH)"),
      I("LocalToMoscowDiff", &C::LocalToMoscowDiff, "0"),
      I("TelemetrySource", &C::TelemetrySource, "0"),
      U("ProtocolDelay", &C::ProtocolDelay, "10000"),
      U("LoopDelay", &C::LoopDelay, "500"),
      S("StationLocation", &C::StationLocation, "<empty>"),
      {"StationIndex", Kind::Index, "0", &C::StationIndex},
      I("StationLongitude", &C::StationLongitude, "-37"),
      I("StationLattitude", &C::StationLattitude, "55"),
      I("StationAltitude", &C::StationAltitude, "0"),
      I("DistanceShift", &C::DistanceShift, "-500"),
      F("AzimuthShift", &C::AzimuthShift),
      F("ElevationShift", &C::ElevationShift),
      F("AzimuthShift2", &C::AzimuthShift2),
      F("ElevationShift2", &C::ElevationShift2),
      F("Point1Azimuth", &C::Point1Azimuth),
      F("Point1Elevation", &C::Point1Elevation),
      I("DistDriveScaleNear", &C::DistDriveScaleNear, "1000"),
      I("DistDriveScaleFar", &C::DistDriveScaleFar, "100"),
      I("LoclDriveScaleNear", &C::LoclDriveScaleNear, "1000"),
      I("LoclDriveScaleFar", &C::LoclDriveScaleFar, "100"),
      U("DriveParm1", &C::DriveParm1, "100"),
      U("DriveParm2", &C::DriveParm2, "100"),
      I("DriveMultiplier", &C::DriveMultiplier, "1"),
      I("RecentSondeType", &C::RecentSondeType, "0"),
      S("RecentSondeNumber", &C::RecentSondeNumber, "\"******\""),
      U("RecentStationMode", &C::RecentStationMode, "0"),
      F("RecentParmA", &C::RecentParmA),
      F("RecentParmB", &C::RecentParmB),
      F("RecentParmC", &C::RecentParmC),
      F("RecentParmR01", &C::RecentParmR01),
      F("RecentParmR02", &C::RecentParmR02),
      F("RecentParmK", &C::RecentParmK),
      F("RecentParmN", &C::RecentParmN),
      F("RecentParmM", &C::RecentParmM),
      F("RecentParmM1", &C::RecentParmM1),
      F("RecentGroundTemp", &C::RecentGroundTemp),
      F("RecentGroundHumy", &C::RecentGroundHumy),
      F("RecentGroundPres", &C::RecentGroundPres),
      F("RecentGroundWD", &C::RecentGroundWD),
      F("RecentGroundWS", &C::RecentGroundWS),
      S("RecentGroundNebu", &C::RecentGroundNebu, "\"/////\""),
      I("DeviationSenderFreq", &C::DeviationSenderFreq, nullptr),
  };
  return t;
}

} // namespace

// The lines appear only if the work log is already open, because WorkLog::write drops them
// otherwise.
StationConfig::StationConfig(std::string_view keyPath, WorkLog &log) : log_(log) {
  load(keyPath);
}

StationConfig::~StationConfig() = default;

void StationConfig::load(std::string_view keyPath) {
  const std::string path(keyPath);
  // key_ is kept for later writes. A missing key leaves it empty, so every value takes its default
  // and every write fails.
  key_ = reg::Key::open(reg::Hive::LocalMachine, path);
  if (key_) {
    log_.writef("Registry key scanning : \"HKLM\\%s\"", path.c_str());
  } else {
    log_.writef("*Registry key is absent : \"HKLM\\%s\"", path.c_str());
  }

  for (const Entry &e : table()) {
    // The fields already hold their defaults from construction.
    std::optional<uint32_t> word;
    std::optional<std::string> text;
    bool wrongType = false;
    if (key_) {
      if (e.kind == Kind::String) {
        // wrongType is set by the query when the value exists with another type.
        text = key_->queryString(e.name, 128, &wrongType);
      } else {
        word = key_->queryDword(e.name, &wrongType);
      }
    }
    // With no key, neither optional is filled, so every row counts as not present.
    const bool present = e.kind == Kind::String ? text.has_value() : word.has_value();
    if (!present) {
      // A value stored with another type (the text "0.1" for a float, a DWORD
      // for a path) is not taken as its bytes: the default is used, and said so.
      const char *why = wrongType ? "has a value of the wrong type" : "is absent";
      switch (e.kind) {
      case Kind::Float:
        // The field's current value, which is its default, is printed with %f, e.g. "0.000000".
        log_.writef("*%s %s, %f assumed", e.name, why, static_cast<double>(this->*e.f));
        break;
      case Kind::Signed:
        if (!e.absentText) {
          log_.writef("*%s %s, %d assumed", e.name, why, this->*e.i);
          break;
        }
        // Signed rows that have an absent text print that text, as the other kinds do.
        [[fallthrough]];
      default:
        log_.writef("*%s %s, %s assumed", e.name, why, e.absentText);
      }
      continue;
    }
    switch (e.kind) {
    case Kind::Unsigned:
      this->*e.u = *word;
      // Language is logged with a name: 0 is RUSSIAN, 1 is ENGLISH, and anything else is UNKNOWN.
      if (e.u == &C::Language) {
        const char *name = *word == 0 ? "RUSSIAN" : *word == 1 ? "ENGLISH" : "UNKNOWN";
        log_.writef("=Language: %u (%s)", *word, name);
      } else {
        log_.writef("=%s: %u", e.name, *word);
      }
      break;
    case Kind::Index:
      this->*e.u = *word;
      log_.writef("=%s: %05u", e.name, *word);
      break;
    case Kind::Signed:
      // The DWORD is reinterpreted as signed: 0xFFFFFE0C becomes -500.
      this->*e.i = static_cast<int32_t>(*word);
      // The drive multiplier's line has always carried this spelling.
      log_.writef("=%s: %d", e.i == &C::DriveMultiplier ? "DriveMiltiplier" : e.name, this->*e.i);
      break;
    case Kind::Float:
      // The stored bits are read as a float: 0x3F800000 becomes 1.0.
      this->*e.f = std::bit_cast<float>(*word);
      log_.writef("=%s: %f", e.name, static_cast<double>(this->*e.f));
      break;
    case Kind::String:
      this->*e.s = *text;
      log_.writef("=%s: \"%s\"", e.name, text->c_str());
      break;
    }
    // Runs after the stored value is logged, so the log shows it and then the reset. Only the
    // Language row's u equals &C::Language.
    if (e.u == &C::Language && Language != 0) {
      Language = 0;
      log_.write("*Sorry, but ENGLISH version not implemented. Language = 0 (RUSSIAN)");
    }
  }
}

bool StationConfig::keptInMemory(const std::string &name) {
  // In training mode this returns true after logging, and the writers skip the registry.
  if (inMemory_) {
    log_.writef("Registry key %s kept in memory (training mode)", name.c_str());
  }
  return inMemory_;
}

void StationConfig::writeDword(std::string_view name, uint32_t value) {
  const std::string n(name);
  if (keptInMemory(n)) {
    return;
  }
  if (key_ && key_->setDword(n, value)) {
    // %#010x prints zero-padded hex with a 0x prefix, followed by the signed value: 0xFFFFFFFF
    // becomes "0xffffffff(-1)".
    log_.writef("Registry key changed: %s = %#010x(%d)", n.c_str(), value, static_cast<int32_t>(value));
  } else {
    log_.writef("*Failed to change registry key %s", n.c_str());
  }
}

void StationConfig::writeFloat(std::string_view name, float value) {
  const std::string n(name);
  if (keptInMemory(n)) {
    return;
  }
  // Stored as the float's DWORD bits, which is the form load reads back.
  if (key_ && key_->setDword(n, std::bit_cast<uint32_t>(value))) {
    log_.writef("Registry key changed: %s = %f", n.c_str(), static_cast<double>(value));
  } else {
    log_.writef("*Failed to change registry key %s", n.c_str());
  }
}

void StationConfig::writeString(std::string_view name, std::string_view value) {
  const std::string n(name);
  if (keptInMemory(n)) {
    return;
  }
  if (key_ && key_->setString(n, value)) {
    log_.writef("Registry key changed: %s = \"%s\"", n.c_str(), std::string(value).c_str());
  } else {
    log_.writef("*Failed to change registry key %s", n.c_str());
  }
}

} // namespace station
