// What an operator reads off the charts: axes over the values only (never a
// missing marker), plain numbers, paired curves in colours that tell apart,
// trajectory times that do not overlap.
#include "arcview/mainfrm.h"

#include "fixture_flight.h"
#include "qt_app.h"
#include "testing/tempdir.h"

#include <QLineSeries>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

namespace fs = std::filesystem;
using arcview::ChartPage;
using arcview::TfmMainFrm;

class ChartLegibilityTest : public ::testing::Test {
protected:
  ChartLegibilityTest() {
    qtApp();
    fs::create_directories(dir / "flights");
    const fs::path cfg = dir / "flightarchive.CFG";
    window = std::make_unique<TfmMainFrm>(arcdata::SettingsLocation{cfg, cfg}, &prompt);
    window->resize(1000, 700);
    window->show();
    QCoreApplication::processEvents();
  }
  QString flight(const std::string &name) const {
    return QString::fromStdString((dir / "flights" / name).string());
  }
  QValueAxis *axis(ChartPage page, const QString &title) const {
    for (QAbstractAxis *a : window->charts().view(page)->chart()->axes()) {
      if (a->titleText() == title) {
        return qobject_cast<QValueAxis *>(a);
      }
    }
    return nullptr;
  }
  QColor seriesColor(ChartPage page, const QString &name) const {
    for (QAbstractSeries *s : window->charts().view(page)->chart()->series()) {
      if (s->name() == name) {
        return static_cast<QXYSeries *>(s)->pen().color();
      }
    }
    return {};
  }

  TempDir dir;
  platform::ScriptedPrompt prompt;
  std::unique_ptr<TfmMainFrm> window;
};

// The processor archives a significant point of humidity it has no value for
// as -9999, and the station writes 999.9 or -9999 for telemetry it holds as
// not valid: none of them may stretch the humidity axis beyond 0-100 %.
TEST_F(ChartLegibilityTest, MissingValuesStayOffTheAxes) {
  arcdata::fixture::writeFlight(dir / "flights", "F", {3600, 10, true});
  writeBytes(dir / "flights" / "F.SPoints", "1\r\n1000 270\r\n1\r\n1000 10\r\n2\r\n1000 5\r\n9000 -9999\r\n"
                                            "3\r\n1000 80\r\n9000 -9999\r\n12000 -9999\r\n");
  std::string tu;
  for (int t = 0; t < 3600; t += 10) {
    tu += std::to_string(t) + (t % 50 == 0 ? "\t-9999\t999.9\r\n" : "\t10.00\t60.00\r\n");
  }
  writeBytes(dir / "flights" / "F.tu", tu);
  ASSERT_TRUE(window->openPath(flight("F.TAE3")));
  EXPECT_TRUE(prompt.asked.empty());
  for (const auto &[page, title] : {std::pair{ChartPage::Profiles, QStringLiteral("U, %")},
                                    std::pair{ChartPage::Telemetry, QStringLiteral("U,%")}}) {
    QValueAxis *u = axis(page, title);
    ASSERT_TRUE(u) << title.toStdString();
    EXPECT_EQ(u->min(), 0);
    EXPECT_EQ(u->max(), 100);
  }
  QValueAxis *t = axis(ChartPage::Profiles, QStringLiteral("T, °C"));
  ASSERT_TRUE(t);
  EXPECT_GT(t->min(), -99);
  EXPECT_LT(t->max(), 60);
}

TEST_F(ChartLegibilityTest, AxesReadInPlainNumbers) {
  arcdata::fixture::writeFlight(dir / "flights", "F", {12000, 10, true});
  ASSERT_TRUE(window->openPath(flight("F.TAE3")));
  const QRegularExpression plain(QStringLiteral("^%\\.[0-6]f$"));
  for (int i = 0; i < arcview::kChartPages; ++i) {
    const auto page = static_cast<ChartPage>(i);
    for (QAbstractAxis *a : window->charts().view(page)->chart()->axes()) {
      auto *v = qobject_cast<QValueAxis *>(a);
      if (!v) {
        continue;
      }
      SCOPED_TRACE(v->titleText().toStdString());
      EXPECT_TRUE(plain.match(v->labelFormat()).hasMatch()) << v->labelFormat().toStdString();
    }
  }
  QValueAxis *time = axis(ChartPage::Coordinates, QStringLiteral("Время, с"));
  ASSERT_TRUE(time);
  EXPECT_GE(time->max(), 12000);
  EXPECT_EQ(QString::asprintf(time->labelFormat().toLatin1().constData(), 10000.0), "10000");
  // Zoomed in, the ticks get the decimals they need and still no exponent.
  window->tabs()->setCurrentIndex(TfmMainFrm::tabIndex(ChartPage::Coordinates));
  arcview::ArcChartView *view = window->charts().view(ChartPage::Coordinates);
  QRectF area = view->chart()->plotArea();
  area.setWidth(area.width() / 1000);
  view->zoomTo(area);
  EXPECT_TRUE(plain.match(time->labelFormat()).hasMatch()) << time->labelFormat().toStdString();
  EXPECT_NE(QString::asprintf(time->labelFormat().toLatin1().constData(), time->min()),
            QString::asprintf(time->labelFormat().toLatin1().constData(),
                              time->min() + (time->max() - time->min()) / (time->tickCount() - 1)));
}

