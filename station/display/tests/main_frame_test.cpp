#include "main_frame.h"
#include "panel_rig.h"
#include "parameter_wnd.h"
#include "station_flight_recording.h"
#include "telegr_graph_wnd.h"

#include <QLabel>
#include <QPushButton>

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QApplication &app() {
  return testApp();
}

TEST(MainFrame, FixedSizeChildrenAndNoSystemButtons) {
  app();
  PanelOptions options;
  options.simulator = false;
  PanelRig rig(options);
  station::StationImages images;
  ASSERT_TRUE(images.load());
  station::CMainFrame frame(images, 1080, *rig.services, &rig.events);
  frame.centreOn(QRect(0, 0, 1920, 1080));
  frame.show();
  EXPECT_EQ(frame.size(), QSize(1440, 900));
  EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
  EXPECT_EQ(frame.pos(), QPoint(240, 90));
  const auto flags = frame.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  EXPECT_EQ(frame.parameterWnd()->objectName(), "Parameter");
  EXPECT_EQ(frame.parameterWnd()->geometry(), QRect(0, 0, 1079, 900));
  EXPECT_EQ(frame.complexWnd()->objectName(), "Complex");
  EXPECT_EQ(frame.complexWnd()->geometry(), QRect(1080, 0, 360, 900));

  // The window manager's close is refused until the orderly exit allows it.
  EXPECT_FALSE(frame.close());
  frame.allowClose();
  frame.show();
  const QImage shot = frame.grab().toImage();
  EXPECT_EQ(shot.size(), QSize(1440, 900));
  EXPECT_TRUE(shot.save(QString::fromStdString(artifactPath("station-window.png"))));
  EXPECT_TRUE(frame.close());
}

// The faults the runtime reports stand over the foot of the parameter window
// while they last.
TEST(MainFrame, TheFaultLineNamesTheFaultsWhileTheyLast) {
  app();
  PanelOptions options;
  options.simulator = false;
  PanelRig rig(options);
  station::StationImages images;
  ASSERT_TRUE(images.load());
  station::CMainFrame frame(images, 1080, *rig.services, &rig.events);
  frame.show();
  QLabel *line = frame.faultLine();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->isVisible());
  rig.events.faultsChanged({{"МИД: нет ответа", 3}, {"Файл полета не создан", 4}});
  QCoreApplication::processEvents();
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(), QString::fromUtf8("МИД: нет ответа (3); Файл полета не создан (4)"));
  EXPECT_TRUE(frame.grab().toImage().save(QString::fromStdString(artifactPath("station-window-faults.png"))));
  rig.events.faultsChanged({});
  QCoreApplication::processEvents();
  EXPECT_FALSE(line->isVisible());
  frame.allowClose();
}

TEST(MainFrame, TelegramButtonsFollowTheRecorderAndHandOffTheirKind) {
  app();
  PanelOptions options;
  options.simulator = false;
  options.extraValues = {"\"AeroProcessorType\"=dword:00000001",
                         "\"AeroProcessorName\"=\"" + std::string(AERO_BIN_DIR) + "/argv-recorder\""};
  PanelRig rig(options);
  const auto argvLog = rig.dir / "argv.txt";
  ::setenv("AERO_ARGV_LOG", argvLog.c_str(), 1);
  station::StationImages images;
  ASSERT_TRUE(images.load());
  station::CMainFrame frame(images, 1080, *rig.services, &rig.events);
  station::StationFlightRecording recording(frame.complexWnd()->runtime(), rig.events, *rig.services, &frame,
                                            true);
  recording.attachScreen(*frame.parameterWnd());
  station::CTelegrGraphWnd *telegrams = frame.parameterWnd()->telegrGraph();

  recording.handOff().enablePanel(true);
  EXPECT_FALSE(telegrams->button(100)->isEnabled()) << "\"Создать\" belongs to the other processor type";
  for (int id = 101; id <= 106; ++id) {
    EXPECT_TRUE(telegrams->button(id)->isEnabled()) << id;
  }
  telegrams->button(103)->click();
  EXPECT_FALSE(telegrams->button(103)->isEnabled()) << "held while its hand-off is under way";
  EXPECT_TRUE(telegrams->button(104)->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return readBytes(argvLog).find("[KN4Telegramm]") != std::string::npos; }))
      << readBytes(argvLog);
  EXPECT_TRUE(waitUntil([&] { return telegrams->button(103)->isEnabled(); })) << "back once it is done";
  recording.handOff().enablePanel(false);
  EXPECT_FALSE(telegrams->button(103)->isEnabled());
  ::unsetenv("AERO_ARGV_LOG");
}

TEST(StationImages, LampsAreSixteenPixelsInTheirColours) {
  app();
  station::StationImages images;
  ASSERT_TRUE(images.load());
  struct Lamp {
    int id;
    int r, g, b;
  };
  for (const Lamp &l : {Lamp{135, 1, 1, 1}, Lamp{136, 0, 1, 0}, Lamp{141, 1, 1, 0}, Lamp{138, 1, 0, 0}}) {
    const QImage img = images.image(l.id).toImage();
    ASSERT_EQ(img.size(), QSize(16, 16)) << l.id;
    const QColor c = img.pixelColor(8, 8);
    EXPECT_EQ(c.red() > 100, l.r == 1) << l.id;
    EXPECT_EQ(c.green() > 100, l.g == 1) << l.id;
    EXPECT_EQ(c.blue() > 100, l.b == 1 && l.r == 1 && l.g == 1) << l.id;
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0) << l.id;
  }
  EXPECT_EQ(images.image(131).size(), QSize(453, 294));
  for (int id : {137, 139, 140, 133, 132, 134}) {
    EXPECT_EQ(images.image(id).size(), QSize(14, 14)) << id;
  }
}

} // namespace
