#include "arcview/mainfrm.h"
#include "arcview/screenshots.h"

#include "artifacts.h"
#include "fixture_flight.h"
#include "qt_app.h"
#include "testing/tempdir.h"

#include <QDateTimeAxis>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using arcview::ChartPage;
using arcview::TfmMainFrm;

const fs::path kFixtures = fs::path(AERO_SOURCE_DIR) / "archive-viewer/core/tests/fixtures";

class MainFrmTest : public ::testing::Test {
protected:
  MainFrmTest() {
    qtApp();
    location = {dir / "bin/flightarchive.CFG", dir / "bin/flightarchive.CFG"};
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "flights");
  }
  std::unique_ptr<TfmMainFrm> makeWindow() {
    auto w = std::make_unique<TfmMainFrm>(location, &prompt);
    w->setFileChooser([this](const arcview::FileRequest &r) -> std::optional<arcview::FileChoice> {
      requests.push_back(r);
      if (choices.empty()) {
        return std::nullopt;
      }
      auto c = choices.front();
      choices.erase(choices.begin());
      return c;
    });
    w->resize(900, 640);
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  void copyFixture(const std::string &from, const std::string &to) {
    fs::copy_file(kFixtures / from, dir / "flights" / to, fs::copy_options::overwrite_existing);
  }
  QString flight(const std::string &name) const {
    return QString::fromStdString((dir / "flights" / name).string());
  }
  std::vector<bool> shownTabs(TfmMainFrm &w) const {
    std::vector<bool> out;
    for (int i = 0; i < w.tabs()->count(); ++i) {
      out.push_back(w.tabs()->isTabVisible(i));
    }
    return out;
  }

  TempDir dir;
  arcdata::SettingsLocation location;
  platform::ScriptedPrompt prompt;
  std::vector<arcview::FileChoice> choices;
  std::vector<arcview::FileRequest> requests;
};