// Distance of two colours in hue (degrees) and lightness.
bool apart(const QColor &a, const QColor &b) {
  const int dh = std::abs(a.hslHue() - b.hslHue());
  const int hue = std::min(dh, 360 - dh);
  return hue >= 90 || std::abs(a.lightness() - b.lightness()) >= 100;
}

TEST_F(ChartLegibilityTest, PairedCurvesHaveColoursThatTellApart) {
  const std::pair<ChartPage, std::pair<const char *, const char *>> pairs[] = {
      {ChartPage::Profiles, {"T", "U"}},     {ChartPage::Wind, {"f", "D"}},
      {ChartPage::Telemetry, {"T", "U"}},    {ChartPage::Coordinates, {"D", "A"}},
      {ChartPage::Coordinates, {"El", "Z"}},
  };
  for (const auto &[page, names] : pairs) {
    SCOPED_TRACE(std::string(names.first) + "/" + names.second);
    const QColor a = seriesColor(page, QString::fromLatin1(names.first));
    const QColor b = seriesColor(page, QString::fromLatin1(names.second));
    ASSERT_TRUE(a.isValid() && b.isValid());
    EXPECT_TRUE(apart(a, b)) << a.name().toStdString() << " " << b.name().toStdString();
  }
}

// A sonde circling over the station passes its own track again and again:
// the times written beside the track never overlap, the old ones included.
TEST_F(ChartLegibilityTest, TrajectoryTimesDoNotOverlap) {
  std::string crd;
  for (int t = 0; t <= 3600; t += 5) {
    const double az = 2 * std::numbers::pi * t / 600.0; // a turn every ten minutes
    const double el = 0.3;
    const double range = 8000.0 / std::cos(el);
    char line[96];
    std::snprintf(line, sizeof line, "%d\t%.0f\t%.5f\t%.5f\r\n", t, range,
                  std::fmod(az, 2 * std::numbers::pi), el);
    crd += line;
  }
  writeBytes(dir / "flights" / "C.crd", crd);
  writeBytes(dir / "flights" / "C.tu", "0\t10\t50\r\n");
  ASSERT_TRUE(window->openPath(flight("C.crd")));
  window->tabs()->setCurrentIndex(TfmMainFrm::tabIndex(ChartPage::Trajectory));
  QCoreApplication::processEvents();
  (void)window->charts().view(ChartPage::Trajectory)->grab();
  const arcview::PointLabels *labels = window->charts().trajectoryLabels();
  ASSERT_GT(labels->drawnCount(), 8);
  const std::vector<QRectF> &boxes = labels->drawnBoxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      ASSERT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
    }
  }
}

// Telemetry periods of a damaged ".TD" file that drop to zero at every other
// record: each piece of a broken line is a series, and their number is bounded.
TEST(BrokenLine, ALineBrokenAtEveryRecordMakesABoundedNumberOfSeries) {
  qtApp();
  QChart *chart = arcview::newChart();
  QValueAxis *x = arcview::newAxis(chart, QStringLiteral("x"), Qt::black, Qt::AlignBottom);
  QValueAxis *y = arcview::newAxis(chart, QStringLiteral("y"), Qt::black, Qt::AlignLeft);
  arcview::BrokenLine line(chart, arcview::newLine(chart, QStringLiteral("Tr"), Qt::black, x, y));
  arcdata::Series points;
  for (int i = 0; i < 200'000; ++i) {
    points.push_back({static_cast<double>(i), i % 2 ? std::nan("") : 1000.0 + i % 7});
  }
  line.set(points);
  EXPECT_LE(line.pieces(), 256);
  EXPECT_LE(chart->series().size(), 256);
  delete chart;
}

} // namespace
