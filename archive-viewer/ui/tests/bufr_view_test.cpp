// BUFR soundings in the window: the processor's own report of a simulated
// flight, a file of several soundings made by ecCodes' tools from their
// sample, and a damaged file. The pictures of every shown tab are kept.
#include "arcview/mainfrm.h"
#include "arcview/screenshots.h"

#include "artifacts.h"
#include "bufr_samples.h"
#include "qt_app.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>

namespace {

namespace fs = std::filesystem;
using arcview::ChartPage;
using arcview::TfmMainFrm;

class BufrView : public ::testing::Test {
protected:
  BufrView() : window({dir / "flightarchive.CFG", dir / "flightarchive.CFG"}, &prompt) {
    window.setFileChooser([this](const arcview::FileRequest &) -> std::optional<arcview::FileChoice> {
      if (!choice) {
        return std::nullopt;
      }
      return std::exchange(choice, std::nullopt);
    });
    window.resize(1280, 960);
    window.show();
  }

  // Points of each named series of a chart page.
  std::map<QString, qsizetype> points(ChartPage page) {
    std::map<QString, qsizetype> out;
    for (QAbstractSeries *s : window.charts().view(page)->chart()->series()) {
      out[s->name()] += static_cast<QXYSeries *>(s)->count();
    }
    return out;
  }

  QStringList shownTabs() const {
    QStringList out;
    for (int i = 0; i < window.tabs()->count(); ++i) {
      if (window.tabs()->isTabVisible(i)) {
        out << window.tabs()->tabText(i);
      }
    }
    return out;
  }

  QStringList screenshots(const std::string &name) {
    const QStringList files =
        arcview::saveTabScreenshots(window, QString::fromStdString(artifacts(name).string()));
    for (const QString &f : files) {
      EXPECT_GT(QFileInfo(f).size(), 5000) << f.toStdString();
    }
    return files;
  }

  QApplication &app = qtApp(); // before any widget
  TempDir dir;
  platform::ScriptedPrompt prompt;
  std::optional<arcview::FileChoice> choice;
  TfmMainFrm window;
};

const QStringList kSoundingTabs{"Первичный", "Температура и Влажность", "Ветер", "Траектория",
                                "Аэрологическая диаграмма"};

TEST_F(BufrView, OwnReportOfASimulatedFlight) {
  const std::string base = (dir / "20260703-1130").string();
  const std::string make = "'" AERO_BIN_DIR "/flight-sim' --out '" + dir.path().string() +
                           "' --base 20260703-1130 --launch '2026-07-03 11:30' --atmosphere midlatitude "
                           "--station-index 27612 >/dev/null && '" AERO_BIN_DIR "/ZufProcessor' --batch '" +
                           base + "' BUFR --archive";
  ASSERT_EQ(std::system(make.c_str()), 0);

  ASSERT_TRUE(window.openPath(QString::fromStdString(base + ".bufr")));
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(window.windowTitle(), "Архив Ливар(АП-версия)-20260703-1130");
  EXPECT_EQ(shownTabs(), kSoundingTabs);
  auto profiles = points(ChartPage::Profiles);
  auto wind = points(ChartPage::Wind);
  EXPECT_GT(profiles["T"], 500);
  EXPECT_GT(profiles["U"], 500);
  EXPECT_GT(profiles["T, особые точки"], 5);
  EXPECT_GT(wind["f"], 500);
  EXPECT_GT(wind["D"], 500);
  EXPECT_GT(wind["f, особые точки"], 2);
  EXPECT_GT(points(ChartPage::Trajectory)["Траектория"], 500);
  EXPECT_TRUE(window.list()->item(0)->text().contains("27612 03.07.2026 11:30"));

  EXPECT_EQ(screenshots("flightarchive-bufr-own").size(), kSoundingTabs.size());
}

TEST_F(BufrView, FileOfSeveralSoundingsDrawsThemAllThroughTheOpenDialog) {
  writeBytes(dir / "neighbours.bufr", multiSoundingFile());
  choice = arcview::FileChoice{QString::fromStdString((dir / "neighbours.bufr").string()), 4};
  window.open();
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(window.settings().fileType, 4);
  EXPECT_EQ(window.openRequest().initialName, "*.BUFR");
  EXPECT_EQ(shownTabs(), kSoundingTabs);

  auto profiles = points(ChartPage::Profiles);
  EXPECT_EQ(profiles["T"], 12);
  EXPECT_EQ(profiles["T 11520 03.07.2026 11:15"], 4);
  EXPECT_EQ(profiles["U 12843 03.07.2026 11:30"], 4);
  EXPECT_EQ(profiles["T 34560 03.07.2026 12:00"], 3);
  EXPECT_EQ(points(ChartPage::Wind)["f 33345 03.07.2026 12:00"], 3);
  auto trajectory = points(ChartPage::Trajectory);
  EXPECT_EQ(trajectory["Траектория"], 12);
  EXPECT_EQ(trajectory["11520 03.07.2026 11:15"], 4);
  EXPECT_EQ(screenshots("flightarchive-bufr-neighbours").size(), kSoundingTabs.size());

  // The next flight replaces the soundings drawn over the first one.
  window.openPath(QString::fromStdString((dir / "neighbours.bufr").string()));
  EXPECT_EQ(points(ChartPage::Profiles)["T 11520 03.07.2026 11:15"], 4);
  EXPECT_EQ(window.charts().view(ChartPage::Profiles)->chart()->series().size(), 4u + 2 * 4);
}

TEST_F(BufrView, DamagedOrForeignFilesGiveTheMessage) {
  std::string damaged = makeBufr("temp_309057.filter");
  damaged.resize(damaged.size() - 20);
  const struct {
    const char *name;
    std::string bytes;
    const char *text;
  } cases[] = {
      {"damaged.bufr", damaged, "!!!сообщение 1: повреждено или обрезано"},
      {"foreign.bufr", readBytes(bufrSample()), "!!!сообщение 1: не зондирование TEMP"},
      {"text.bufr", "TTAA 03111 27612 99005=", "!!!в файле нет сообщений BUFR"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    prompt.asked.clear();
    writeBytes(dir / c.name, c.bytes);
    EXPECT_TRUE(window.openPath(QString::fromStdString((dir / c.name).string())));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text.rfind(c.text, 0), 0u) << prompt.asked[0].text;
    EXPECT_TRUE(shownTabs().isEmpty());
  }
}

} // namespace
