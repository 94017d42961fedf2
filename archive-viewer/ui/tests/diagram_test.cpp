// The tab "Аэрологическая диаграмма": a station's flight at full resolution
// from its table and records, ZufProcessor's BUFR reports of two simulated
// flights in one file drawn over each other, zoom and undo, the emagram, the
// parcels, and "Сохранить как CSV". The pictures are kept.
#include "arcview/mainfrm.h"

#include "arcdata/diagram.h"
#include "artifacts.h"
#include "fixture_flight.h"
#include "qt_app.h"
#include "testing/tempdir.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using arcview::TfmMainFrm;

bool run(const std::string &command) {
  return std::system(command.c_str()) == 0;
}

class Diagram : public ::testing::Test {
protected:
  Diagram() : window({dir / "flightarchive.CFG", dir / "flightarchive.CFG"}, &prompt) {
    window.setFileChooser([](const arcview::FileRequest &) { return std::optional<arcview::FileChoice>(); });
    window.setSaveChooser([this](const arcview::FileRequest &r) -> std::optional<arcview::FileChoice> {
      saveRequests.push_back(r);
      return arcview::FileChoice{QString::fromStdString((dir / "saved.csv").string()), 1};
    });
    window.resize(1280, 960);
    window.show();
  }
  // Shows the diagram tab and keeps its picture.
  void keepPicture(const std::string &name) {
    window.tabs()->setCurrentIndex(TfmMainFrm::diagramTabIndex());
    QCoreApplication::processEvents();
    window.grab().save(QString::fromStdString((pictures / name).string()));
  }
  // Two ZufProcessor reports of flight-sim flights, one file.
  fs::path twoSoundingBufr() {
    const std::string sim = "'" AERO_BIN_DIR "/flight-sim' --out '" + dir.path().string() + "' --step 2 ";
    const std::string zuf = "'" AERO_BIN_DIR "/ZufProcessor' --batch '" + dir.path().string() + "/";
    EXPECT_TRUE(run(sim +
                    "--base a --launch '2026-07-03 11:30' --atmosphere midlatitude --station-index 27612 "
                    "--noise >/dev/null"));
    EXPECT_TRUE(run(sim + "--base b --launch '2026-07-03 23:30' --atmosphere tropical --station-index 27612 "
                          ">/dev/null"));
    EXPECT_TRUE(run(zuf + "a' BUFR > '" + (dir / "pair.bufr").string() + "'"));
    EXPECT_TRUE(run(zuf + "b' BUFR >> '" + (dir / "pair.bufr").string() + "'"));
    return dir / "pair.bufr";
  }

  int app = (qtApp(), 0);
  TempDir dir;
  fs::path pictures =
      artifacts(std::string("diagram-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  platform::ScriptedPrompt prompt;
  TfmMainFrm window;
  std::vector<arcview::FileRequest> saveRequests;
};

TEST_F(Diagram, StationFlightAtFullResolutionWithZoomEmagramAndParcels) {
  arcdata::fixture::writeFlight(dir / "flights", "20261213-0800", {7200, 10, true});
  ASSERT_TRUE(window.openPath(QString::fromStdString((dir / "flights/20261213-0800.TAE3").string())));
  ASSERT_TRUE(window.tabs()->isTabVisible(TfmMainFrm::diagramTabIndex()));
  EXPECT_EQ(window.tabs()->tabText(TfmMainFrm::diagramTabIndex()), "Аэрологическая диаграмма");
  arcview::TDiagramPage *page = window.diagramPage();
  const QString panel = page->indexPanel()->toPlainText();
  EXPECT_TRUE(panel.contains("все отсчёты")) << panel.toStdString();
  EXPECT_TRUE(panel.contains("sb_cape")) << panel.toStdString();
  EXPECT_TRUE(panel.contains("freezing_level")) << panel.toStdString();
  keepPicture("fixture-skewt.png");

  // A rubber band zooms, a right click returns to the whole diagram.
  arcview::TAeroDiagram *d = page->diagram();
  const QRectF home = d->view();
  QTest::mousePress(d, Qt::LeftButton, {}, QPoint(200, 300));
  QTest::mouseMove(d, QPoint(500, 600));
  QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(500, 600));
  EXPECT_TRUE(d->isZoomed());
  EXPECT_LT(d->view().width(), home.width());
  keepPicture("fixture-zoomed.png");
  QTest::mouseClick(d, Qt::RightButton, {}, QPoint(300, 300));
  EXPECT_EQ(d->view(), home);
  d->zoomTo(QRect(100, 100, 300, 300));
  d->resetZoomAction()->trigger();
  EXPECT_FALSE(d->isZoomed());

  // The emagram draws temperature unskewed: an isotherm is vertical.
  page->emagramSwitch()->setChecked(true);
  EXPECT_EQ(d->kind(), arcview::DiagramKind::Emagram);
  EXPECT_NEAR(d->toPixel(-20, 1000).x(), d->toPixel(-20, 200).x(), 1e-6);
  keepPicture("fixture-emagram.png");
  page->emagramSwitch()->setChecked(false);
  EXPECT_LT(d->toPixel(-20, 1000).x(), d->toPixel(-20, 200).x());
  page->parcelChooser()->setCurrentIndex(2);
  EXPECT_EQ(d->parcel(), arcview::ParcelChoice::MostUnstable);
}

TEST_F(Diagram, TwoBufrSoundingsOverEachOtherAndTheFirstSavedAsCsv) {
  const fs::path file = twoSoundingBufr();
  ASSERT_TRUE(window.openPath(QString::fromStdString(file.string())));
  ASSERT_TRUE(window.tabs()->isTabVisible(TfmMainFrm::diagramTabIndex()));
  keepPicture("bufr-pair.png");

  auto *save = window.findChild<QAction *>("actSaveCsv");
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->isEnabled());
  save->trigger();
  ASSERT_EQ(saveRequests.size(), 1u);
  EXPECT_EQ(saveRequests[0].title, "Сохранить как CSV");
  const std::string csv = readBytes(dir / "saved.csv");
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv.substr(0, csv.find('\n')), thermo::kCsvHeader);
  // Every level of the first sounding, each with its 14 fields.
  const auto lines = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n'));
  EXPECT_GT(lines, 1000u);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), static_cast<long>(lines * 13));
}

TEST_F(Diagram, NoTabWithoutPressures) {
  // Raw records alone have no pressure: nothing to draw, and nothing to save.
  arcdata::fixture::writeFlight(dir / "flights", "raw", {600, 10, false});
  ASSERT_TRUE(window.openPath(QString::fromStdString((dir / "flights/raw.tu").string())));
  EXPECT_FALSE(window.tabs()->isTabVisible(TfmMainFrm::diagramTabIndex()));
  EXPECT_FALSE(window.findChild<QAction *>("actSaveCsv")->isEnabled());
}

} // namespace