TEST_F(MainFrmTest, WindowMenusAndChecks) {
  writeBytes(dir / "bin/flightarchive.CFG", "[OPTIONS]\r\nTDRequest=true\r\nSmoothVAsc=0\r\n");
  auto w = makeWindow();
  EXPECT_EQ(w->windowTitle(), "Архив Ливар(АП-версия)");
  EXPECT_EQ(w->minimumSize(), QSize(640, 480));
  EXPECT_EQ(w->tabs()->tabPosition(), QTabWidget::West);
  QStringList menus;
  for (QAction *a : w->menuBar()->actions()) {
    menus << a->text();
  }
  EXPECT_EQ(menus, (QStringList{"&Выпуск", "Сервис", "О программе"}));
  auto *open = w->findChild<QAction *>("actOpen");
  auto *exit = w->findChild<QAction *>("actExit");
  ASSERT_TRUE(open && exit);
  EXPECT_EQ(open->text(), "&Открыть");
  EXPECT_EQ(open->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
  EXPECT_EQ(exit->text(), "Вы&ход");
  EXPECT_EQ(exit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  EXPECT_TRUE(w->findChild<QAction *>("actPeriodRequest")->isChecked());
  EXPECT_FALSE(w->findChild<QAction *>("actSmoothing")->isChecked());
  // Nothing loaded: no tab has data.
  EXPECT_EQ(shownTabs(*w), std::vector<bool>(9, false));
  bool ctrlTab = false;
  for (QShortcut *s : w->findChildren<QShortcut *>()) {
    ctrlTab = ctrlTab || s->key() == QKeySequence(Qt::CTRL | Qt::Key_Tab);
  }
  EXPECT_TRUE(ctrlTab);
}

TEST_F(MainFrmTest, OpenDialogIsQtsOwnWithTheRememberedFilter) {
  writeBytes(dir / "bin/flightarchive.CFG", "[TYPE]\r\nDEF=3\r\n");
  auto w = makeWindow();
  const arcview::FileRequest r = w->openRequest();
  EXPECT_EQ(r.title, "Выбор выпуска");
  EXPECT_EQ(r.initialName, "*.TU*");
  EXPECT_EQ(r.defaultSuffix, "TAE3");
  const auto dialog = arcview::makeFileDialog(r, w.get());
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
  ASSERT_EQ(dialog->nameFilters().size(), 4);
  EXPECT_EQ(arcview::filterPosition(r.filters, dialog->selectedNameFilter()), 3);
  EXPECT_EQ(dialog->nameFilters().at(2), "Сырые данные(TU,CRD) (*.[Tt][Uu] *.[Cc][Rr][Dd])");
  EXPECT_EQ(dialog->nameFilters().at(3), "Сводки BUFR(*.BUFR) (*.[Bb][Uu][Ff][Rr])");
  arcview::FileRequest beyond = r;
  beyond.filterIndex = 5; // the dialog has four
  EXPECT_EQ(
      arcview::filterPosition(r.filters, arcview::makeFileDialog(beyond, w.get())->selectedNameFilter()), 1);
}

TEST_F(MainFrmTest, OpensATableFlightAndShowsEveryTabWithData) {
  arcdata::fixture::writeFlight(dir / "flights", "20261213-0800", {1200, 10, true});
  choices.push_back({flight("20261213-0800.TAE3"), 1});
  auto w = makeWindow();
  w->open();
  EXPECT_EQ(prompt.asked.size(), 0u);
  EXPECT_EQ(w->windowTitle(), "Архив Ливар(АП-версия)-20261213-0800");
  EXPECT_EQ(shownTabs(*w), (std::vector<bool>{true, true, true, true, true, true, true, false, true}));
  EXPECT_EQ(w->tabs()->currentIndex(), 0);
  EXPECT_GT(w->list()->count(), 10);
  EXPECT_EQ(w->list()->font().family(), "Courier New");
  // The dialog now starts in the flight's folder.
  EXPECT_EQ(w->openRequest().folder, QString::fromStdString((dir / "flights").string()));
  w->tabs()->setCurrentIndex(TfmMainFrm::tabIndex(ChartPage::Profiles));
  w->cycleTabs(1);
  EXPECT_EQ(w->tabs()->currentIndex(), TfmMainFrm::tabIndex(ChartPage::Wind));
  w->tabs()->setCurrentIndex(TfmMainFrm::tabIndex(ChartPage::AscentRate));
  w->cycleTabs(1); // the hidden "TD" is passed over
  EXPECT_EQ(w->tabs()->currentIndex(), TfmMainFrm::diagramTabIndex());
  w->cycleTabs(1);
  EXPECT_EQ(w->tabs()->currentIndex(), 0);
  w->cycleTabs(-1);
  w->cycleTabs(-1);
  EXPECT_EQ(w->tabs()->currentIndex(), TfmMainFrm::tabIndex(ChartPage::AscentRate));
}

TEST_F(MainFrmTest, TableFiltersIgnoreOtherFilesAndRawFilesKeepTheActiveTab) {
  arcdata::fixture::writeFlight(dir / "flights", "20261213-0800", {1200, 10, true});
  auto w = makeWindow();
  choices.push_back({flight("20261213-0800.tu"), 2});
  w->open();
  EXPECT_EQ(w->windowTitle(), "Архив Ливар(АП-версия)");
  EXPECT_EQ(w->settings().fileType, 2);

  choices.push_back({flight("20261213-0800.TAE3"), 1});
  w->open();
  w->tabs()->setCurrentIndex(TfmMainFrm::tabIndex(ChartPage::Coordinates));
  choices.push_back({flight("20261213-0800.crd"), 3});
  w->open();
  EXPECT_EQ(w->windowTitle(), "Архив Ливар(АП-версия)-20261213-0800");
  EXPECT_EQ(shownTabs(*w), (std::vector<bool>{false, false, false, true, true, true, true, false, false}));
  EXPECT_EQ(w->tabs()->currentIndex(), TfmMainFrm::tabIndex(ChartPage::Coordinates));
  EXPECT_EQ(w->openRequest().initialName, "*.TU*");

  // The active list tab disappears with a raw flight: the first shown tab takes over.
  choices.push_back({flight("20261213-0800.TAE3"), 1});
  w->open();
  w->tabs()->setCurrentIndex(0);
  choices.push_back({flight("20261213-0800.tu"), 3});
  w->open();
  EXPECT_EQ(w->tabs()->currentIndex(), TfmMainFrm::tabIndex(ChartPage::Telemetry));
}

TEST_F(MainFrmTest, MissingCompanionsAreToldAndTheRestShows) {
  copyFixture("flight.TAE03", "flight.TAE03");
  auto w = makeWindow();
  ASSERT_TRUE(w->openPath(flight("flight.TAE03")));
  std::vector<std::string> texts;
  for (const auto &r : prompt.asked) {
    texts.push_back(r.text);
  }
  const std::string base = (dir / "flights").string() + "/FLIGHT";
  EXPECT_EQ(texts, (std::vector<std::string>{base + ".KN04 отсутствует!", base + ".tu отсутствует!",
                                             base + ".CRD отсутствует!"}));
  EXPECT_EQ(shownTabs(*w), (std::vector<bool>{true, true, true, false, false, false, false, false, true}));
  EXPECT_FALSE(w->openPath(flight("nothing.TAE3")));
  EXPECT_EQ(prompt.asked.back().text, flight("nothing.TAE3").toStdString() + " отсутствует!");
}

TEST_F(MainFrmTest, PeriodsAreAskedForAndDrawnAsSteps) {
  writeBytes(dir / "bin/flightarchive.CFG", "[OPTIONS]\r\nTDRequest=1\r\n");
  copyFixture("flight.TAE03", "flight.TAE03");
  copyFixture("flight.KN04", "flight.KN04");
  copyFixture("19961213-0800.TD", "19961213-0800.TD");
  auto w = makeWindow();
  choices.push_back({flight("flight.TAE03"), 2});
  choices.push_back({flight("19961213-0800.TD"), 1});
  w->open();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].title, "Найдите периоды телеметрии FLIGHT");
  EXPECT_EQ(requests[1].initialName, "FLIGHT.T-????.TD");
  EXPECT_EQ(requests[1].defaultSuffix, "TD");
  EXPECT_EQ(requests[1].filters, QStringList{"Периоды телеметрии Орленд(*.TD) (*.[Tt][Dd])"});
  const int td = TfmMainFrm::tabIndex(ChartPage::Periods);
  EXPECT_TRUE(w->tabs()->isTabVisible(td));
  EXPECT_EQ(w->tabs()->currentIndex(), 0) << "the first load opens on the list, as every other";
  // "Tr" 1200 then a gap then 1210: two pieces, the first a stair of two points.
  int pieces = 0;
  for (QAbstractSeries *s : w->charts().view(ChartPage::Periods)->chart()->series()) {
    if (s->name() == "Tr") {
      ++pieces;
    }
  }
  EXPECT_EQ(pieces, 2);
  w->tabs()->setCurrentIndex(td);
  EXPECT_EQ(
      arcview::saveTabScreenshots(*w, QString::fromStdString(artifacts("flightarchive-periods").string()))
          .size(),
      5);
}

