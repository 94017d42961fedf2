// The significant-points step on a hand-made sounding up to 45 hPa: what it
// loads, generates, lets the operator click and stores.
#include "engine/flight_data_collector.h"
#include "engine/probe_data_profile.h"
#include "engine/profiles_analyser.h"
#include "engine/wind_profile.h"
#include "qt_app.h"
#include "testing/tempdir.h"
#include "ui/significant_point_lists.h"
#include "ui/significant_points_editor_form.h"
#include "ui/xy_graph_control_editable.h"
#include "ui/xy_graph_control_with_zoom.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace zuf;
using platform::PromptAnswer;
using Form = TSignificantPointsEditorForm;

namespace {

// 27 levels; pressures pair with heights by index, from 1010 hPa at 100 m to 45 hPa at 21000 m.
const std::vector<float> kHeights = {100,   200,   900,   1500,  2300,  3000,  4000,  5000,  5500,
                                     6500,  7000,  8000,  9000,  10000, 10500, 11000, 11800, 12800,
                                     13500, 14500, 15500, 16500, 17500, 18500, 19500, 20500, 21000};
const std::vector<float> kPressures = {1010, 1000, 925, 850, 770, 700, 620, 550, 500, 440, 400, 350, 300, 260,
                                       250,  225,  200, 170, 150, 125, 105, 90,  80,  70,  60,  50,  45};

// Builds the data as a creator for the given kind; the four header line lists are empty.
std::unique_ptr<KN4TelegrammCreator> makeCreator(int kind) {
  FlightDataCollector c;
  auto &i = c.info();
  i.startYear = 2026;
  i.startMonth = 5;
  i.startDay = 5;
  i.startHour = 5;
  i.startMinute = 47;
  i.stationIndex = 27612;
  std::vector<float> t, u, d, s;
  for (std::size_t k = 0; k < kHeights.size(); ++k) {
    const float h = kHeights[k];
    // A 6 °C inversion at 1500 m and a turn of the wind across north.
    t.push_back(static_cast<float>(20 - 0.0065 * (h - 100) + (k == 3 ? 6 : 0)));
    // Humidity alternates, 90 at every third level and 40 otherwise, so many points are
    // significant.
    u.push_back(static_cast<float>(k % 3 == 0 ? 90 : 40));
    // 340° up to index 9 (6500 m) and 20° from 7000 m on, so the direction crosses north once.
    d.push_back(static_cast<float>(k < 10 ? 340 : 20));
    // Speed is 10 + k, except 45 at index 12 (9000 m).
    s.push_back(static_cast<float>(k == 12 ? 45 : 10 + k));
  }
  auto analyser = std::make_unique<ProfilesAnalyser>(c);
  analyser->setProfiles(std::make_unique<WindProfile>(kHeights, d, s),
                        std::make_unique<ProbeDataProfile>(kHeights, t, u, kPressures, kPressures.front()));
  return std::make_unique<KN4TelegrammCreator>(std::move(analyser), static_cast<std::uint8_t>(kind),
                                               std::vector<std::string>{}, std::vector<std::string>{},
                                               std::vector<std::string>{}, std::vector<std::string>{});
}

struct EditorFixture : ::testing::Test {
  // Each call makes a new creator and a form that takes it by reference; without an archiver the
  // form has nothing to load from or store to.
  std::unique_ptr<Form> make(int kind, bool withArchiver = true) {
    creator = makeCreator(kind);
    auto f = std::make_unique<Form>(prompt, *creator,
                                    withArchiver ? std::make_unique<SPointsArchiver>(base()) : nullptr);
    host.resize(700, 500);
    return f;
  }
  std::string base() const { return (dir / "flight").string(); }
  // The file the archiver writes for the base path.
  std::string spoints() const { return base() + ".SPoints"; }
  QApplication &app = zuftest::app();
  TempDir dir;
  platform::ScriptedPrompt prompt;
  std::unique_ptr<KN4TelegrammCreator> creator;
  QWidget host;
};

// Heights of the points in order, with the breaks left out.
std::vector<float> heightsOf(const TExList &list) {
  std::vector<float> out;
  for (const TExPoint &p : withoutNulls(list)) {
    out.push_back(static_cast<float>(p.y));
  }
  return out;
}

TEST_F(EditorFixture, AllPartsGenerateEditAndStoreOnLeavingForward) {
  // Kind 3 is used here as the run with all parts.
  auto f = make(3);
  ASSERT_TRUE(f->enterStep(&host, true));
  host.show();
  EXPECT_TRUE(f->regenerated());
  EXPECT_FALSE(f->generateButton()->isEnabled());
  EXPECT_FALSE(f->loadButton()->isEnabled());
  EXPECT_EQ(f->tabs()->count(), 4);
  EXPECT_EQ(f->overview()->objectName(), "GraphControlWithZoom");
  EXPECT_EQ(f->zoomed()->objectName(), "ZoomedGraphControl");
  ASSERT_TRUE(f->h100());

  // The wind direction curve breaks where it crosses north.
  const TExList &dir = f->curveList(Form::WindDirection);
  EXPECT_NE(std::find(dir.begin(), dir.end(), std::nullopt), dir.end());

  // Temperature: every removal that breaks the tolerance turns the line red,
  // and putting the point back turns it black again.
  f->setCurrentTab(Form::Temperature);
  EXPECT_TRUE(f->withinTolerance());
  const TExList before = f->pointList(Form::Temperature);
  bool sawRed = false;
  // Tries each point until a removal makes the tolerance fail; a click that changes nothing means
  // the point is protected.
  for (int i = 0; i < static_cast<int>(before.size()) && !sawRed; ++i) {
    f->pointClicked(true, i);
    if (f->pointList(Form::Temperature) == before) {
      continue; // protected
    }
    EXPECT_TRUE(f->modified());
    EXPECT_TRUE(f->generateButton()->isEnabled());
    sawRed = !f->withinTolerance();
    // Back: click the curve point at the removed height.
    const TExPoint removed = *before[static_cast<std::size_t>(i)];
    const TExList &curve = f->curveList(Form::Temperature);
    // The removed point is found on the curve by value, because adding takes a curve index, not a
    // list index.
    const auto at = std::find(curve.begin(), curve.end(), std::optional<TExPoint>(removed));
    ASSERT_NE(at, curve.end());
    if (sawRed) {
      QPixmap shot = f->controlsPanel()->grab();
      shot.save(zuftest::artifactPath("spoints_editor_red.png"));
    }
    // Adding back restores the same heights and brings the line back within tolerance.
    f->pointClicked(false, static_cast<int>(at - curve.begin()));
    EXPECT_EQ(heightsOf(f->pointList(Form::Temperature)), heightsOf(before));
    EXPECT_TRUE(f->withinTolerance());
  }
  EXPECT_TRUE(sawRed);

  // The first and the last point are never removed.
  const auto count = withoutNulls(before).size();
  f->pointClicked(true, 0);
  f->pointClicked(true, static_cast<int>(before.size()) - 1);
  EXPECT_EQ(withoutNulls(f->pointList(Form::Temperature)).size(), count);

  // Remove one point for good and leave forward: the set and the file follow.
  int removable = -1;
  // Removes points from index 1 on until one actually goes; the first and last indices are skipped
  // because they are protected.
  for (int i = 1; i + 1 < static_cast<int>(before.size()) && removable < 0; ++i) {
    f->pointClicked(true, i);
    if (withoutNulls(f->pointList(Form::Temperature)).size() < count) {
      removable = i;
    }
  }
  ASSERT_GE(removable, 0);
  const auto edited = heightsOf(f->pointList(Form::Temperature));
  ASSERT_TRUE(f->leaveStep(true));
  EXPECT_TRUE(prompt.asked.empty());
  // Leaving forward hands the edited set to the creator; in the stored blocks, index 2 is
  // temperature, as compared here.
  EXPECT_EQ(creator->temperaturePoints().selectedHeights(), edited);
  PointSeries blocks[4];
  ASSERT_TRUE(SPointsArchiver(base()).load(blocks[0], blocks[1], blocks[2], blocks[3]));
  EXPECT_EQ(blocks[2].heights, edited);
  EXPECT_FALSE(f->modified());
}

TEST_F(EditorFixture, ARealClickInTheEditingControlAddsAPoint) {
  auto f = make(3);
  f->enterStep(&host, true);
  host.show();
  f->setCurrentTab(Form::WindSpeed);
  // A curve point that is not significant, inside the zoom window.
  const TExList &curve = f->curveList(Form::WindSpeed);
  const auto points = withoutNulls(f->pointList(Form::WindSpeed));
  int target = -1;
  for (int i = 0; i < static_cast<int>(curve.size()) && target < 0; ++i) {
    if (curve[i] && std::find(points.begin(), points.end(), *curve[i]) == points.end()) {
      target = i;
    }
  }
  ASSERT_GE(target, 0);
  const TExPoint p = *curve[static_cast<std::size_t>(target)];
  // A window 20 wide in value and 2000 tall in height around the point; top is p.y + 1000, so
  // height grows upwards.
  f->overview()->setZoomWindow(TExRect::fromEdges(p.x - 10, p.y + 1000, p.x + 10, p.y - 1000));
  const QPoint at = f->zoomed()->toClient(p);
  // The mouse is moved first, then clicked at the same client point.
  QTest::mouseMove(f->zoomed(), at);
  QTest::mouseClick(f->zoomed(), Qt::LeftButton, {}, at);
  EXPECT_EQ(withoutNulls(f->pointList(Form::WindSpeed)).size(), points.size() + 1);
  EXPECT_TRUE(f->modified());
}

TEST_F(EditorFixture, StoredPointsThatNoLongerFitAreSelectedAnewPerProfile) {
  {
    auto f = make(3);
    f->enterStep(&host, true);
    ASSERT_TRUE(f->leaveStep(true));
  }
  // Spoil the wind speed block: a height the profile does not have.
  PointSeries blocks[4];
  SPointsArchiver archiver(base());
  ASSERT_TRUE(archiver.load(blocks[0], blocks[1], blocks[2], blocks[3]));
  // Block 1 is wind speed; a height 7 m off matches no level of the profile, so that whole block
  // is generated again with one error box.
  blocks[1].heights[1] += 7;
  // Block 2 is temperature; a changed value is taken from the profile again without any box.
  blocks[2].values[1] += 3; // a changed value is taken from the profile again
  archiver.save(blocks[0], blocks[1], blocks[2], blocks[3]);

  auto f = make(3);
  f->enterStep(&host, true);
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].caption, "Ошибка...");
  EXPECT_EQ(prompt.asked[0].text,
            "Ошибочные значения особых точек по скорости ветра !!! Они будут сгенерированы заново.");
  EXPECT_TRUE(f->modified());
  EXPECT_TRUE(f->generateButton()->isEnabled());
  // The stored points still exist, so loading them back stays possible.
  EXPECT_TRUE(f->loadButton()->isEnabled()); // the stored points can be taken back
  EXPECT_NE(creator->temperaturePoints().selectedValues()[1], blocks[2].values[1]);

  // Stored points and a change: overwriting is asked, "Нет" stays.
  prompt.asked.clear();
  prompt.answers = {PromptAnswer::No};
  // Stored points plus a change make the forward leave ask before overwriting; "No" keeps the step
  // and writes nothing.
  EXPECT_FALSE(f->leaveStep(true));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text,
            "Изменения, внесенные в особые точки будут записаны в архив поверх предыдущей "
            "версии. Продолжать ?");
  prompt.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(f->leaveStep(true));
  ASSERT_TRUE(archiver.load(blocks[0], blocks[1], blocks[2], blocks[3]));
  EXPECT_EQ(blocks[1].heights, creator->windSpeedPoints().selectedHeights());
}

