#include "flight1_dlg.h"
#include "acquisition_events.h"
#include "dialog_units.h"
#include "runtime/station_runtime.h"
#include "station/strformat.h"
#include "station/wizard_script.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace station {

std::string zoneReadiness(bool nearZone) {
  return nearZone ? "- ОК (Ближняя)" : "- Внимание (Дальняя)";
}

std::string rangeReadiness(int coarseCount) {
  return coarseCount == 0 ? "- ОК (N=0)" : strprintf("- Внимание (N=%d)", coarseCount);
}

CFlight1Dlg::CFlight1Dlg(StationRuntime &runtime, AcquisitionEvents &events, QWidget *parent)
    : QDialog(parent), runtime_(runtime) {
  setObjectName("Flight1Dlg");
  setWindowTitle("Начало полета - Шаг 1/1");
  const QFont font = DialogUnits::dialogFont();
  setFont(font);

  auto *group = new QGroupBox("Готовность к выпуску");
  auto *grid = new QGridLayout(group);
  grid->addWidget(new QLabel("Проверьте режимы работы комплекса"), 0, 0, 1, 2);
  const StationReadings readings = runtime_.readings();
  zone_ = new QLabel(QString::fromStdString(zoneReadiness(readings.nearZone())));
  zone_->setObjectName("1010");
  tracking_ = new QLabel("-");
  tracking_->setObjectName("1011");
  const auto record = readings.rangeRecord();
  range_ = new QLabel(QString::fromStdString(rangeReadiness(record[1])));
  range_->setObjectName("1012");
  grid->addWidget(new QLabel("Зона"), 1, 0);
  grid->addWidget(zone_, 1, 1);
  grid->addWidget(new QLabel("Слежение"), 2, 0);
  grid->addWidget(tracking_, 2, 1);
  grid->addWidget(new QLabel("Дальность"), 3, 0);
  grid->addWidget(range_, 3, 1);
  grid->setColumnStretch(1, 1);

  auto_ = new QCheckBox("Автопуск");
  auto_->setObjectName("1006");
  back_ = new QPushButton("< Назад");
  back_->setObjectName("12323");
  back_->setEnabled(false);
  next_ = new QPushButton("Далее >");
  next_->setObjectName("12324");
  next_->setEnabled(false);
  launch_ = new QPushButton("Пуск");
  launch_->setObjectName("1");
  launch_->setDefault(true);
  cancel_ = new QPushButton("Отмена");
  cancel_->setObjectName("2");

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(auto_);
  buttons->addStretch(1);
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  buttons->addSpacing(8);
  buttons->addWidget(launch_);
  buttons->addWidget(cancel_);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);
  const DialogUnits units(font);
  setFixedSize(QSize(units.x(255), units.y(127)).expandedTo(sizeHint()));

  connect(auto_, &QCheckBox::toggled, this, &CFlight1Dlg::autoLaunchToggled);
  connect(launch_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  runtime_.prepareLaunchDetection();
  connect(&events, &AcquisitionEvents::launchSeen, this, [this] {
    if (auto_->isChecked()) {
      accept();
    }
  });
  // A release or the close ends the runtime's detection; the trace stays
  // open until the next mode command.
  connect(this, &QDialog::finished, this, [this] { runtime_.stopLaunchDetection(); });
}

const LaunchDetector *CFlight1Dlg::detector() const {
  return runtime_.launchDetector();
}

void CFlight1Dlg::autoLaunchToggled(bool on) {
  launch_->setEnabled(!on);
  if (on) {
    runtime_.armLaunchDetection();
  } else {
    runtime_.disarmLaunchDetection();
  }
}

int CFlight1Dlg::run(WizardScript *script) {
  if (script) {
    QTimer::singleShot(0, this, [this, script] { applyScript(*script); });
  }
  return exec();
}

void CFlight1Dlg::applyScript(WizardScript &script) {
  const std::string caption = windowTitle().toStdString();
  script.shown.push_back(caption);
  const std::optional<WizardAction> action = script.next(caption);
  if (!action) {
    reject();
    return;
  }
  for (const auto &[id, value] : action->fields) {
    if (id == 1006) {
      auto_->setChecked(value == "1");
    } else {
      script.mismatches.push_back(caption + ": no control " + std::to_string(id));
    }
  }
  if (action->press == 1 && launch_->isEnabled()) {
    launch_->click();
  } else if (action->press == 2) {
    cancel_->click();
  } else if (action->press != 0) {
    script.mismatches.push_back(caption + ": button " + std::to_string(action->press) + " cannot be pressed");
    reject();
  }
}

} // namespace station