// One record of periods: the clock spans a couple of minutes around it, with
// ticks on whole seconds, and the period axes count in whole microseconds.
TEST_F(MainFrmTest, ASingleRecordOfPeriodsGetsALegibleChart) {
  writeBytes(dir / "bin/flightarchive.CFG", "[OPTIONS]\r\nTDRequest=1\r\n");
  copyFixture("flight.TAE03", "flight.TAE03");
  copyFixture("flight.KN04", "flight.KN04");
  writeBytes(dir / "flights" / "19961213-0800.TD", "06:07:01 30005 30010 2100 3300\r\n");
  auto w = makeWindow();
  choices.push_back({flight("flight.TAE03"), 2});
  choices.push_back({flight("19961213-0800.TD"), 1});
  w->open();
  ASSERT_TRUE(w->tabs()->isTabVisible(TfmMainFrm::tabIndex(ChartPage::Periods)));
  QChart *chart = w->charts().view(ChartPage::Periods)->chart();
  auto *clock = qobject_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(clock);
  const QTime record(6, 7, 1);
  EXPECT_LT(clock->min().time(), record);
  EXPECT_GT(clock->max().time(), record);
  const qint64 spanMs = clock->min().msecsTo(clock->max());
  EXPECT_GE(spanMs, 60'000);
  EXPECT_LE(spanMs, 10 * 60'000) << "the clock axis spans " << spanMs / 86'400'000 << " days";
  ASSERT_GE(clock->tickCount(), 2);
  EXPECT_EQ(clock->min().time().msec(), 0);
  EXPECT_EQ(spanMs % ((clock->tickCount() - 1) * 1000), 0) << "ticks between whole seconds";
  for (QAbstractAxis *a : chart->axes(Qt::Vertical)) {
    auto *v = qobject_cast<QValueAxis *>(a);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->labelFormat(), "%.0f");
    const double interval = (v->max() - v->min()) / (v->tickCount() - 1);
    EXPECT_EQ(interval, std::round(interval));
    EXPECT_GE(interval, 1);
    EXPECT_EQ(v->min(), std::round(v->min()));
  }
  w->tabs()->setCurrentIndex(TfmMainFrm::tabIndex(ChartPage::Periods));
  const QString shots = QString::fromStdString(artifacts("flightarchive-single-period").string());
  EXPECT_FALSE(arcview::saveTabScreenshots(*w, shots).isEmpty());
}

TEST_F(MainFrmTest, SettingsAreWrittenAtClose) {
  writeBytes(dir / "bin/flightarchive.CFG", "[OPTIONS]\r\nSmoothVAscDelay=-700\r\n");
  arcdata::fixture::writeFlight(dir / "flights", "20261213-0800", {600, 10, false});
  auto w = makeWindow();
  EXPECT_EQ(w->settings().smoothingInterval, 100);
  choices.push_back({flight("20261213-0800.crd"), 3});
  w->open();
  w->findChild<QAction *>("actSmoothing")->trigger();
  w->findChild<QAction *>("actPeriodRequest")->trigger();
  w->close();
  EXPECT_EQ(readBytes(dir / "bin/flightarchive.CFG"),
            "[OPTIONS]\r\nSmoothVAscDelay=-700\r\nSmoothVAsc=0\r\nTDRequest=1\r\n\r\n[TYPE]\r\nDEF=3\r\n");
}

TEST_F(MainFrmTest, ZoomingCoordinatesCarriesTheCustomAxesAlong) {
  arcdata::fixture::writeFlight(dir / "flights", "20261213-0800", {1200, 10, false});
  auto w = makeWindow();
  ASSERT_TRUE(w->openPath(flight("20261213-0800.crd")));
  w->tabs()->setCurrentIndex(TfmMainFrm::tabIndex(ChartPage::Coordinates));
  QCoreApplication::processEvents();
  arcview::ArcChartView *view = w->charts().view(ChartPage::Coordinates);
  QValueAxis *el = w->charts().elevationAxis();
  QValueAxis *z = w->charts().heightAxis();
  const QPointF elBefore(el->min(), el->max());
  const QPointF zBefore(z->min(), z->max());
  // The upper half of the plot area.
  QRectF area = view->chart()->plotArea();
  area.setHeight(area.height() / 2);
  view->zoomTo(area);
  EXPECT_NEAR(el->min(), (elBefore.x() + elBefore.y()) / 2, 1e-6);
  EXPECT_NEAR(el->max(), elBefore.y(), 1e-6);
  EXPECT_NEAR(z->min(), (zBefore.x() + zBefore.y()) / 2, 1e-6);
  // A right click undoes it.
  const QPoint centre = view->rect().center();
  QMouseEvent release(QEvent::MouseButtonRelease, centre, view->mapToGlobal(centre), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &release);
  EXPECT_FALSE(view->chart()->isZoomed());
  EXPECT_EQ(QPointF(el->min(), el->max()), elBefore);
  EXPECT_EQ(QPointF(z->min(), z->max()), zBefore);
  view->zoomTo(area);
  view->resetZoomAction()->trigger();
  EXPECT_EQ(QPointF(z->min(), z->max()), zBefore);
}

TEST_F(MainFrmTest, AboutBoxIsModal) {
  auto w = makeWindow();
  bool sawModal = false;
  QTimer::singleShot(0, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    sawModal = modal && modal->objectName() == "AboutBox";
    if (modal) {
      modal->close();
    }
  });
  w->about();
  EXPECT_TRUE(sawModal);
}

} // namespace
