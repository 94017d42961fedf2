/*
 * Tests the list helpers behind the significant-points editor. A list holds optional points with x
 * as the value and y as the height, and each nullopt marks a break where no line is drawn. The
 * tests cover how curves are built from values and heights, how significant points get breaks
 * wherever their curve breaks between them, cutting at a height, adding and removing points by
 * curve index, and wrapping telegram lines to 59 characters.
 */
#include "telegrams/wrap.h"
#include "ui/significant_point_lists.h"

#include <gtest/gtest.h>

using namespace zuf;

namespace {

// The marker for a missing value in either input vector.
constexpr float M = kMissingValue;

TExList points(std::initializer_list<std::optional<TExPoint>> l) {
  return TExList(l);
}
// Short names for a break in the expected lists.
const std::nullopt_t N = std::nullopt;

TEST(CurveList, MissingValuesBreakAndDirectionBreaksAcrossNorth) {
  const std::vector<float> heights = {100, 200, 300, M, 500, 600, 700};
  const std::vector<float> values = {350, 359, 10, 20, M, 190.5f, 10};
  // A missing value or a missing height gives a nullopt in place of that entry, so indices 3 and 4
  // are both breaks.
  EXPECT_EQ(makeCurveList(values, heights, false),
            points({TExPoint{350, 100}, TExPoint{359, 200}, TExPoint{10, 300}, N, N, TExPoint{190.5, 600},
                    TExPoint{10, 700}}));
  // 359 to 10 differs by 349: a break; 190.5 to 10 by 180.5, whose integer part is 180: none.
  EXPECT_EQ(makeCurveList(values, heights, true),
            points({TExPoint{350, 100}, TExPoint{359, 200}, N, TExPoint{10, 300}, N, N, TExPoint{190.5, 600},
                    TExPoint{10, 700}}));
  EXPECT_TRUE(makeCurveList({}, {}, true).empty());
  // With three values and two heights only two entries are made, one per pair.
  EXPECT_EQ(makeCurveList({1, 2, 3}, {10, 20}, false).size(), 2u);
}

// Curve indices: 0 (10,0), 1 (8,100), 2 (6,200), 3 break, 4 (3,300), 5 (1,400), 6 (0,500), 7
// (-2,600); the break lies between heights 200 and 300.
const TExList curve = points({TExPoint{10, 0}, TExPoint{8, 100}, TExPoint{6, 200}, N, TExPoint{3, 300},
                              TExPoint{1, 400}, TExPoint{0, 500}, TExPoint{-2, 600}});

TEST(PointList, NullWhereTheCurveBreaksBetweenTwoPoints) {
  EXPECT_EQ(makePointList({{10, 0}, {6, 200}, {1, 400}, {-2, 600}}, curve),
            points({TExPoint{10, 0}, TExPoint{6, 200}, N, TExPoint{1, 400}, TExPoint{-2, 600}}));
  // The curve's break lies between the two points, so a nullopt goes between them.
  EXPECT_EQ(makePointList({{10, 0}, {-2, 600}}, curve), points({TExPoint{10, 0}, N, TExPoint{-2, 600}}));
  // A point that is not on the curve gets no break.
  EXPECT_EQ(makePointList({{10, 0}, {5, 250}, {8, 100}}, curve),
            points({TExPoint{10, 0}, TExPoint{5, 250}, TExPoint{8, 100}}));
}

TEST(PointList, CutAtHeightKeepsBreaksAndDropsEndNulls) {
  const TExList list = points({TExPoint{10, 0}, TExPoint{6, 200}, N, TExPoint{1, 400}, TExPoint{-2, 600}});
  // True keeps the points at or below the height; false keeps those above it and drops the break
  // that would otherwise lead the list.
  EXPECT_EQ(cutAtHeight(list, 200, true), points({TExPoint{10, 0}, TExPoint{6, 200}}));
  EXPECT_EQ(cutAtHeight(list, 400, true), points({TExPoint{10, 0}, TExPoint{6, 200}, N, TExPoint{1, 400}}));
  EXPECT_EQ(cutAtHeight(list, 200, false), points({TExPoint{1, 400}, TExPoint{-2, 600}}));
  // Nothing lies above 1000, so the result is empty.
  EXPECT_TRUE(cutAtHeight(list, 1000, false).empty());
}

TEST(PointClicks, AddingPlacesThePointAfterTheNearestEarlierPointWithBreaks) {
  TExList list = makePointList({{10, 0}, {-2, 600}}, curve);
  // The point after the break: after the first point, and the break now lies before it.
  ASSERT_TRUE(addSignificantPoint(list, curve, 5));
  EXPECT_EQ(list, points({TExPoint{10, 0}, N, TExPoint{1, 400}, TExPoint{-2, 600}}));
  // Index 1 is (8,100); it goes right after (10,0) and before the break.
  ASSERT_TRUE(addSignificantPoint(list, curve, 1));
  EXPECT_EQ(list, points({TExPoint{10, 0}, TExPoint{8, 100}, N, TExPoint{1, 400}, TExPoint{-2, 600}}));
  EXPECT_FALSE(addSignificantPoint(list, curve, 1)); // already significant
  EXPECT_FALSE(addSignificantPoint(list, curve, 3)); // the null
  EXPECT_FALSE(addSignificantPoint(list, curve, 99));

  // Nothing significant before it: at the front.
  TExList tail = makePointList({{1, 400}, {-2, 600}}, curve);
  ASSERT_TRUE(addSignificantPoint(tail, curve, 0));
  // Index 0 is (10,0), which has no significant point below it, so it goes to the front, followed
  // by the break.
  EXPECT_EQ(tail, points({TExPoint{10, 0}, N, TExPoint{1, 400}, TExPoint{-2, 600}}));
}

TEST(PointClicks, RemovingSparesTheEndsAndThePointsAround100hPa) {
  const TExList full = makePointList({{10, 0}, {8, 100}, {6, 200}, {3, 300}, {0, 500}, {-2, 600}}, curve);
  // Indices in `full`: 0 (10,0), 1 (8,100), 2 (6,200), 3 break, 4 (3,300), 5 (0,500), 6 (-2,600).
  ASSERT_EQ(full, points({TExPoint{10, 0}, TExPoint{8, 100}, TExPoint{6, 200}, N, TExPoint{3, 300},
                          TExPoint{0, 500}, TExPoint{-2, 600}}));
  struct Case {
    int index;
    std::optional<double> h100;
    bool removed;
  };
  const Case cases[] = {
      {0, std::nullopt, false}, // the first point
      {6, std::nullopt, false}, // the last
      {3, std::nullopt, false}, // a null
      {1, std::nullopt, true},  {4, std::nullopt, true},
      {2, 250.0, false}, // last at or below h100, followed by one above
      {4, 250.0, false}, // first above h100, after one at or below
      {1, 250.0, true},         {5, 250.0, true},
  };
  for (const Case &c : cases) {
    TExList list = full;
    EXPECT_EQ(removeSignificantPoint(list, curve, c.index, c.h100), c.removed) << c.index;
    EXPECT_EQ(list.size(), c.removed ? full.size() - 1 : full.size()) << c.index;
  }
  // Removing the only point after a break takes the break along when none is left.
  TExList list = makePointList({{10, 0}, {6, 200}, {-2, 600}}, curve);
  ASSERT_EQ(list, points({TExPoint{10, 0}, TExPoint{6, 200}, N, TExPoint{-2, 600}}));
  // Removing (6,200) leaves (10,0) and (-2,600), and the curve still breaks between them, so the
  // nullopt stays.
  ASSERT_TRUE(removeSignificantPoint(list, curve, 1, std::nullopt));
  EXPECT_EQ(list, points({TExPoint{10, 0}, N, TExPoint{-2, 600}}));
}

TEST(TelegramText, LongLinesAreCutAt59CharactersAndTrimmed) {
  const std::string sixty(60, 'A');
  // 59 letters of two bytes each in UTF-8: the limit counts characters, not bytes.
  const std::string cyr59 = [] {
    std::string s;
    for (int i = 0; i < 59; ++i) {
      s += "Щ";
    }
    return s;
  }();
  struct Case {
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {{"short", std::string(59, 'B')}, {"short", std::string(59, 'B')}},
      {{sixty, "next"}, {std::string(59, 'A'), "A", "next"}},
      {{std::string(58, 'C') + "  DD"}, {std::string(58, 'C'), "DD"}},
      {{std::string(130, 'E')}, {std::string(59, 'E'), std::string(59, 'E'), std::string(12, 'E')}},
      {{cyr59 + " Ж"}, {cyr59, "Ж"}},
      {{std::string(70, ' ')}, {"", ""}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(wrapLines(c.in), c.out);
  }
}

} // namespace
