// Flight preparation, steps 1 and 2: aiming the antenna and choosing the sonde.
#include "platform/prompt.h"
#include "pre_flight_dlgs.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/strformat.h"
#include "telemetry/serial_link.h"
#include "telemetry/sonde_catalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace station {

CPreFlight1Dlg::CPreFlight1Dlg(WizardContext &context, QWidget *parent)
    : CWizardStepDlg(context, "Подготовка полета - Шаг 1/6", parent) {
  // Read once here, so the shown angles do not follow later changes to the configuration.
  const StationConfig &c = ctx_.services.config;
  addGroup("Наведение антенны");
  addLabel("Пожалуйста, включите приводы и наведите антенну на радиозонд.", dlu(14, 15, 227, 18));
  addLabel("Точка 1", dlu(14, 34, 110, 9));
  // Two decimals, so an azimuth of 12.5 shows as "Азимут, [гр.] = 12.50".
  addLabel(QString::fromStdString(strprintf("Азимут, [гр.] = %.2f", static_cast<double>(c.Point1Azimuth))),
           dlu(20, 45, 104, 9));
  addLabel(
      QString::fromStdString(strprintf("Угол места, [гр.] = %.2f", static_cast<double>(c.Point1Elevation))),
      dlu(20, 55, 104, 9));
  auto *aim1 = new QPushButton("Навести", this);
  aim1->setGeometry(dlu(20, 68, 60, 14));
  // With auto-default off, Enter in this step does not aim the antenna.
  aim1->setAutoDefault(false);
  registerControl(12325, aim1);
  connect(aim1, &QPushButton::clicked, this, [this] { aim(); });

  // Point 2 is shown for the operator's orientation only.
  for (QLabel *l :
       {addLabel("Точка 2", dlu(130, 34, 110, 9)), addLabel("Азимут, [гр.] =", dlu(136, 45, 104, 9)),
        addLabel("Угол места, [гр.] =", dlu(136, 55, 104, 9))}) {
    l->setEnabled(false);
  }
  auto *aim2 = new QPushButton("Навести", this);
  aim2->setGeometry(dlu(136, 68, 60, 14));
  // Disabled, and no click handler is connected.
  aim2->setEnabled(false);
  registerControl(12326, aim2);

  // Only Next is enabled; this is the first step.
  setNavigation(false, true, false);
}

void CPreFlight1Dlg::aim() {
  const StationServices &s = ctx_.services;
  // The offsets come from point 1 in the configuration and the current azimuth and elevation codes
  // loaded from the shared state.
  const telemetry::AimOffsets o =
      telemetry::aimAtPoint1(s.config, s.state.AzimuthCode.load(), s.state.ElevationCode.load());
  // Refused while the link is closed; nothing is shown either way. The
  // antenna keeps turning when the operator moves on before it has started.
  s.link.queueDriveOffsets(o.azimuth, o.elevation, 12325, ctx_.panelTarget);
}

