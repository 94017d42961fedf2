// Pictures of every tab of a whole two-hour flight, kept as test artifacts,
// and the check that each shown chart draws its series.
#include "arcview/mainfrm.h"
#include "arcview/screenshots.h"

#include "artifacts.h"
#include "fixture_flight.h"
#include "qt_app.h"
#include "testing/tempdir.h"

#include <QFileInfo>
#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using arcview::ChartPage;

// Series names each shown chart must draw with points.
const std::map<ChartPage, QStringList> kExpected = {
    {ChartPage::Profiles, {"T", "U", "T, особые точки", "U, особые точки"}},
    {ChartPage::Wind, {"f", "D", "f, особые точки", "D, особые точки"}},
    {ChartPage::Telemetry, {"T", "U"}},
    {ChartPage::Coordinates, {"D", "A", "El", "Z"}},
    {ChartPage::Trajectory, {"Траектория"}},
    {ChartPage::AscentRate, {"Va"}},
};

class Screenshots : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    flightDir = new TempDir;
    // Two hours at one record a second, with its table, telegram and points.
    arcdata::fixture::writeFlight(flightDir->path(), "20261213-0800", {7200, 1, true});
  }
  static void TearDownTestSuite() {
    delete flightDir;
    flightDir = nullptr;
  }
  static QString file(const std::string &ext) {
    return QString::fromStdString((flightDir->path() / ("20261213-0800" + ext)).string());
  }
  static TempDir *flightDir;
};
TempDir *Screenshots::flightDir = nullptr;

TEST_F(Screenshots, EveryShownTabIsSavedAndDrawsItsSeries) {
  qtApp();
  TempDir home;
  platform::ScriptedPrompt prompt;
  arcview::TfmMainFrm w({home / "flightarchive.CFG", home / "flightarchive.CFG"}, &prompt);
  w.resize(1280, 960);
  w.show();
  ASSERT_TRUE(w.openPath(file(".TAE3")));
  EXPECT_TRUE(prompt.asked.empty());

  const fs::path out = artifacts("flightarchive");
  const QStringList files = arcview::saveTabScreenshots(w, QString::fromStdString(out.string()));
  QStringList names;
  for (const QString &f : files) {
    names << QFileInfo(f).fileName();
    EXPECT_GT(QFileInfo(f).size(), 5000) << f.toStdString();
  }
  EXPECT_EQ(names, (QStringList{"01-Первичный.png", "02-Температура_и_Влажность.png", "03-Ветер.png",
                                "04-Телеметрия.png", "05-Координаты.png", "06-Траектория.png",
                                "07-Скорость_подъема.png", "09-Аэрологическая_диаграмма.png"}));

  for (const auto &[page, expected] : kExpected) {
    SCOPED_TRACE(arcview::FlightCharts::caption(page).toStdString());
    ASSERT_TRUE(w.tabs()->isTabVisible(arcview::TfmMainFrm::tabIndex(page)));
    std::map<QString, qsizetype> points;
    for (QAbstractSeries *s : w.charts().view(page)->chart()->series()) {
      points[s->name()] = static_cast<QXYSeries *>(s)->count();
    }
    for (const QString &name : expected) {
      EXPECT_GT(points[name], 0) << name.toStdString();
    }
  }
  EXPECT_EQ(w.charts().view(ChartPage::Coordinates)->chart()->series().first()->type(),
            QAbstractSeries::SeriesTypeLine);
  // 7201 trajectory points, labelled without piling up on each other.
  const int labels = w.charts().trajectoryLabels()->drawnCount();
  EXPECT_GT(labels, 5);
  EXPECT_LT(labels, 400);
}

// Series names of `page` that hold points.
QStringList drawnSeries(arcview::TfmMainFrm &w, ChartPage page) {
  QStringList names;
  for (QAbstractSeries *s : w.charts().view(page)->chart()->series()) {
    if (static_cast<QXYSeries *>(s)->count() > 0) {
      names << s->name();
    }
  }
  return names;
}

TEST_F(Screenshots, MidlatitudeFlightFromTheSimulator) {
  const QString sim = QStringLiteral(AERO_BIN_DIR "/flight-sim");
  if (!QFileInfo(sim).isExecutable()) {
    GTEST_SKIP() << "flight-sim is not built";
  }
  qtApp();
  TempDir archive;
  QProcess p;
  p.start(sim, {"--out", QString::fromStdString(archive.path().string()), "--launch", "2026-07-15 21:00",
                "--atmosphere", "midlatitude", "--noise", "--seed", "2026", "--second-channel"});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::optional<fs::path> crd;
  for (const auto &e : fs::directory_iterator(archive.path())) {
    if (e.path().extension() == ".crd") {
      crd = e.path();
    }
  }
  ASSERT_TRUE(crd.has_value());

  TempDir home;
  platform::ScriptedPrompt prompt;
  arcview::TfmMainFrm w({home / "flightarchive.CFG", home / "flightarchive.CFG"}, &prompt);
  w.resize(1280, 960);
  w.show();
  ASSERT_TRUE(w.openPath(QString::fromStdString(crd->string())));
  EXPECT_TRUE(prompt.asked.empty());
  const QStringList files =
      arcview::saveTabScreenshots(w, QString::fromStdString(artifacts("flightarchive-midlatitude").string()));
  EXPECT_EQ(files.size(), 4);
  EXPECT_EQ(drawnSeries(w, ChartPage::Telemetry), (QStringList{"T", "U"}));
  EXPECT_EQ(drawnSeries(w, ChartPage::Coordinates), (QStringList{"D", "A", "El", "Z"}));
  EXPECT_EQ(drawnSeries(w, ChartPage::Trajectory), QStringList{"Траектория"});
  EXPECT_EQ(drawnSeries(w, ChartPage::AscentRate), QStringList{"Va"});
  // The simulated sonde climbs at about 5 m/s.
  const auto *rate =
      static_cast<QXYSeries *>(w.charts().view(ChartPage::AscentRate)->chart()->series().first());
  double sum = 0;
  for (const QPointF &pt : rate->points()) {
    sum += pt.y();
  }
  EXPECT_NEAR(sum / static_cast<double>(rate->count()), 5.0, 1.0);
}

TEST_F(Screenshots, ProgramSavesThemFromTheCommandLine) {
  const fs::path out = artifacts("flightarchive-cli");
  TempDir config;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path().string()));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(AERO_BIN_DIR "/flightarchive"),
          {"--screenshots", QString::fromStdString(out.string()), file(".crd")});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // A raw flight: telemetry, coordinates, trajectory and ascent rate.
  EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size(), 4);
  EXPECT_TRUE(fs::exists(out / "05-Координаты.png"));

  p.start(QStringLiteral(AERO_BIN_DIR "/flightarchive"), {"--screenshots", "x"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  p.start(QStringLiteral(AERO_BIN_DIR "/flightarchive"),
          {"--screenshots", QString::fromStdString(out.string()), file(".nothing")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(p.readAllStandardError().contains("отсутствует!"));
}

} // namespace
