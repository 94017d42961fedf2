#include "arcview/flight_charts.h"

#include "arcdata/computations.h"

#include <QDateTime>
#include <vector>

namespace arcview {

namespace {
const QColor kRed(Qt::red);
const QColor kGreen(0, 128, 0);
const QColor kBlue(Qt::blue);
// The partner of a blue curve on the same chart: far from blue and navy in
// hue and lightness, so the two read apart on screen and in print.
const QColor kOrange(230, 110, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);
const QColor kBlack(Qt::black);
// Further soundings of a file, one colour each.
const QColor kOtherColors[] = {QColor(255, 140, 0), QColor(128, 0, 128),   QColor(0, 139, 139),
                               QColor(139, 69, 19), QColor(105, 105, 105), QColor(199, 21, 133)};

using SeriesList = std::vector<const arcdata::Series *>;
SeriesList joined(SeriesList a, const SeriesList &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const QString kTime = QStringLiteral("Время, с");
const QString kHeight = QStringLiteral("H/1000, гпм");

// Times of day go on a date-time axis, which shows local time: they are
// placed on one fixed local day.
arcdata::Series onDay(const arcdata::Series &s) {
  static const qint64 day = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
  arcdata::Series out = s;
  for (arcdata::PlotPoint &p : out) {
    p.x = static_cast<double>(day) + p.x * 1000.0;
  }
  return out;
}
// Two quantities against height, each a curve and its significant points:
// one on the bottom axis, one on the top.
struct Quantity {
  QString name;
  QString axisTitle;
  QColor color;
  // A quantity with a natural scale (humidity 0-100 %) keeps it while its
  // values fit; lo == hi: always fitted.
  double scaleLo = 0, scaleHi = 0;
  int scaleTicks = 6;
};

// The second axis of a side pair: its ticks fall between the first one's, so
// its grid lines would double the grid; its labels are enough.
QValueAxis *secondAxis(QChart *c, const QString &title, const QColor &color, Qt::Alignment side) {
  QValueAxis *axis = newAxis(c, title, color, side);
  axis->setGridLineVisible(false);
  return axis;
}

void fitQuantity(QValueAxis *axis, const Quantity &q, const SeriesList &series) {
  if (q.scaleHi > q.scaleLo) {
    fitAxisWithin(axis, Coordinate::X, series, q.scaleLo, q.scaleHi, q.scaleTicks);
  } else {
    fitAxis(axis, Coordinate::X, series);
  }
}

class ProfilePair {
public:
  ProfilePair() = default;
  ProfilePair(QChart *c, const Quantity &lower, const Quantity &upper)
      : lowerQ_(lower), upperQ_(upper), lowerAxis_(newAxis(c, lower.axisTitle, lower.color, Qt::AlignBottom)),
        upperAxis_(secondAxis(c, upper.axisTitle, upper.color, Qt::AlignTop)),
        height_(newAxis(c, kHeight, kBlack, Qt::AlignLeft)),
        lower_(newLine(c, lower.name, lower.color, lowerAxis_, height_)),
        upper_(newLine(c, upper.name, upper.color, upperAxis_, height_)),
        lowerPoints_(
            newPoints(c, lower.name + QStringLiteral(", особые точки"), lower.color, lowerAxis_, height_)),
        upperPoints_(
            newPoints(c, upper.name + QStringLiteral(", особые точки"), upper.color, upperAxis_, height_)) {}

  // The axes take in the curves of other soundings drawn with addOther.
  void show(const arcdata::Series &lower, const arcdata::Series &lowerPoints, const arcdata::Series &upper,
            const arcdata::Series &upperPoints, const SeriesList &otherLower = {},
            const SeriesList &otherUpper = {}) {
    fitQuantity(lowerAxis_, lowerQ_, joined({&lower, &lowerPoints}, otherLower));
    fitQuantity(upperAxis_, upperQ_, joined({&upper, &upperPoints}, otherUpper));
    fitAxis(height_, Coordinate::Y,
            joined(joined({&lower, &upper, &lowerPoints, &upperPoints}, otherLower), otherUpper));
    setPoints(lower_, lower);
    setPoints(upper_, upper);
    setPoints(lowerPoints_, lowerPoints);
    setPoints(upperPoints_, upperPoints);
  }

  // The two curves of another sounding in its own colour, the upper one dashed.
  std::array<QLineSeries *, 2> addOther(QChart *c, const QString &lowerName, const QString &upperName,
                                        const QColor &color, const arcdata::Series &lower,
                                        const arcdata::Series &upper) {
    QLineSeries *l = newLine(c, lowerName, color, lowerAxis_, height_);
    QLineSeries *u = newLine(c, upperName, color, upperAxis_, height_);
    QPen dashed = u->pen();
    dashed.setStyle(Qt::DashLine);
    u->setPen(dashed);
    setPoints(l, lower);
    setPoints(u, upper);
    return {l, u};
  }

private:
  Quantity lowerQ_, upperQ_;
  QValueAxis *lowerAxis_ = nullptr, *upperAxis_ = nullptr, *height_ = nullptr;
  QLineSeries *lower_ = nullptr, *upper_ = nullptr;
  QScatterSeries *lowerPoints_ = nullptr, *upperPoints_ = nullptr;
};

} // namespace

struct FlightCharts::Series {
  ProfilePair profiles; // temperature below, humidity on top
  ProfilePair wind;     // speed below, direction on top
  // Telemetry
  QValueAxis *tuTime, *tuT, *tuU;
  QScatterSeries *tuTemperature, *tuHumidity;
  // Coordinates
  QValueAxis *crdTime, *rangeAxis, *azimuthAxis;
  QLineSeries *range, *azimuth, *elevation, *height;
  // Trajectory
  QValueAxis *east, *north;
  QLineSeries *trajectory;
  // Ascent rate
  QValueAxis *rateTime;
  QLineSeries *rate;
  // Periods
  QDateTimeAxis *clock;
  QValueAxis *periodLeft, *periodRight;
  std::vector<BrokenLine> periods;
  // Curves of further soundings, made for each flight shown.
  std::vector<QXYSeries *> others;
};

FlightCharts::FlightCharts() : s_(std::make_unique<Series>()) {
  buildProfiles();
  buildWind();
  buildTelemetry();
  buildCoordinates();
  buildTrajectory();
  buildAscentRate();
  buildPeriods();
  const char *names[] = {"chartProfiles",   "chartWind",       "chartTelemetry", "chartCoordinates",
                         "chartTrajectory", "chartAscentRate", "chartPeriods"};
  for (int i = 0; i < kChartPages; ++i) {
    views_[i]->setObjectName(QString::fromLatin1(names[i]));
  }
}

FlightCharts::~FlightCharts() = default;

QString FlightCharts::caption(ChartPage page) {
  switch (page) {
  case ChartPage::Profiles:
    return QStringLiteral("Температура и Влажность");
  case ChartPage::Wind:
    return QStringLiteral("Ветер");
  case ChartPage::Telemetry:
    return QStringLiteral("Телеметрия");
  case ChartPage::Coordinates:
    return QStringLiteral("Координаты");
  case ChartPage::Trajectory:
    return QStringLiteral("Траектория");
  case ChartPage::AscentRate:
    return QStringLiteral("Скорость подъема");
  case ChartPage::Periods:
    return QStringLiteral("TD");
  }
  return {};
}

void FlightCharts::buildProfiles() {
  QChart *c = newChart();
  s_->profiles = ProfilePair(c, {QStringLiteral("T"), QStringLiteral("T, °C"), kRed},
                             {QStringLiteral("U"), QStringLiteral("U, %"), kGreen, 0, 100});
  views_[0] = new ArcChartView(c);
}

void FlightCharts::buildWind() {
  QChart *c = newChart();
  s_->wind = ProfilePair(c, {QStringLiteral("f"), QStringLiteral("f, м/с"), kBlue},
                         {QStringLiteral("D"), QStringLiteral("D, °"), kOrange, 0, 360, 5});
  views_[1] = new ArcChartView(c);
}

void FlightCharts::buildTelemetry() {
  QChart *c = newChart();
  Series &s = *s_;
  s.tuTime = newAxis(c, kTime, kBlack, Qt::AlignBottom);
  s.tuT = newAxis(c, QStringLiteral("T, °C"), kRed, Qt::AlignLeft);
  s.tuU = secondAxis(c, QStringLiteral("U,%"), kGreen, Qt::AlignRight);
  s.tuTemperature = newPoints(c, QStringLiteral("T"), kRed, s.tuTime, s.tuT, 2);
  s.tuHumidity = newPoints(c, QStringLiteral("U"), kGreen, s.tuTime, s.tuU, 2);
  views_[2] = new ArcChartView(c);
}

void FlightCharts::buildCoordinates() {
  QChart *c = newChart();
  Series &s = *s_;
  s.crdTime = newAxis(c, kTime, kBlack, Qt::AlignBottom);
  s.rangeAxis = newAxis(c, QStringLiteral("D, km"), kNavy, Qt::AlignLeft);
  s.azimuthAxis = secondAxis(c, QStringLiteral("A, °"), kOrange, Qt::AlignRight);
  // The two extra vertical axes sit at the right edge, without grid lines.
  elevation_ = newAxis(c, QStringLiteral("El,°"), kTeal, Qt::AlignRight);
  elevation_->setLabelsColor(kGreen);
  elevation_->setGridLineVisible(false);
  height_ = newAxis(c, QStringLiteral("Z, km"), kMaroon, Qt::AlignRight);
  height_->setLabelsColor(kMaroon);
  height_->setGridLineVisible(false);
  s.range = newLine(c, QStringLiteral("D"), kNavy, s.crdTime, s.rangeAxis);
  s.azimuth = newLine(c, QStringLiteral("A"), kOrange, s.crdTime, s.azimuthAxis);
  s.elevation = newLine(c, QStringLiteral("El"), kGreen, s.crdTime, elevation_);
  s.height = newLine(c, QStringLiteral("Z"), kMaroon, s.crdTime, height_);
  views_[3] = new ArcChartView(c);
}

void FlightCharts::buildTrajectory() {
  QChart *c = newChart();
  Series &s = *s_;
  s.east = newAxis(c, QStringLiteral("X, км"), kBlack, Qt::AlignBottom);
  s.north = newAxis(c, QStringLiteral("Y, км"), kBlack, Qt::AlignLeft);
  s.trajectory = newLine(c, QStringLiteral("Траектория"), kBlue, s.east, s.north);
  labels_ = new PointLabels(c, s.trajectory);
  views_[4] = new ArcChartView(c);
}

void FlightCharts::buildAscentRate() {
  QChart *c = newChart();
  Series &s = *s_;
  s.rateTime = newAxis(c, kTime, kBlack, Qt::AlignBottom);
  QValueAxis *va = newAxis(c, QStringLiteral("Va, м/c"), kBlack, Qt::AlignLeft);
  va->setRange(0, 15);
  va->setTickCount(6);
  s.rate = newLine(c, QStringLiteral("Va"), kBlue, s.rateTime, va, 2);
  views_[5] = new ArcChartView(c);
}

void FlightCharts::buildPeriods() {
  QChart *c = newChart();
  Series &s = *s_;
  s.clock = new QDateTimeAxis;
  s.clock->setFormat(QStringLiteral("h:m:s"));
  c->addAxis(s.clock, Qt::AlignBottom);
  s.periodLeft = newAxis(c, QStringLiteral("мкс"), kBlack, Qt::AlignLeft);
  s.periodRight = secondAxis(c, QStringLiteral("мкс'"), kNavy, Qt::AlignRight);
  const struct {
    const char *name;
    QColor color;
    QValueAxis *axis;
  } lines[] = {{"Tr", kNavy, s.periodRight},
               {"Tt1", kRed, s.periodLeft},
               {"Tu", kGreen, s.periodLeft},
               {"Tt2", kMaroon, s.periodLeft}};
  for (const auto &l : lines) {
    QLineSeries *line = newLine(c, QString::fromLatin1(l.name), l.color, s.clock, l.axis);
    // Only changes are recorded: a value held until a gap is a single point,
    // which a line alone would not show.
    line->setPointsVisible(true);
    line->setMarkerSize(4);
    s.periods.emplace_back(c, line);
  }
  views_[6] = new ArcChartView(c);
}

void FlightCharts::show(const arcdata::FlightPlot &p) {
  Series &s = *s_;
  using C = Coordinate;
  // Every range change redraws the series on the axis: empty them first, set
  // the ranges, then hand over the points once.
  for (BrokenLine &line : s.periods) {
    line.set({});
  }
  for (QXYSeries *other : s.others) {
    other->chart()->removeSeries(other);
    delete other;
  }
  s.others.clear();
  for (ArcChartView *v : views_) {
    if (v->chart()->isZoomed()) {
      v->chart()->zoomReset();
    }
    for (QAbstractSeries *series : v->chart()->series()) {
      static_cast<QXYSeries *>(series)->clear();
    }
  }

  SeriesList otherT, otherU, otherF, otherD, otherTrajectories;
  for (const arcdata::OtherSounding &o : p.others) {
    otherT.push_back(&o.temperature);
    otherU.push_back(&o.humidity);
    otherF.push_back(&o.windSpeed);
    otherD.push_back(&o.windDirection);
    otherTrajectories.push_back(&o.trajectory);
  }
  s.profiles.show(p.temperature, p.spTemperature, p.humidity, p.spHumidity, otherT, otherU);
  s.wind.show(p.windSpeed, p.spSpeed, p.windDirection, p.spDirection, otherF, otherD);
  for (std::size_t i = 0; i < p.others.size(); ++i) {
    const arcdata::OtherSounding &o = p.others[i];
    const QColor color = kOtherColors[i % std::size(kOtherColors)];
    const QString name = QStringLiteral(" ") + QString::fromStdString(o.name);
    for (QLineSeries *line :
         s.profiles.addOther(views_[0]->chart(), QStringLiteral("T") + name, QStringLiteral("U") + name,
                             color, o.temperature, o.humidity)) {
      s.others.push_back(line);
    }
    for (QLineSeries *line :
         s.wind.addOther(views_[1]->chart(), QStringLiteral("f") + name, QStringLiteral("D") + name, color,
                         o.windSpeed, o.windDirection)) {
      s.others.push_back(line);
    }
    QLineSeries *path = newLine(views_[4]->chart(), QString::fromStdString(o.name), color, s.east, s.north);
    setPoints(path, o.trajectory);
    s.others.push_back(path);
  }

  fitAxis(s.tuTime, C::X, {&p.tuTemperature, &p.tuHumidity});
  fitAxis(s.tuT, C::Y, {&p.tuTemperature});
  fitAxisWithin(s.tuU, C::Y, {&p.tuHumidity}, 0, 100, 6);
  setPoints(s.tuTemperature, p.tuTemperature);
  setPoints(s.tuHumidity, p.tuHumidity);

  fitAxis(s.crdTime, C::X, {&p.range, &p.azimuth, &p.elevation, &p.height});
  fitAxis(s.rangeAxis, C::Y, {&p.range});
  fitAxis(s.azimuthAxis, C::Y, {&p.azimuth});
  fitAxis(elevation_, C::Y, {&p.elevation});
  fitAxis(height_, C::Y, {&p.height});
  setPoints(s.range, p.range);
  setPoints(s.azimuth, p.azimuth);
  setPoints(s.elevation, p.elevation);
  setPoints(s.height, p.height);

  fitAxis(s.east, C::X, joined({&p.trajectory}, otherTrajectories));
  fitAxis(s.north, C::Y, joined({&p.trajectory}, otherTrajectories));
  const std::vector<std::size_t> drawn = setPoints(s.trajectory, p.trajectory);
  std::vector<QString> times;
  times.reserve(drawn.size());
  for (const std::size_t i : drawn) {
    times.push_back(i < p.trajectoryTimes.size() ? QString::number(p.trajectoryTimes[i]) : QString());
  }
  labels_->setLabels(std::move(times));

  fitAxis(s.rateTime, C::X, {&p.ascentRate});
  setPoints(s.rate, p.ascentRate);

  const std::array<arcdata::Series, 4> periods = {onDay(arcdata::stairs(p.periods[0])), onDay(p.periods[1]),
                                                  onDay(p.periods[2]), onDay(p.periods[3])};
  if (const auto span = valueRange(C::X, {&p.periods[0], &p.periods[1], &p.periods[2], &p.periods[3]})) {
    // Times of day in seconds. A single moment gets a minute on each side;
    // ticks fall on whole seconds, minutes or hours.
    auto [lo, hi] = *span;
    if (hi - lo < 1) {
      lo -= 60;
      hi += 60;
    }
    static const std::vector<double> steps = {1,   2,   5,    10,   15,   20,   30,    60,    120,   300,
                                              600, 900, 1200, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    const Ticks t = wholeTicks(lo, hi, steps, 6);
    const auto clockTime = [](double seconds) {
      return QDateTime::fromMSecsSinceEpoch(
          static_cast<qint64>(onDay({arcdata::PlotPoint{seconds, 0}}).front().x));
    };
    s.clock->setRange(clockTime(t.min), clockTime(t.max));
    s.clock->setTickCount(t.count);
  }
  fitIntegerAxis(s.periodRight, C::Y, {&periods[0]});
  fitIntegerAxis(s.periodLeft, C::Y, {&periods[1], &periods[2], &periods[3]});
  for (std::size_t k = 0; k < periods.size(); ++k) {
    s.periods[k].set(periods[k]);
  }

  auto any = [](const SeriesList &list) {
    for (const arcdata::Series *x : list) {
      if (!x->empty()) {
        return true;
      }
    }
    return false;
  };
  hasData_ = {any(joined(joined({&p.temperature, &p.humidity}, otherT), otherU)),
              any(joined(joined({&p.windSpeed, &p.windDirection}, otherF), otherD)),
              any({&p.tuTemperature, &p.tuHumidity}),
              any({&p.range, &p.height}),
              any(joined({&p.trajectory}, otherTrajectories)),
              any({&p.ascentRate}),
              any({&p.periods[0], &p.periods[1], &p.periods[2], &p.periods[3]})};
}

} // namespace arcview
