#include "log_fixture.h"
#include "telemetry/sonde_catalogue.h"

#include <gtest/gtest.h>

namespace {

std::string repeat(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += s;
  }
  return out;
}

station::CRuzSondes load(LogFixture &f, const std::string &utf8Text) {
  writeBytes(f.dir / "sondes.ini", platform::toTextFileForm(utf8Text));
  return station::CRuzSondes(f.dir / "sondes.ini", f.log);
}

TEST(SondeCatalogue, ReadsSectionsKeysAndLogsInvalidLines) {
  LogFixture f;
  const auto c = load(f, "Name=\"before any section\"\n"
                         "; comment\n\n"
                         "[Sonde1]\n"
                         "Name=\"МРЗ-3А\" trailing\n"
                         "Type=1 ; comment after the number\n"
                         "FMCode=\"09\"\n"
                         "TlmProcessorName=\"srv.exe -p \"5050\"\n"
                         "Name=unquoted\n"
                         " Type=2\n"
                         "[SondeX whatever]\n"
                         "Type=abc\n"
                         "FMCode=\"ABCDE\n"
                         "[Sonde]\n");
  ASSERT_EQ(c.count(), 3);
  station::SondeTypeEntry e;
  ASSERT_TRUE(c.entry(0, e));
  EXPECT_EQ(e, (station::SondeTypeEntry{"МРЗ-3А", 1, "09", "srv.exe -p "}));
  ASSERT_TRUE(c.entry(1, e));
  EXPECT_EQ(e, (station::SondeTypeEntry{"", 0, "ABC", ""}));
  ASSERT_TRUE(c.entry(2, e));
  EXPECT_EQ(e, station::SondeTypeEntry{});
  EXPECT_EQ(e.FMCode, "//");
  EXPECT_EQ(f.messages(), (std::vector<std::string>{
                              "Configuration file scanning: \"" + (f.dir / "sondes.ini").string() + "\"",
                              "*Invalid string: \"Name=unquoted\"", "*Invalid string: \" Type=2\""}));
}

TEST(SondeCatalogue, EmptyMissingAndFailedLookups) {
  LogFixture f;
  const auto onlyComments = load(f, "; a\n\n;b\n");
  EXPECT_EQ(onlyComments.count(), 0);
  EXPECT_EQ(f.messages().size(), 1u);

  const station::CRuzSondes missing(f.dir / "none.ini", f.log);
  EXPECT_EQ(missing.count(), 0);
  EXPECT_EQ(f.messages().back(), "*Failed to parse file: \"" + (f.dir / "none.ini").string() + "\"");

  station::SondeTypeEntry keep{"kept", 2, "xx", "cmd"};
  EXPECT_FALSE(missing.entry(0, keep));
  EXPECT_FALSE(missing.entry(-1, keep));
  EXPECT_EQ(keep.Name, "kept");
  EXPECT_EQ(missing.entryOrFresh(5), station::SondeTypeEntry{});
}

TEST(SondeCatalogue, OverlongValuesAreCutToTheirFields) {
  LogFixture f;
  const auto c = load(f, "[Sonde]\nName=\"" + std::string(40, 'n') + "\"\nTlmProcessorName=\"" +
                             std::string(300, 'c') + "\"\nName=\"" + repeat("Ж", 40) + "\"\n");
  const auto e = c.entryOrFresh(0);
  EXPECT_EQ(e.Name, repeat("Ж", 31));
  EXPECT_EQ(e.TlmProcessorName.size(), 255u);
}

} // namespace