CPreFlight2Dlg::CPreFlight2Dlg(WizardContext &context, QWidget *parent)
    : CWizardStepDlg(context, "Подготовка полета - Шаг 2/6", parent) {
  // Not const because the constructor writes RecentStationMode.
  StationConfig &c = ctx_.services.config;
  const CRuzSondes &sondes = ctx_.services.sondes;
  addGroup("Параметры радиозонда");
  addLabel("Тип зонда", dlu(14, 20, 60, 9));
  type_ = new QComboBox(this);
  type_->setGeometry(dlu(80, 18, 120, 12));
  for (int i = 0; i < sondes.count(); ++i) {
    // One item per catalogue entry in catalogue order, so the combo index is the kind stored in
    // RecentSondeType.
    type_->addItem(QString::fromStdString(sondes.entryOrFresh(i).Name));
  }
  // A stored kind that is negative or past the catalogue's end leaves the combo empty (-1), which
  // leaveNext refuses.
  type_->setCurrentIndex(c.RecentSondeType >= 0 && c.RecentSondeType < sondes.count() ? c.RecentSondeType
                                                                                      : -1);
  registerControl(1013, type_);
  addLabel("Зав. N", dlu(14, 37, 60, 9));
  // The serial number starts from the last one used and is written back only on Next.
  number_ = addEdit(1011, QString::fromStdString(c.RecentSondeNumber), dlu(80, 35, 120, 12));

  addLabel("Режим работы комплекса:", dlu(14, 53, 200, 9));
  radar_ = new QRadioButton("Радиолокационный", this);
  radar_->setGeometry(dlu(20, 64, 100, 10));
  registerControl(1026, radar_);
  directionFinding_ = new QRadioButton("Радиопеленгационный", this);
  directionFinding_->setGeometry(dlu(20, 76, 110, 10));
  registerControl(1027, directionFinding_);
  auto *mixed = new QRadioButton("Смешанный", this);
  mixed->setGeometry(dlu(136, 64, 100, 10));
  registerControl(1028, mixed);
  // Only the radar mode is available.
  c.RecentStationMode = 0;
  radar_->setChecked(true);
  directionFinding_->setEnabled(false);
  mixed->setEnabled(false);
  setNavigation(true, true, false);
}

bool CPreFlight2Dlg::leaveNext() {
  StationServices &s = ctx_.services;
  StationConfig &c = s.config;
  const int index = type_->currentIndex();
  if (index < 0) {
    // No catalogue lookup accepts -1: the step waits for a choice.
    refuse(type_, "Выберите тип радиозонда.");
    return false;
  }
  // Only a changed kind restarts the server; choosing the same kind again leaves it running.
  if (index != c.RecentSondeType) {
    c.RecentSondeType = index;
    // The radar server link restarts the server with the new kind's command.
    if (ctx_.terminateRadarServer) {
      ctx_.terminateRadarServer();
    }
  }
  // Derived from the buttons for all three modes; with only the radar button enabled this gives 0.
  c.RecentStationMode = radar_->isChecked() ? 0 : directionFinding_->isChecked() ? 1 : 2;
  c.RecentSondeNumber = number_->text().toStdString();
  // The conversion picks up the kind just chosen before the next step opens.
  telemetry::applyCalibration(s.state, c, s.sondes);
  return true;
}

QLineEdit *CNumberFieldsDlg::addNumberField(const telemetry::NumberField &field, const QString &label, int x,
                                            int y) {
  addLabel(label, dlu(x, y + 2, 46, 9));
  // field.value is a pointer to a float member of the configuration, which selects the field's
  // stored value.
  const float value = ctx_.services.config.*field.value;
  // The label takes 46 units at x and the edit follows it at x + 46.
  return addEdit(field.id, QString::fromStdString(telemetry::fieldText(value)), dlu(x + 46, y, 50, 12));
}

bool CNumberFieldsDlg::takeFields(std::span<const telemetry::NumberField> fields, bool store) {
  // All fields are parsed before any is stored, so a refusal leaves the configuration untouched.
  std::vector<float> values;
  for (const telemetry::NumberField &f : fields) {
    auto *edit = qobject_cast<QLineEdit *>(control(f.id));
    float v = 0;
    if (!telemetry::parseField(edit->text().toStdString(), v)) {
      // Only the first field that fails is refused; the rest are not checked.
      refuse(edit, telemetry::kEnterNumber);
      return false;
    }
    values.push_back(v);
  }
  // With store off the call only validates, which is how kind-2 steps drop typed values.
  if (store) {
    StationServices &s = ctx_.services;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      s.config.*fields[i].value = values[i];
    }
    // The conversion takes the new calibration at once.
    telemetry::applyCalibration(s.state, s.config, s.sondes);
  }
  return true;
}

int CNumberFieldsDlg::sondeKind() const {
  // Read from the configuration on each call, so it reflects the kind chosen in step 2.
  return telemetry::sondeKind(ctx_.services.config, ctx_.services.sondes);
}

} // namespace station
