#pragma once
// Turns one flight's samples into the wind profile and the probe-data profile
// that every telegram is made from.
#include "engine/flight_data_collector.h"
#include "engine/probe_data_profile.h"
#include "engine/wind_profile.h"

#include <memory>
#include <vector>

namespace zuf {

class ProfilesAnalyser {
public:
  // Takes the collector copy it works on; computes heights and horizontal positions.
  explicit ProfilesAnalyser(std::unique_ptr<FlightDataCollector> collector);
  // Works on its own copy of the collector.
  explicit ProfilesAnalyser(const FlightDataCollector &collector);
  ~ProfilesAnalyser();
  ProfilesAnalyser(const ProfilesAnalyser &) = delete;
  ProfilesAnalyser &operator=(const ProfilesAnalyser &) = delete;

  // Builds the profiles on first request (validating the samples once) and keeps them.
  // The wind profile needs the probe profile for its 100 hPa split and builds it too.
  const WindProfile &calculateWindProfile();
  const ProbeDataProfile &calculateProbeDataProfile();

  // Takes profiles made elsewhere (a stored sounding, hand-made curves); later
  // requests return them instead of computing from the samples.
  void setProfiles(std::unique_ptr<WindProfile> wind, std::unique_ptr<ProbeDataProfile> probe);

  // Null until calculated.
  const WindProfile *windProfile() const { return windProfile_.get(); }
  const ProbeDataProfile *probeProfile() const { return probeProfile_.get(); }

  // The collector copy; its probe series are validated with the profiles.
  const FlightDataCollector &collector() const { return *collector_; }
  // One entry per coordinate sample kept: slant range (m), height above sea
  // level (m), north and east distance (m), time (s).
  const std::vector<float> &ranges() const { return ranges_; }
  const std::vector<float> &heights() const { return heights_; }
  const std::vector<float> &xs() const { return xs_; }
  const std::vector<float> &ys() const { return ys_; }
  const std::vector<float> &times() const { return times_; }
  TrackSeries track() const { return {ranges_, heights_, xs_, ys_, times_}; }

  // The largest deviation of the points strictly between i0 and i1 from their
  // chord, and its index in worst (i1 when none deviates). Raises ZufException
  // for a chord of zero height or indices outside the series.
  static double getMaximumXError(const std::vector<float> &heights, const std::vector<float> &values,
                                 std::size_t i0, std::size_t i1, std::size_t &worst);

private:
  void calculateCartesianCoordinates();
  void validateProfile();
  void syncronizeProbeDataAndCoordinatesEnds();
  void prepare();
  void truncateTrack(std::size_t n);

  std::unique_ptr<FlightDataCollector> collector_;
  std::vector<float> ranges_, heights_, xs_, ys_, times_;
  std::unique_ptr<WindProfile> windProfile_;
  std::unique_ptr<ProbeDataProfile> probeProfile_;
  bool validated_ = false;
};

} // namespace zuf
