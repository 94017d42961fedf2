// How the significant-points step merges edits, archived and generated
// selections, on small hand-made selections around 100 hPa at 1000 m.
#include "engine/significant_points_merge.h"

#include <gtest/gtest.h>

using namespace zuf;

namespace {

constexpr double kH100 = 1000;
constexpr int kWhole = kPartsAB | kPartsCD;

// A selection whose values tell where each point came from: value = height / scale.
PointSeries points(std::initializer_list<float> heights, float scale) {
  PointSeries s;
  for (float h : heights) {
    s.heights.push_back(h);
    s.values.push_back(h / scale);
  }
  return s;
}

SignificantPoints setOf(const PointSeries &p) {
  SignificantPoints s({0, 5000}, {0, 0}, {50000}, {1}, {});
  s.setSelection(p.heights, p.values);
  return s;
}

void expectSelection(const SignificantPoints &s, const PointSeries &expected, const std::string &what) {
  EXPECT_EQ(s.selectedHeights(), expected.heights) << what;
  EXPECT_EQ(s.selectedValues(), expected.values) << what;
}

// Operator's points carry scale 100, generated ones scale 10.
const PointSeries kOperator = points({0, 500, 900, 1500, 2000}, 100);
const PointSeries kGenerated = points({0, 400, 1000, 1200, 2500}, 10);

TEST(SignificantPointsMerge, GeneratingAnewKeepsTheOtherHalfOfTheSounding) {
  struct Case {
    int kind;
    std::optional<double> h100;
    PointSeries expected;
  };
  PointSeries cd = points({0, 500, 900}, 100);
  for (const PointSeries &p : {points({1000, 1200, 2500}, 10)}) {
    cd.heights.insert(cd.heights.end(), p.heights.begin(), p.heights.end());
    cd.values.insert(cd.values.end(), p.values.begin(), p.values.end());
  }
  PointSeries ab = points({0, 400, 1000}, 10);
  const PointSeries above = points({1500, 2000}, 100);
  ab.heights.insert(ab.heights.end(), above.heights.begin(), above.heights.end());
  ab.values.insert(ab.values.end(), above.values.begin(), above.values.end());
  const Case cases[] = {
      {kPartsCD, kH100, cd},                // below 100 hPa the operator's points stay
      {kPartsAB, kH100, ab},                // above 100 hPa the operator's points stay
      {kWhole, kH100, kGenerated},          // a whole sounding is generated whole
      {kPartsAB, std::nullopt, kGenerated}, // no 100 hPa: nothing to keep apart
  };
  for (const Case &c : cases) {
    SignificantPoints set = setOf(kOperator);
    regenerate(set, setOf(kGenerated), c.kind, c.h100);
    expectSelection(set, c.expected, "kind " + std::to_string(c.kind));
  }
}

TEST(SignificantPointsMerge, EditsReplaceOnlyTheHalfTheRunShows) {
  struct Case {
    const char *what;
    int kind;
    std::optional<double> boundary;
    PointSeries edited;
    std::vector<float> expectedHeights;
  };
  const Case cases[] = {
      {"A,B edits below, the set's points above stay",
       kPartsAB,
       kH100,
       points({0, 300, 800}, 7),
       {0, 300, 800, 1500, 2000}},
      {"C,D edits above, the set's points below stay",
       kPartsCD,
       kH100,
       points({1100, 1600, 2500}, 7),
       {0, 500, 900, 1100, 1600, 2500}},
      {"C,D edits from a point below the boundary on",
       kPartsCD,
       kH100,
       points({800, 1100, 1600}, 7),
       {0, 500, 800, 1100, 1600}},
      {"a whole run takes the edits as they are", kWhole, std::nullopt, points({0, 700}, 7), {0, 700}},
      {"a half without a boundary leaves the set",
       kPartsCD,
       std::nullopt,
       points({1100}, 7),
       {0, 500, 900, 1500, 2000}},
  };
  for (const Case &c : cases) {
    SignificantPoints set = setOf(kOperator);
    takeEdits(set, c.edited, c.kind, c.boundary);
    EXPECT_EQ(set.selectedHeights(), c.expectedHeights) << c.what;
    ASSERT_EQ(set.selectedValues().size(), c.expectedHeights.size()) << c.what;
    for (std::size_t i = 0; i < c.expectedHeights.size(); ++i) {
      const bool edited = std::find(c.edited.heights.begin(), c.edited.heights.end(), c.expectedHeights[i]) !=
                          c.edited.heights.end();
      EXPECT_FLOAT_EQ(set.selectedValues()[i], c.expectedHeights[i] / (edited ? 7.f : 100.f))
          << c.what << " at " << c.expectedHeights[i];
    }
  }
}

TEST(SignificantPointsMerge, TheBoundaryAndTheShownPart) {
  const std::vector<float> temperatureHeights = {0, 400, 800};
  EXPECT_EQ(editBoundary(kPartsAB, kH100, temperatureHeights), kH100);
  EXPECT_EQ(editBoundary(kPartsAB, std::nullopt, temperatureHeights), 800.0);
  EXPECT_EQ(editBoundary(kPartsAB, std::nullopt, {}), std::nullopt);
  EXPECT_EQ(editBoundary(kPartsCD, std::nullopt, temperatureHeights), std::nullopt);
  EXPECT_EQ(editBoundary(kWhole, kH100, temperatureHeights), std::nullopt);

  EXPECT_EQ(shownPart(kPartsAB, kH100), ShownPart::UpTo100);
  EXPECT_EQ(shownPart(kPartsCD, kH100), ShownPart::Above100);
  EXPECT_EQ(shownPart(kPartsCD, std::nullopt), ShownPart::Nothing);
  EXPECT_EQ(shownPart(kPartsAB, std::nullopt), ShownPart::All);
  EXPECT_EQ(shownPart(kWhole, kH100), ShownPart::All);
}

TEST(SignificantPointsMerge, StoredSelectionsServeAndAreOverwrittenByTheRules) {
  // A stored selection ending at 100 hPa does not reach above it.
  EXPECT_FALSE(storedReachesAbove100(1000.05f, kH100));
  EXPECT_TRUE(storedReachesAbove100(1000.5f, kH100));
  EXPECT_FALSE(storedReachesAbove100(5000, std::nullopt));

  EXPECT_TRUE(storedPointsServe(kPartsAB, 500, kH100));
  EXPECT_FALSE(storedPointsServe(kPartsCD, 500, kH100));
  EXPECT_TRUE(storedPointsServe(kPartsCD, 2000, kH100));

  EXPECT_FALSE(asksBeforeOverwriting(kPartsAB, false, 0, kH100));
  EXPECT_TRUE(asksBeforeOverwriting(kPartsAB, true, 500, kH100));
  EXPECT_FALSE(asksBeforeOverwriting(kPartsCD, true, 500, kH100)) << "completing an A,B selection";
  EXPECT_TRUE(asksBeforeOverwriting(kPartsCD, true, 2000, kH100));

  const SignificantPoints set = setOf(kOperator);
  EXPECT_EQ(archivedPart(set, kPartsAB, kH100, false).heights, (std::vector<float>{0, 500, 900}));
  EXPECT_EQ(archivedPart(set, kPartsAB, kH100, true).heights, kOperator.heights);
  EXPECT_EQ(archivedPart(set, kPartsCD, kH100, false).heights, kOperator.heights);
}

TEST(SignificantPointsMerge, StoredPointsAreSnappedOntoTheProfileOrRefused) {
  const std::vector<float> heights = {0, 250.5f, 12000};
  const std::vector<float> values = {15, 13.2f, -56};
  PointSeries near{{250.501f, 12000.05f}, {99, 99}};
  ASSERT_TRUE(fitToProfile(near, heights, values));
  EXPECT_EQ(near.heights, (std::vector<float>{250.5f, 12000}));
  EXPECT_EQ(near.values, (std::vector<float>{13.2f, -56}));

  PointSeries off{{0, 260}, {15, 1}};
  EXPECT_FALSE(fitToProfile(off, heights, values));
  PointSeries empty;
  EXPECT_FALSE(fitToProfile(empty, heights, values));
  PointSeries ragged{{0, 250.5f}, {15}};
  EXPECT_FALSE(fitToProfile(ragged, heights, values));
}

TEST(SignificantPointsMerge, TheEndsAndThePointsAround100hPaAreProtected) {
  const std::vector<float> h = {0, 500, 900, 1500, 2000};
  const bool withH100[] = {true, false, true, true, true};
  const bool without[] = {true, false, false, false, true};
  for (std::size_t i = 0; i < h.size(); ++i) {
    EXPECT_EQ(isProtectedPoint(h, i, kH100), withH100[i]) << i;
    EXPECT_EQ(isProtectedPoint(h, i, std::nullopt), without[i]) << i;
  }
  EXPECT_TRUE(isProtectedPoint(h, 9, kH100)) << "no such point";
}

} // namespace
