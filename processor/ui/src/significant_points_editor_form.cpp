/*
 * Provides a dialog step for the wind direction, wind speed, temperature and humidity profiles.
 * For each one it draws the measured curve and its significant points in an overview chart and an
 * editable zoomed chart, and the operator adds or removes points by clicking. The constructor
 * copies the measured profiles and keeps each profile's automatic selection. Entering the step
 * forward fills the creator's point sets from the archive or by generation, and rebuildPointLists
 * turns them into the lists the charts draw. Leaving forward writes those lists back into the sets
 * and may archive them; modified_ and regenerated_ decide whether there is anything to save.
 */
#include "ui/significant_points_editor_form.h"

#include "engine/missing.h"
#include "engine/probe_data_profile.h"
#include "engine/series.h"
#include "engine/significant_points_merge.h"
#include "engine/standard_pressures.h"
#include "engine/wind_profile.h"
#include "ui/os_exception.h"
#include "ui/question_prompt.h"
#include "ui/significant_point_lists.h"
#include "ui/xy_graph_control_editable.h"
#include "ui/xy_graph_control_with_zoom.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace zuf {
namespace {

struct TabLook {
  const char *title;
  double valueMin, valueMax;         // the overview's value range
  double zoomValueMax, zoomValueMin; // the first zoom window
  double gridX;                      // the editing control's value spacing
  // Message shown when archived points for this profile no longer fit the measured profile.
  const char *mismatch;
};

// Zoom windows start at height 0 to 3000 m.
const TabLook kTabs[TSignificantPointsEditorForm::kProfiles] = {
    {"Направление ветра", -60, 360, 180, 0, 20,
     "Ошибочные значения особых точек по направлению ветра !!! Они будут сгенерированы заново."},
    {"Скорость ветра", -30, 150, 50, 0, 10,
     "Ошибочные значения особых точек по скорости ветра !!! Они будут сгенерированы заново."},
    {"Температура", -90, 80, 30, -30, 10,
     "Ошибочные значения особых точек по температуре!!! Они будут сгенерированы заново."},
    {"Влажность", -20, 100, 50, 0, 10,
     "Ошибочные значения особых точек по влажности !!! Они будут сгенерированы заново."},
};

// Pairs each selected value (x) with its height (y), stopping at the shorter of the two arrays.
std::vector<TExPoint> pointsOf(const SignificantPoints &s) {
  std::vector<TExPoint> out;
  for (std::size_t i = 0; i < s.selectedHeights().size() && i < s.selectedValues().size(); ++i) {
    out.push_back({s.selectedValues()[i], s.selectedHeights()[i]});
  }
  return out;
}

// Splits points back into parallel height and value arrays, narrowed to float.
PointSeries seriesOf(const std::vector<TExPoint> &points) {
  PointSeries out;
  for (const TExPoint &p : points) {
    out.heights.push_back(static_cast<float>(p.y));
    out.values.push_back(static_cast<float>(p.x));
  }
  return out;
}

} // namespace

