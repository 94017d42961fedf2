#include "arcview/diagram_page.h"

#include "arcdata/diagram.h"
#include "thermo/index_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <map>

namespace arcview {

TDiagramPage::TDiagramPage(QWidget *parent)
    : QWidget(parent), diagram_(new TAeroDiagram), emagram_(new QCheckBox(QStringLiteral("Эмаграмма"))),
      parcel_(new QComboBox), panel_(new QPlainTextEdit) {
  setObjectName(QStringLiteral("diagramPage"));
  parcel_->setObjectName(QStringLiteral("parcelChooser"));
  parcel_->addItems({QStringLiteral("Приземная частица"), QStringLiteral("Смешанный слой 100 гПа"),
                     QStringLiteral("Наиболее неустойчивая")});
  parcel_->setCurrentIndex(1);
  emagram_->setObjectName(QStringLiteral("emagramSwitch"));
  panel_->setObjectName(QStringLiteral("indexPanel"));
  panel_->setReadOnly(true);
  QFont fixed(QStringLiteral("Courier New"), 9);
  fixed.setStyleHint(QFont::Monospace);
  panel_->setFont(fixed);
  panel_->setFixedWidth(270);

  auto *side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Частица:")));
  side->addWidget(parcel_);
  side->addWidget(emagram_);
  side->addWidget(panel_, 1);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(diagram_, 1);
  layout->addLayout(side);

  connect(emagram_, &QCheckBox::toggled, this,
          [this](bool on) { diagram_->setKind(on ? DiagramKind::Emagram : DiagramKind::SkewT); });
  connect(parcel_, &QComboBox::currentIndexChanged, this,
          [this](int i) { diagram_->setParcel(static_cast<ParcelChoice>(i)); });
  diagram_->setParcel(ParcelChoice::MixedLayer);
}

bool TDiagramPage::show(const arcdata::FlightPlot &plot) {
  hasData_ = false;
  thermo::StabilityIndices indices;
  std::size_t levels = 0;
  if (!plot.diagram.empty()) {
    const thermo::Sounding s = arcdata::thermoSounding(plot.diagram.front());
    levels = s.levels.size();
    hasData_ = levels >= 2;
    if (hasData_) {
      indices = thermo::computeIndices(s);
    }
  }
  diagram_->setSoundings(hasData_ ? plot.diagram : std::vector<arcdata::DiagramSounding>{}, indices);
  panel_->setPlainText(hasData_ ? indexPanelText(indices, plot.diagram.front().fullResolution, levels)
                                : QString());
  return hasData_;
}

QString indexPanelText(const thermo::StabilityIndices &indices, bool fullResolution, std::size_t levels) {
  const std::map<std::string, const char *> headings = {
      {"sb_lcl_p", "Приземная частица"},        {"ml_lcl_p", "Смешанный слой 100 гПа"},
      {"mu_lcl_p", "Наиболее неустойчивая"},    {"lifted_index", "Индексы"},
      {"precipitable_water", "Влага и уровни"}, {"shear_0_1km", "Сдвиг ветра"},
      {"tropopause_p", "Тропопаузы"},           {"max_wind_p", "Максимальный ветер"}};
  QString text = QStringLiteral("Уровней: %1 (%2)\n")
                     .arg(levels)
                     .arg(fullResolution ? QStringLiteral("все отсчёты") : QStringLiteral("уровни таблицы"));
  bool tropopause = false, maxWind = false;
  for (const thermo::IndexRow &r : thermo::indexRows(indices)) {
    const auto h = headings.find(r.name);
    const bool repeat = (r.name == "tropopause_p" && tropopause) || (r.name == "max_wind_p" && maxWind);
    tropopause |= r.name == "tropopause_p";
    maxWind |= r.name == "max_wind_p";
    if (h != headings.end() && !repeat) {
      text += QStringLiteral("\n") + QString::fromUtf8(h->second) + QStringLiteral("\n");
    }
    text += QStringLiteral("%1 %2 %3\n")
                .arg(QString::fromStdString(r.name), -19)
                .arg(QString::fromStdString(r.value), 8)
                .arg(QString::fromStdString(r.unit));
  }
  return text;
}

} // namespace arcview
