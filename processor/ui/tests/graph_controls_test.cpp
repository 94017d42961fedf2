/*
 * Tests the graph widgets and the world-to-pixel mapping behind them. XYMapping converts between a
 * world rectangle and a client size, and XYGraphGrid picks mark spacing from a rectangle.
 * TXYGraphControl paints its added graph objects in order over white. The zoom variant keeps a
 * draggable window inside its bounds and passes it on as the zoomed control's bounds. The editable
 * variant hit-tests the mouse against a curve list and a significant list, and reports presses
 * through OnPointClick. The widget tests call zuftest::app() first, drive the widgets with the
 * synthetic events from mouse(), and check pixels of grabbed images.
 */
#include "qt_app.h"
#include "ui/xy_graph_control.h"
#include "ui/xy_graph_control_editable.h"
#include "ui/xy_graph_control_with_zoom.h"

#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zuf;

namespace {

// Sends the event synchronously, so its effect can be checked as soon as this returns. A release
// carries no held buttons, while a press or move holds the given button: a move with LeftButton is
// a drag, and one with NoButton is a hover.
void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton) {
  const Qt::MouseButtons buttons =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A temperature profile with a tropopause, a null where the data break, and a
// few significant points taken from it.
struct Profile {
  // Starts with one entry per 500 m sample from 0 to 30000 m, with the null inserted before sample
  // 40: 62 entries, with the null at index 40 and sample 40 (20000 m) at index 41.
  std::shared_ptr<TExList> curve = std::make_shared<TExList>();
  std::shared_ptr<TExList> significant = std::make_shared<TExList>();
  Profile() {
    for (int i = 0; i <= 60; ++i) {
      const double h = i * 500.0;
      if (i == 40) {
        curve->push_back(std::nullopt);
      }
      // 6.5 degrees cooler per km up to 11000 m, then 1 degree warmer per km: h = 11000 gives 15 -
      // 71.5 = -56.5, and h = 30000 gives -56.5 + 19 = -37.5.
      curve->push_back(TExPoint{h <= 11000 ? 15 - 6.5 * h / 1000 : -56.5 + (h - 11000) / 1000, h});
    }
    // Entries 0, 22 and 39 lie before the null, so they are the samples at 0, 11000 and 19500 m.
    // With the null and the last sample appended, the list has five entries and the last sits at
    // index 4.
    for (int i : {0, 22, 39}) {
      significant->push_back((*curve)[i]);
    }
    significant->push_back(std::nullopt);
    significant->push_back(curve->back());
  }
};

TEST(XYMapping, CornersTruncationAndTheWayBack) {
  const XYMapping m(TExRect::fromEdges(-30, 3000, 30, 0), QSize(290, 289));
  struct Case {
    TExPoint world;
    QPoint client;
  };
  // World x runs over 60 units on 290 px and y over 3000 m on 289 px. The far corner maps to the
  // size itself, and the centre to (145, 144), since 144.5 is truncated. (-29.9, 2999) gives 0.48
  // px and 0.096 px, both truncated to 0. Huge values are clamped to 1000000.
  for (const Case &c : {Case{{-30, 3000}, {0, 0}}, Case{{30, 0}, {290, 289}}, Case{{0, 1500}, {145, 144}},
                        Case{{-29.9, 2999}, {0, 0}}, Case{{1e300, -1e300}, {1000000, 1000000}}}) {
    EXPECT_EQ(m.toClient(c.world), c.client) << c.world.x << " " << c.world.y;
  }
  const TExPoint back = m.toWorld({145, 289});
  EXPECT_DOUBLE_EQ(back.x, 0);
  EXPECT_DOUBLE_EQ(back.y, 0);
  // An empty world rectangle or client area gives no division by zero.
  EXPECT_EQ(XYMapping(TExRect::fromEdges(5, 5, 5, 5), QSize(10, 10)).toClient({7, 7}), QPoint(0, 0));
  // With a zero client size, every pixel maps back to the world rectangle's top-left corner.
  EXPECT_EQ(XYMapping(TExRect::fromEdges(0, 1, 1, 0), QSize(0, 0)).toWorld({3, 3}), (TExPoint{0, 1}));
}

TEST(XYGraphGrid, AutomaticSpacing) {
  struct Case {
    double range;
    int marks;
    double spacing;
  };
  // In every case, range divided by the expected spacing stays below the mark count. 420 / 50 =
  // 8.4 < 10, 42000 / 3000 = 14 < 15 and 0.042 / 0.005 = 8.4 < 10. A zero or negative range gives
  // spacing 0.
  const Case cases[] = {
      {420, 10, 50},                                   // wind direction, -60 to 360
      {42000, 15, 3000},  {180, 10, 20}, {1, 10, 0.2}, // 1 / 0.1 reaches 10 exactly: the step before
      {420, 1, 500},                                   // the first step already reaches it
      {0.042, 10, 0.005}, {0, 10, 0},    {-5, 10, 0},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(XYGraphGrid::chooseSpacing(c.range, c.marks), c.spacing, c.spacing * 1e-9)
        << c.range << " " << c.marks;
  }
  // The overview is 420 units wide and 42000 m high, so automatic spacing uses the same ranges as
  // the first two cases. setSpacing then fixes both spacings whatever the rectangle.
  XYGraphGrid grid;
  const TExRect overview = TExRect::fromEdges(-60, 40000, 360, -2000);
  grid.setMarkCounts(10, 15);
  EXPECT_DOUBLE_EQ(grid.spacingX(overview), 50);
  EXPECT_DOUBLE_EQ(grid.spacingY(overview), 3000);
  grid.setSpacing(20, 500);
  EXPECT_DOUBLE_EQ(grid.spacingX(overview), 20);
  EXPECT_DOUBLE_EQ(grid.spacingY(overview), 500);
}

// Its draw always throws; the control must still paint the graphs added after it.
struct BrokenGraph : XYGraphBase {
  void draw(QPainter &, const XYMapping &) const override { throw std::runtime_error("broken"); }
};

// Bounds of 200 by 100 units on 200 by 100 px give 1 px per unit: x = 0 is column 100, y = 0 is
// row 50, and value 50 is column 150. Height 40 is row 10, and the point (50, -30) lands at (150,
// 80). The gap between -50 and 50 in the line list leaves column 75 white.
TEST(XYGraphControl, PaintsWhiteGridAxesLinesAndPointsDespiteABrokenObject) {
  zuftest::app();
  TXYGraphControl c;
  c.resize(200, 100);
  c.setGraphBounds(TExRect::fromEdges(-100, 50, 100, -50));
  auto grid = std::make_shared<XYGraphGrid>();
  grid->setSpacing(50, 25);
  auto line = std::make_shared<XYGraphOfLines>(std::make_shared<TExList>(
      TExList{TExPoint{-100, 40}, TExPoint{-50, 40}, std::nullopt, TExPoint{50, 40}, TExPoint{100, 40}}));
  line->pen = QPen(Qt::green, 1);
  auto points = std::make_shared<XYGraphOfPoints>(std::make_shared<TExList>(TExList{TExPoint{50, -30}}));
  points->brush = Qt::red;
  points->pen = QPen(Qt::red);
  points->size = 4;
  c.addGraph(grid);
  c.addGraph(std::make_shared<BrokenGraph>());
  c.addGraph(line);
  c.addGraph(points);
  const QImage img = c.grab().toImage();
  // Value -25 and height -12 lie on no grid line (lines every 50 and 25), so only background shows
  // here.
  EXPECT_EQ(img.pixelColor(75, 62), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(100, 80), QColor(Qt::black)); // value axis at x = 0
  EXPECT_EQ(img.pixelColor(20, 50), QColor(Qt::black));  // height axis at y = 0
  EXPECT_EQ(img.pixelColor(150, 20), QColor(Qt::gray));  // grid line at value 50
  EXPECT_EQ(img.pixelColor(30, 10), QColor(Qt::green));  // the line before the break
  EXPECT_EQ(img.pixelColor(75, 10), QColor(Qt::white));  // the break
  EXPECT_EQ(img.pixelColor(175, 10), QColor(Qt::green)); // and after it
  EXPECT_EQ(img.pixelColor(150, 80), QColor(Qt::red));   // the point
  EXPECT_TRUE(img.save(zuftest::artifactPath("graph-control-basic.png")));
}

TEST(XYGraphControlWithZoom, WindowStaysInsideTheBoundsWhileDragged) {
  zuftest::app();
  TXYGraphControlWithZoom overview;
  TXYGraphControl zoomed;
  overview.resize(200, 200);
  // 200 px over 100 units and 1000 m gives 2 px per value unit and 0.2 px per metre.
  overview.setGraphBounds(TExRect::fromEdges(0, 1000, 100, 0));
  overview.setZoomedControl(&zoomed);
  QSignalSpy changes(&overview, &TXYGraphControlWithZoom::zoomWindowChanged);

  // Set from outside: shifted back inside, size kept.
  overview.setZoomWindow(TExRect::fromEdges(-20, 1200, 30, 900));
  // The 50 by 300 window is moved right by 20 and down by 200 so that its left edge is 0 and its
  // top is 1000. The signal fires once for this set.
  EXPECT_EQ(overview.zoomWindow(), TExRect::fromEdges(0, 1000, 50, 700));
  EXPECT_EQ(zoomed.graphBounds(), overview.zoomWindow());
  EXPECT_EQ(changes.count(), 1);
  overview.setZoomWindow(TExRect::fromEdges(80, 200, 130, -100));
  // Right 130 exceeds 100, so the window shifts left by 30. Bottom -100 is below 0, so it shifts
  // up by 100.
  EXPECT_EQ(overview.zoomWindow(), TExRect::fromEdges(50, 300, 100, 0));
  // This window occupies client x 20 to 60 and y 100 to 140, which the drag below starts inside.
  overview.setZoomWindow(TExRect::fromEdges(10, 500, 30, 300));

  overview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
  // A press outside the window does not drag.
  mouse(&overview, QEvent::MouseButtonPress, {150, 20}, Qt::LeftButton);
  EXPECT_FALSE(overview.dragging());
  mouse(&overview, QEvent::MouseButtonRelease, {150, 20}, Qt::LeftButton);
  // Inside: 2 px per value unit, 0.2 px per metre.
  mouse(&overview, QEvent::MouseMove, {40, 120});
  EXPECT_EQ(overview.cursor().shape(), Qt::SizeAllCursor);
  mouse(&overview, QEvent::MouseButtonPress, {40, 120}, Qt::LeftButton);
  EXPECT_TRUE(overview.dragging());
  mouse(&overview, QEvent::MouseMove, {60, 100}, Qt::LeftButton);
  // A 20 px move right and 20 px move up is +10 value units and +100 m, so the window moves from
  // (10, 500, 30, 300) to (20, 600, 40, 400).
  EXPECT_EQ(overview.zoomWindow(), TExRect::fromEdges(20, 600, 40, 400));
  EXPECT_EQ(zoomed.graphBounds(), overview.zoomWindow());
  // Far beyond the top-right corner: it stops at the bounds.
  mouse(&overview, QEvent::MouseMove, {400, -400}, Qt::LeftButton);
  EXPECT_EQ(overview.zoomWindow(), TExRect::fromEdges(80, 1000, 100, 800));
  mouse(&overview, QEvent::MouseButtonRelease, {400, -400}, Qt::LeftButton);
  EXPECT_FALSE(overview.dragging());
  // After the release, a plain move must not shift the window. This point lies outside the window,
  // which now spans x 160 to 200 and y 0 to 40, so the cursor reverts to the arrow.
  mouse(&overview, QEvent::MouseMove, {20, 180});
  EXPECT_EQ(overview.zoomWindow(), TExRect::fromEdges(80, 1000, 100, 800));
  EXPECT_EQ(overview.cursor().shape(), Qt::ArrowCursor);

  // New bounds keep the window inside too.
  overview.setGraphBounds(TExRect::fromEdges(0, 500, 50, 0));
  // The 20 by 200 window is clamped to the new right edge 50 and top 500.
  EXPECT_EQ(overview.zoomWindow(), TExRect::fromEdges(30, 500, 50, 300));
}

// The overview of wind direction at its design size: every label whole,
// dark and inside, the one at 350 too; the red window shows all four sides
// at the corner of the bounds.
TEST(XYGraphControlWithZoom, LabelsAndZoomWindowStayInside) {
  zuftest::app();
  TXYGraphControlWithZoom overview;
  overview.resize(290, 289);
  // Neither x = 0 nor y = 0 lies inside these bounds, so no axis line is drawn and every dark
  // pixel comes from labels.
  overview.setGraphBounds(TExRect::fromEdges(100, 9000, 360, 1000)); // no axis in view
  auto grid = std::make_shared<XYGraphGrid>();
  grid->setMarkCounts(10, 15);
  overview.addGraph(grid);
  // 100 wide and 3000 high is clamped to right 360 and bottom 1000, which gives (260, 4000, 360,
  // 1000): its right and bottom sides fall on the widget's last column and row.
  overview.setZoomWindow(TExRect::fromEdges(300, 3000, 400, 0)); // pushed into the bottom-right corner
  const QImage img = overview.grab().toImage();
  const auto red = [&](int x, int y) { return img.pixelColor(x, y) == QColor(Qt::red); };
  // Pure red has a grey level under 100, so red is excluded to keep the zoom window's frame from
  // counting as label ink.
  const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100 && !red(x, y); };
  int darkNearRight = 0, darkAtEdges = 0, darkNearTop = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (!dark(x, y)) {
        continue;
      }
      // The last two columns and the first and last rows must stay free of label ink.
      darkAtEdges += x >= img.width() - 2 || y >= img.height() - 1 || y == 0;
      darkNearRight += x >= img.width() - 40;
      darkNearTop += y < 20;
    }
  }
  EXPECT_GT(darkNearRight, 10) << "the label at 350 is missing";
  EXPECT_GT(darkNearTop, 10) << "the label at the top mark is missing";
  EXPECT_EQ(darkAtEdges, 0) << "a label runs over the edge";
  const int w = img.width() - 1, h = img.height() - 1;
  EXPECT_TRUE(red(w, h - 20) && red(w - 20, h) && red(w, h))
      << "right or bottom side of the zoom window lost";
  EXPECT_TRUE(img.save(zuftest::artifactPath("graph-overview-labels.png")));
}