TSignificantPointsEditorForm::TSignificantPointsEditorForm(platform::Prompt &prompt,
                                                           KN4TelegrammCreator &creator,
                                                           std::unique_ptr<SPointsArchiver> archiver,
                                                           QWidget *parent)
    : AbstractDialogStep(parent), prompt_(prompt), creator_(creator), archiver_(std::move(archiver)),
      kind_(creator.kind()) {
  ProfilesAnalyser &analyser = creator_.analyser();
  analyser.calculateWindProfile(); // builds the probe profile too
  const WindProfile *wind = analyser.windProfile();
  const ProbeDataProfile *probe = analyser.probeProfile();
  // h100_ stays empty when there is no probe profile or no valid height at 100 hPa.
  if (probe && isValid(probe->heightAtPressure(k100hPa))) {
    h100_ = probe->heightAtPressure(k100hPa);
  }
  // Gives the conditionals an empty vector to refer to when a wind or probe profile is absent.
  static const std::vector<float> none;
  const auto &wh = wind ? wind->heights() : none;
  const auto &ph = probe ? probe->heights() : none;
  profiles_[WindDirection].heights = wh;
  profiles_[WindDirection].values = wind ? wind->directions() : none;
  // Direction tolerance is checked on the unwrapped values; the other profiles check their plain
  // values.
  profiles_[WindDirection].checkValues = unwrapDirections(profiles_[WindDirection].values);
  profiles_[WindSpeed].heights = wh;
  profiles_[WindSpeed].values = wind ? wind->speeds() : none;
  profiles_[Temperature].heights = ph;
  profiles_[Temperature].values = probe ? probe->temperatures() : none;
  profiles_[Humidity].heights = ph;
  profiles_[Humidity].values = probe ? probe->humidities() : none;
  for (int i = 0; i < kProfiles; ++i) {
    ProfileView &p = profiles_[i];
    if (i != WindDirection) {
      p.checkValues = p.values;
    }
    // Only wind direction breaks where it crosses north.
    p.fullCurve = makeCurveList(p.values, p.heights, i == WindDirection);
    *p.curve = p.fullCurve;
    // The automatic selection, to go back to whenever the sets are selected anew.
    p.selected = std::make_unique<SignificantPoints>(set(i));
    p.zoom = TExRect::fromEdges(kTabs[i].zoomValueMin, 3000, kTabs[i].zoomValueMax, 0);
  }

  QWidget *panel = controlsPanel();
  panel->setFixedSize(602, 420); // two 290 × 289 charts side by side and the buttons below
  auto *layout = new QVBoxLayout(panel);
  auto *title =
      new QLabel("Просмотр и редактирование особых точек профилей ветра, температуры и влажности", panel);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setWordWrap(true);
  layout->addWidget(title);
  tabs_ = new QTabBar(panel);
  tabs_->setToolTip("Выберите профиль для просмотра и редактирования.");
  for (const TabLook &t : kTabs) {
    tabs_->addTab(t.title);
  }
  layout->addWidget(tabs_);
  auto *graphs = new QHBoxLayout;
  overview_ = new TXYGraphControlWithZoom(panel);
  overview_->setObjectName("GraphControlWithZoom");
  zoomed_ = new TXYGraphControlEditable(panel);
  zoomed_->setObjectName("ZoomedGraphControl");
  for (QWidget *w : {static_cast<QWidget *>(overview_), static_cast<QWidget *>(zoomed_)}) {
    w->setFixedSize(290, 289);
    graphs->addWidget(w);
  }
  layout->addLayout(graphs);
  auto *buttons = new QHBoxLayout;
  load_ = new QPushButton("Вернуть из архива", panel);
  load_->setToolTip("Вернуть запусанные в архиве особые точки.");
  generate_ = new QPushButton("Сгенерировать", panel);
  generate_->setToolTip("Расставить особые точки автоматически.");
  archive_ = new QCheckBox("Записать в архив", panel);
  archive_->setChecked(archiver_ != nullptr);
  archive_->setEnabled(archiver_ != nullptr);
  buttons->addWidget(load_);
  buttons->addWidget(generate_);
  buttons->addStretch();
  buttons->addWidget(archive_);
  layout->addLayout(buttons);

  // Each graph object below is shared by both charts, so one setPoints call in showTab updates
  // both. The overview draws small points, and the zoomed chart draws the curve's own points and
  // the big points.
  overviewGrid_ = std::make_shared<XYGraphGrid>();
  overviewGrid_->setMarkCounts(10, 15);
  zoomedGrid_ = std::make_shared<XYGraphGrid>();
  curveLine_ = std::make_shared<XYGraphOfLines>();
  curveLine_->pen = QPen(Qt::green, 1);
  curvePoints_ = std::make_shared<XYGraphOfPoints>();
  curvePoints_->size = 1;
  curvePoints_->brush = QBrush(Qt::darkGreen);
  curvePoints_->pen = QPen(Qt::darkGreen, 1);
  pointLine_ = std::make_shared<XYGraphOfLines>();
  bigPoints_ = std::make_shared<XYGraphOfPoints>();
  bigPoints_->size = 4;
  bigPoints_->brush = QBrush(Qt::red);
  bigPoints_->pen = QPen(Qt::red, 1);
  smallPoints_ = std::make_shared<XYGraphOfPoints>();
  smallPoints_->size = 2;
  for (const auto &g : std::initializer_list<std::shared_ptr<XYGraphBase>>{overviewGrid_, curveLine_,
                                                                           pointLine_, smallPoints_}) {
    overview_->addGraph(g);
  }
  for (const auto &g : std::initializer_list<std::shared_ptr<XYGraphBase>>{
           zoomedGrid_, curveLine_, curvePoints_, pointLine_, bigPoints_}) {
    zoomed_->addGraph(g);
  }
  overview_->setZoomedControl(zoomed_);

  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { setCurrentTab(tab); });
  // guardedSlot wraps a call that captures this click's arguments and runs it at once.
  connect(zoomed_, &TXYGraphControlEditable::OnPointClick, this,
          [this](bool significant, int index) { guardedSlot([&] { pointClicked(significant, index); })(); });
  // Generation changes only the creator's sets, so the lists must be rebuilt before the charts
  // show the result.
  connect(generate_, &QPushButton::clicked, this, guardedSlot([this] {
            generate();
            rebuildPointLists();
          }));
  connect(load_, &QPushButton::clicked, this, guardedSlot([this] { loadFromArchive(); }));
  showTab();
}

TSignificantPointsEditorForm::~TSignificantPointsEditorForm() = default;

