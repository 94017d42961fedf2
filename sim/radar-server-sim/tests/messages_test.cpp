// The simulator's options and the frames it makes, without the network.
#include "messages.h"
#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace serversim;

namespace {

ServerSimOptions parsed(std::vector<std::string> args) {
  ServerSimOptions o;
  std::string error;
  EXPECT_TRUE(parseServerSimOptions(args, o, error)) << error;
  return o;
}

TEST(ServerSimOptions, GoodAndBadValues) {
  const ServerSimOptions o =
      parsed({"--port",          "6001",  "--kind",           "2",
              "--rate",          "4",     "--flight",         "midlatitude",
              "--speed",         "10",    "--launch-after",   "5",
              "--listen-after",  "3",     "--exit-after",     "7.5",
              "--no-terminator", "0.1",   "--short-messages", "0.2",
              "--garbage",       "0.3",   "--seed",           "9",
              "--trace",         "t.txt", "--calib",          "0.2,3900,90,30,29.5,95,-4,0.09,0.001"});
  EXPECT_EQ(o.port, 6001);
  EXPECT_EQ(o.kind, 2);
  EXPECT_EQ(o.rate, 4);
  EXPECT_EQ(o.flight, flightmodel::AtmosphereKind::Midlatitude);
  EXPECT_EQ(o.speed, 10);
  EXPECT_EQ(o.launchAfter, 5);
  EXPECT_EQ(o.listenAfter, 3);
  EXPECT_EQ(o.exitAfter, 7.5);
  EXPECT_EQ(o.noTerminator, 0.1);
  EXPECT_EQ(o.shortMessages, 0.2);
  EXPECT_EQ(o.garbage, 0.3);
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.tracePath, "t.txt");
  EXPECT_EQ(o.calibration.b, 3900);
  EXPECT_EQ(o.calibration.m1, 0.001);
  EXPECT_EQ(parsed({}).port, 5050);

  const std::vector<std::vector<std::string>> bad = {
      {"--port", "0"},      {"--port", "70000"},      {"--kind", "3"},   {"--rate", "0"},
      {"--rate", "x"},      {"--flight", "mars"},     {"--speed", "-1"}, {"--exit-after", "-2"},
      {"--garbage", "1.5"}, {"--calib", "1,2,3"},     {"--seed", "-1"},  {"--port"},
      {"--colour", "red"},  {"--listen-after", "nan"}};
  for (const auto &args : bad) {
    ServerSimOptions o;
    std::string error;
    EXPECT_FALSE(parseServerSimOptions(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

// trunc(1e6 / F), as the station takes a period from a frequency.
double periodOf(double hertz) {
  return std::trunc(1e6 / hertz);
}

TEST(ServerSimMessages, FrequenciesConvertBackToTheSonde) {
  for (int kind : {0, 1}) {
    ServerSimOptions o;
    o.kind = kind;
    if (kind == 1) {
      // A humidity calibration whose cubic has a working branch: 73 % near 2000 us.
      o.calibration.k = -20;
      o.calibration.n = 0.05;
      o.calibration.m = 0.0;
      o.calibration.m1 = -1e-9;
    }
    MessageSource source(o);
    const SondeReading r{-42.5, 73.0};
    const auto texts = source.cycle(r);
    ASSERT_EQ(texts.size(), 3u) << kind;
    for (const std::string &text : texts) {
      char channel = 0;
      double ref = 0, f = 0;
      ASSERT_EQ(std::sscanf(text.c_str(), "%c %lf %lf", &channel, &ref, &f), 3) << text;
      const double refPeriod = periodOf(ref);
      EXPECT_EQ(refPeriod, 8000);
      if (channel == 'H') {
        const auto u = flightmodel::humidityFromPeriod(periodOf(f), refPeriod, o.calibration, kind);
        ASSERT_TRUE(u);
        EXPECT_NEAR(*u, 73.0, 0.3) << text;
      } else {
        const auto t = flightmodel::temperatureFromPeriod(periodOf(f), refPeriod, o.calibration);
        ASSERT_TRUE(t);
        EXPECT_NEAR(*t, -42.5, 0.05) << text;
      }
    }
    EXPECT_EQ(texts[0][0], '1');
    EXPECT_EQ(texts[1][0], '2');
    EXPECT_EQ(texts[2][0], 'H');
    EXPECT_TRUE(source.opening().empty());
  }
}

TEST(ServerSimMessages, ValueKindSendsValuesAndItsCoefficientsFirst) {
  ServerSimOptions o;
  o.kind = 2;
  o.calibration.a = 0.0925;
  MessageSource source(o);
  EXPECT_EQ(source.cycle({-12.4, 87.0}), (std::vector<std::string>{"TLM T1 -12.40", "TLM H1 87.0"}));
  const auto opening = source.opening();
  ASSERT_EQ(opening.size(), 8u);
  EXPECT_EQ(opening[0].text, "TLM CV R1 29.7");
  EXPECT_EQ(opening[2].text, "TLM CV SA 0.0925");
  EXPECT_EQ(opening[7].text, "TLM CV AM 0.1");
  // Each frame carries its text and a zero byte after it.
  for (const Frame &f : opening) {
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(f.bytes.data())), f.text);
  }
  // Without a flight the sonde stands at the launch point; with one it climbs into the cold.
  const Frame first = source.next(0);
  EXPECT_EQ(first.text, "TLM T1 15.00");
  EXPECT_EQ(source.next(0).text, "TLM H1 65.0");
  o.flight = flightmodel::AtmosphereKind::Isa;
  o.speed = 10;
  o.launchAfter = 2;
  MessageSource flying(o);
  EXPECT_NEAR(flying.reading(1).temperature, 15.0, 0.01);
  EXPECT_NEAR(flying.reading(2 + 120).temperature, 15.0 - 6.5 * 6.0, 0.1); // 6 km after 1200 s at 5 m/s
}

TEST(ServerSimMessages, FaultsAsAskedAndReproducibleFromTheSeed) {
  ServerSimOptions o;
  o.kind = 2;
  o.garbage = 0.2;
  o.shortMessages = 0.2;
  o.noTerminator = 0.2;
  o.seed = 42;
  MessageSource a(o), b(o);
  std::map<std::string, int> tags;
  for (int i = 0; i < 500; ++i) {
    const Frame f = a.next(i);
    const Frame g = b.next(i);
    EXPECT_EQ(f.bytes, g.bytes);
    ++tags[f.tag];
    if (f.tag == "short") {
      EXPECT_TRUE(f.text == "TLM T1" || f.text == "TLM H1") << f.text;
    } else if (f.tag == "open") {
      EXPECT_EQ(std::count(f.bytes.begin(), f.bytes.end(), 0), 0);
      EXPECT_EQ(f.bytes[127], ' ');
    }
  }
  for (const char *tag : {"frame", "short", "open", "garbage"}) {
    EXPECT_GT(tags[tag], 50) << tag;
  }
}

} // namespace