TEST(XYGraphControlEditable, HitTestCrossesAndClicks) {
  zuftest::app();
  Profile profile;
  TXYGraphControlEditable editor;
  editor.resize(290, 289);
  // The same mapping as the XYMapping test. Curve samples 500 m apart are about 48 px apart
  // vertically, so only one point can be near the cursor.
  editor.setGraphBounds(TExRect::fromEdges(-30, 3000, 30, 0));
  auto curvePoints = std::make_shared<XYGraphOfPoints>(profile.curve);
  editor.addGraph(curvePoints);
  editor.setClickableLists(profile.curve, profile.significant);
  QSignalSpy clicks(&editor, &TXYGraphControlEditable::OnPointClick);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

  // Sample 1 (11.75 degrees, 500 m) maps to about (201, 240), and sample 0 (15 degrees, 0 m) to
  // about (217, 289) on the bottom edge.
  const QPoint p1 = editor.toClient(*(*profile.curve)[1]); // curve only
  const QPoint p0 = editor.toClient(*(*profile.curve)[0]); // also significant
  struct Case {
    QPoint at;
    std::optional<int> found;
  };
  // The cases show a hit box of 3 px each way: a diagonal offset of 3 still finds the point, but 4
  // px along one axis does not. Sample 0 is also found 3 px below the widget's bottom row.
  for (const Case &c : {Case{p1, 1}, Case{p1 + QPoint(3, -3), 1}, Case{p1 + QPoint(4, 0), std::nullopt},
                        Case{p1 + QPoint(0, 4), std::nullopt}, Case{p0 + QPoint(-2, 3), 0}}) {
    EXPECT_EQ(editor.findCurvePoint(c.at), c.found) << c.at.x() << "," << c.at.y();
  }

  mouse(&editor, QEvent::MouseMove, p1 + QPoint(2, 2));
  EXPECT_EQ(editor.hoveredPoint(), 1);
  // Counts the pixels of one colour in a column of a fresh grab. A hover draws a dashed line
  // through the point, dark green for a curve-only point and red for a significant one.
  const auto dashesInColumn = [&editor](int x, QColor colour) {
    const QImage img = editor.grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
      n += img.pixelColor(x, y) == colour;
    }
    return n;
  };
  EXPECT_GT(dashesInColumn(p1.x(), Qt::darkGreen), 100);
  EXPECT_EQ(dashesInColumn(p1.x(), Qt::red), 0);
  QImage img = editor.grab().toImage();
  EXPECT_TRUE(img.save(zuftest::artifactPath("graph-editable-curve-point.png")));
  mouse(&editor, QEvent::MouseMove, p0);
  EXPECT_EQ(editor.hoveredPoint(), 0);
  EXPECT_GT(dashesInColumn(p0.x(), Qt::red), 100);
  mouse(&editor, QEvent::MouseMove, {5, 5});
  EXPECT_FALSE(editor.hoveredPoint());

  // Presses need no prior hover. Each press on a point emits (is significant, index), with the
  // significant list taking precedence for a point in both lists. A press on empty space emits
  // nothing.
  mouse(&editor, QEvent::MouseButtonPress, p1, Qt::LeftButton);
  mouse(&editor, QEvent::MouseButtonPress, p0, Qt::LeftButton);
  mouse(&editor, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_EQ(clicks[0], QVariantList({false, 1}));
  EXPECT_EQ(clicks[1], QVariantList({true, 0}));

  // A significant point after a null counts the null in its index.
  editor.setGraphBounds(TExRect::fromEdges(-60, 31000, 0, 29000));
  // In these bounds, the last curve sample at (-37.5, 30000) is on screen. It is entry 4 of the
  // significant list, because the null at entry 3 is counted.
  mouse(&editor, QEvent::MouseButtonPress, editor.toClient(*profile.curve->back()), Qt::LeftButton);
  ASSERT_EQ(clicks.count(), 3);
  EXPECT_EQ(clicks[2], QVariantList({true, 4}));
}