// Any index other than the first three maps to humidity.
SignificantPoints &TSignificantPointsEditorForm::set(int profile) {
  switch (profile) {
  case WindDirection:
    return creator_.windDirectionPoints();
  case WindSpeed:
    return creator_.windSpeedPoints();
  case Temperature:
    return creator_.temperaturePoints();
  default:
    return creator_.humidityPoints();
  }
}

// True only when askTwoButtons returns 1.
bool TSignificantPointsEditorForm::yes(const std::string &message) {
  return askTwoButtons(prompt_, {"Подтвердите...", message, "Да", "Нет"}) == 1;
}

void TSignificantPointsEditorForm::error(const std::string &message) {
  askTwoButtons(prompt_, {"Ошибка...", message, "Да", ""});
}

// The archiver fills top; without an archiver this is false.
bool TSignificantPointsEditorForm::storedPoints(float &top) const {
  return archiver_ && archiver_->exists(top);
}

void TSignificantPointsEditorForm::refreshLoadButton() {
  float top = 0;
  const bool stored = storedPoints(top);
  // Load is offered only when points are stored and storedPointsServe accepts them for this kind
  // and height.
  load_->setEnabled(stored && storedPointsServe(kind_, top, h100_));
}

// Needs a non-null archiver_. The four blocks arrive in profile index order, matching kTabs and
// profiles_.
void TSignificantPointsEditorForm::load() {
  load_->setEnabled(false);
  generate_->setEnabled(true);
  modified_ = false;
  regenerated_ = false;
  PointSeries blocks[kProfiles];
  archiver_->load(blocks[0], blocks[1], blocks[2], blocks[3]);
  for (int i = 0; i < kProfiles; ++i) {
    const ProfileView &p = profiles_[i];
    PointSeries &b = blocks[i];
    // Every stored point must still be a point of the measured profile; a
    // block cut short by a damaged file does not fit either.
    if (fitToProfile(b, p.heights, p.values)) {
      set(i).setSelection(b.heights, b.values);
      continue;
    }
    // On a mismatch the profile goes back to its automatic selection and counts as modified so it
    // will be saved. Load is offered again if the stored points still serve.
    error(kTabs[i].mismatch);
    set(i) = *p.selected;
    modified_ = true;
    generate_->setEnabled(true);
    refreshLoadButton();
  }
}

// regenerated_ makes save write even when nothing was edited by hand.
void TSignificantPointsEditorForm::generate() {
  refreshLoadButton();
  generate_->setEnabled(false);
  modified_ = false;
  regenerated_ = true;
  for (int i = 0; i < kProfiles; ++i) {
    regenerate(set(i), *profiles_[i].selected, kind_, h100_);
  }
}

// Returns quietly when the archive holds nothing.
void TSignificantPointsEditorForm::loadFromArchive() {
  float top = 0;
  if (!storedPoints(top)) {
    return;
  }
  load();
  rebuildPointLists();
}

void TSignificantPointsEditorForm::rebuildPointLists() {
  for (int i = 0; i < kProfiles; ++i) {
    ProfileView &p = profiles_[i];
    TExList points = makePointList(pointsOf(set(i)), p.fullCurve);
    // Each cut starts from fullCurve, so earlier cuts do not add up.
    TExList curve = p.fullCurve;
    // Nothing empties both lists. Any other part short of All cuts them at the 100 hPa height,
    // keeping heights at or below it for UpTo100 and above it otherwise.
    const ShownPart shown = shownPart(kind_, h100_);
    if (shown == ShownPart::Nothing) {
      points.clear();
      curve.clear();
    } else if (shown != ShownPart::All) {
      points = cutAtHeight(points, *h100_, shown == ShownPart::UpTo100);
      curve = cutAtHeight(curve, *h100_, shown == ShownPart::UpTo100);
    }
    *p.points = std::move(points);
    *p.curve = std::move(curve);
  }
  showTab();
}

void TSignificantPointsEditorForm::setCurrentTab(int tab) {
  // Selecting the tab already shown does nothing, which also ends the currentChanged signal raised
  // again by setCurrentIndex.
  if (tab < 0 || tab >= kProfiles || tab == current_) {
    return;
  }
  // Stores the old tab's zoom window so each tab reopens where it was left.
  profiles_[current_].zoom = overview_->zoomWindow();
  current_ = tab;
  if (tabs_->currentIndex() != tab) {
    tabs_->setCurrentIndex(tab);
  }
  showTab();
}