TEST_F(EditorFixture, PartsCAndDAfterPartsAAndBKeepTheLowerPointsAndGenerateTheUpper) {
  float h100 = 0;
  {
    // Kind 1 shows only points up to h100, and the form stores them on leaving without asking.
    auto f = make(1);
    f->enterStep(&host, true);
    h100 = static_cast<float>(*f->h100());
    for (int i = 0; i < 4; ++i) { // only points up to 100 hPa are shown
      for (const float h : heightsOf(f->pointList(i))) {
        EXPECT_LE(h, h100);
      }
    }
    ASSERT_TRUE(f->leaveStep(true));
  }
  float top = 0;
  ASSERT_TRUE(SPointsArchiver(base()).exists(top));
  // exists() returns the top stored height, which lies at or below h100.
  EXPECT_LE(top, h100); // saved without a question: cut at 100 hPa

  // Kind 2 finds stored points ending below 100 hPa, so it asks nothing, keeps them as the lower
  // part and generates the part above.
  auto f = make(2);
  f->enterStep(&host, true);
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_FALSE(f->loadButton()->isEnabled());
  EXPECT_TRUE(f->regenerated());
  const auto &set = creator->temperaturePoints().selectedHeights();
  ASSERT_FALSE(set.empty());
  EXPECT_GT(set.back(), h100);    // the new upper part
  // The lowest stored level is 100 m or 200 m, so the set starts at or below 200.
  EXPECT_LE(set.front(), 200.0f); // the stored lower part
  for (const float h : heightsOf(f->pointList(Form::Temperature))) {
    EXPECT_GT(h, h100);
  }
  EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
  ASSERT_TRUE(f->leaveStep(true));
  EXPECT_TRUE(prompt.asked.empty()); // stored points ended below 100 hPa
  ASSERT_TRUE(SPointsArchiver(base()).exists(top));
  EXPECT_GT(top, h100);
  QPixmap shot = f->controlsPanel()->grab();
  shot.save(zuftest::artifactPath("spoints_editor.png"));
}