TEST(GraphControls, OverviewAndEditorSideBySide) {
  zuftest::app();
  Profile profile;
  QWidget window;
  auto *layout = new QHBoxLayout(&window);
  auto *overview = new TXYGraphControlWithZoom(&window);
  auto *editor = new TXYGraphControlEditable(&window);
  for (QWidget *w : {static_cast<QWidget *>(overview), static_cast<QWidget *>(editor)}) {
    w->setFixedSize(290, 289);
    layout->addWidget(w);
  }
  // Both controls share the same curve and significant lists, and the same line objects are added
  // to both. The editor gets a fixed grid while the overview's grid is automatic.
  auto overviewGrid = std::make_shared<XYGraphGrid>();
  overviewGrid->setMarkCounts(10, 15);
  auto editorGrid = std::make_shared<XYGraphGrid>();
  editorGrid->setSpacing(10, 500);
  auto curveLine = std::make_shared<XYGraphOfLines>(profile.curve);
  curveLine->pen = QPen(Qt::green, 1);
  auto curvePoints = std::make_shared<XYGraphOfPoints>(profile.curve);
  curvePoints->size = 1;
  curvePoints->brush = Qt::darkGreen;
  curvePoints->pen = QPen(Qt::darkGreen);
  auto sigLine = std::make_shared<XYGraphOfLines>(profile.significant);
  auto sigPoints = std::make_shared<XYGraphOfPoints>(profile.significant);
  sigPoints->size = 4;
  sigPoints->brush = Qt::red;
  sigPoints->pen = QPen(Qt::red);
  auto smallSig = std::make_shared<XYGraphOfPoints>(profile.significant);
  for (auto g :
       std::initializer_list<std::shared_ptr<XYGraphBase>>{overviewGrid, curveLine, sigLine, smallSig}) {
    overview->addGraph(g);
  }
  for (auto g : std::initializer_list<std::shared_ptr<XYGraphBase>>{editorGrid, curveLine, curvePoints,
                                                                    sigLine, sigPoints}) {
    editor->addGraph(g);
  }
  editor->setClickableLists(profile.curve, profile.significant);
  // The zoomed control is attached before the window is set, so the editor takes the window as its
  // bounds at once.
  overview->setZoomedControl(editor);
  overview->setZoomWindow(TExRect::fromEdges(-30, 3000, 30, 0));
  const TExRect b = *boundingRect(*profile.curve);
  // Widens the curve's bounding rectangle to -90..80 and by 1500 m above and below. Because the
  // zoom window still fits inside, it is not moved, and the editor keeps its bounds.
  overview->setGraphBounds(TExRect::fromEdges(-90, b.top() + 1500, 80, b.bottom() - 1500));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Hovering over a point in the editor must leave its bounds as the overview set them.
  mouse(editor, QEvent::MouseMove, editor->toClient(*(*profile.curve)[4]));
  EXPECT_EQ(editor->graphBounds(), TExRect::fromEdges(-30, 3000, 30, 0));
  EXPECT_TRUE(window.grab().save(zuftest::artifactPath("graph-controls-temperature.png")));
}

} // namespace