void TSignificantPointsEditorForm::showTab() {
  ProfileView &p = profiles_[current_];
  const TabLook &look = kTabs[current_];
  curveLine_->setPoints(p.curve);
  curvePoints_->setPoints(p.curve);
  pointLine_->setPoints(p.points);
  bigPoints_->setPoints(p.points);
  smallPoints_->setPoints(p.points);
  zoomed_->setClickableLists(p.curve, p.points);
  const auto bounds = boundingRect(*p.curve);
  // Pads the curve's height span by 1500 on each side; an empty curve gets a range of -2000 to
  // 40000.
  const double low = bounds ? bounds->bottom() - 1500 : -2000;
  const double high = bounds ? bounds->top() + 1500 : 40000;
  overview_->setGraphBounds(TExRect::fromEdges(look.valueMin, high, look.valueMax, low));
  overview_->setZoomWindow(p.zoom);
  // Grid lines use the tab's value spacing and every 500 of height.
  zoomedGrid_->setSpacing(look.gridX, 500);
  checkTolerance();
  overview_->update();
  zoomed_->update();
}

// Tests a copy of the current set holding the edited points, so the creator's set is not touched.
// The point line and small points turn black when the copy is within tolerance and red otherwise.
void TSignificantPointsEditorForm::checkTolerance() {
  const ProfileView &p = profiles_[current_];
  std::vector<float> h, v;
  for (const TExPoint &pt : withoutNulls(*p.points)) {
    h.push_back(static_cast<float>(pt.y));
    float value = static_cast<float>(pt.x);
    // Wind direction is checked on the curve made continuous across north.
    for (std::size_t j = 0; current_ == WindDirection && j < p.heights.size(); ++j) {
      if (p.heights[j] == h.back()) {
        value = p.checkValues[j];
        break;
      }
    }
    v.push_back(value);
  }
  SignificantPoints trial = set(current_);
  trial.setSelection(std::move(h), std::move(v));
  withinTolerance_ = trial.checkTolerance(p.heights, p.checkValues);
  const QColor colour = withinTolerance_ ? Qt::black : Qt::red;
  pointLine_->pen = QPen(colour, 1);
  smallPoints_->pen = QPen(colour, 1);
  smallPoints_->brush = QBrush(colour);
}

void TSignificantPointsEditorForm::pointClicked(bool significantPoint, int index) {
  ProfileView &p = profiles_[current_];
  // A click on a significant point removes it and a click on a curve point adds it. index is into
  // the point list or the curve accordingly.
  const bool changed = significantPoint ? removeSignificantPoint(*p.points, *p.curve, index, h100_)
                                        : addSignificantPoint(*p.points, *p.curve, index);
  if (!changed) {
    return;
  }
  modified_ = true;
  generate_->setEnabled(true);
  refreshLoadButton();
  checkTolerance();
  overview_->update();
  zoomed_->update();
}

// Backward entry keeps the current lists. Forward entry loads stored points but generates over
// them when they do not serve, and generates directly when nothing is stored.
bool TSignificantPointsEditorForm::enterStep(QWidget *parentPanel, bool forward) {
  if (forward) {
    float top = 0;
    if (storedPoints(top)) {
      load();
      if (!storedPointsServe(kind_, top, h100_)) {
        generate();
      }
    } else {
      generate();
    }
    rebuildPointLists();
  }
  AbstractDialogStep::enterStep(parentPanel, forward);
  showTab();
  return true;
}

void TSignificantPointsEditorForm::writeBack() {
  // The boundary is taken from the temperature profile's heights and used for all four sets.
  const std::optional<double> boundary = editBoundary(kind_, h100_, profiles_[Temperature].heights);
  for (int i = 0; i < kProfiles; ++i) {
    takeEdits(set(i), seriesOf(withoutNulls(*profiles_[i].points)), kind_, boundary);
  }
}

bool TSignificantPointsEditorForm::save() {
  float top = 0;
  const bool stored = storedPoints(top);
  if (!modified_ && !regenerated_) {
    return true;
  }
  // The same ask flag decides which part of each set archivedPart keeps.
  const bool ask = asksBeforeOverwriting(kind_, stored, top, h100_);
  if (ask && !yes("Изменения, внесенные в особые точки будут записаны в архив поверх предыдущей версии. "
                  "Продолжать ?")) {
    return false;
  }
  PointSeries series[kProfiles];
  for (int i = 0; i < kProfiles; ++i) {
    series[i] = archivedPart(set(i), kind_, h100_, ask);
  }
  try {
    archiver_->save(series[0], series[1], series[2], series[3]);
  } catch (const std::exception &e) {
    // Not stored: the operator stays and may clear "Записать в архив".
    error(e.what());
    return false;
  }
  modified_ = false;
  regenerated_ = false;
  load_->setEnabled(false);
  return true;
}

bool TSignificantPointsEditorForm::leaveStep(bool forward) {
  if (forward) {
    writeBack();
    // Writing back comes first so that save archives the edits. The step refuses to leave only
    // when a save was tried and either failed or the operator declined to overwrite.
    if (archiver_ && archive_->isChecked() && !save()) {
      return false;
    }
  }
  return AbstractDialogStep::leaveStep(forward);
}

} // namespace zuf
