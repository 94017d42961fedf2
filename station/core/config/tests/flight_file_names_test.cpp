// The one place that names a sounding's files.
#include "station/flight_file_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using station::FlightFileNames;

class FileNames : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("TZ", "UTC-3", 1);
    ::tzset();
  }
  void TearDown() override {
    ::unsetenv("TZ");
    ::tzset();
  }
  // 2026-01-15 00:00:07 local time (UTC+3).
  static constexpr std::time_t kMoment = 1768424407;
};

TEST_F(FileNames, AllStampedInLocalTimeFromTheGivenMoment) {
  EXPECT_EQ(FlightFileNames::base(kMoment), "/20260115-0000");
  EXPECT_EQ(FlightFileNames::detectionBase(kMoment), "/20260115-000007");
  EXPECT_EQ(FlightFileNames::rawData("/srv/a/2026/January", kMoment), "/srv/a/2026/January/20260115-0000.cd");
  EXPECT_EQ(FlightFileNames::rawData("", kMoment), "./20260115-0000.cd");
  EXPECT_EQ(FlightFileNames::basePath("", "/20260115-0000"), "./20260115-0000");
  EXPECT_EQ(FlightFileNames::movedAside("/a/20260115-0000", 2), "/a/20260115-0000-2");
}

TEST_F(FileNames, TheProcessorsTelemetryFileFollowsTheSource) {
  struct Case {
    int source;
    const char *channel0;
    const char *channel1;
  };
  for (const Case c : {Case{0, ".tu", ".tu2"}, Case{1, ".tu1", ".tu"}, Case{2, nullptr, nullptr}}) {
    const auto e = FlightFileNames::recordExtensions(c.source);
    EXPECT_STREQ(e.coordinates, ".crd");
    EXPECT_STREQ(e.info, ".info");
    EXPECT_EQ(e.channel0 ? std::string(e.channel0) : "", c.channel0 ? std::string(c.channel0) : "")
        << c.source;
    EXPECT_EQ(e.channel1 ? std::string(e.channel1) : "", c.channel1 ? std::string(c.channel1) : "")
        << c.source;
  }
  EXPECT_EQ(FlightFileNames::handOffExtensions(), (std::vector<std::string>{".crd", ".info", ".tu"}));
}

} // namespace