TEST_F(EditorFixture, ClearedCheckBoxKeepsTheEditsButStoresNothing) {
  auto f = make(3);
  f->enterStep(&host, true);
  f->archiveCheck()->setChecked(false);
  f->setCurrentTab(Form::Humidity);
  const auto before = withoutNulls(f->pointList(Form::Humidity)).size();
  // Tries indices 1 to 29 until one removal takes effect, since protected points are left
  // unchanged.
  for (int i = 1; withoutNulls(f->pointList(Form::Humidity)).size() == before && i < 30; ++i) {
    f->pointClicked(true, i);
  }
  const auto edited = heightsOf(f->pointList(Form::Humidity));
  EXPECT_LT(edited.size(), before);
  ASSERT_TRUE(f->leaveStep(true));
  // With the check box cleared no file is written, but the creator still gets the edited set.
  EXPECT_FALSE(std::filesystem::exists(spoints()));
  EXPECT_EQ(creator->humidityPoints().selectedHeights(), edited);

  auto none = make(3, false);
  // Without an archiver the check box is disabled, and leaving forward succeeds without storing
  // anything.
  EXPECT_FALSE(none->archiveCheck()->isEnabled());
  none->enterStep(&host, true);
  EXPECT_TRUE(none->leaveStep(true));
}

} // namespace
