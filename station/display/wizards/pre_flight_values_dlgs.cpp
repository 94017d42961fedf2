// Flight preparation, steps 3 to 6: the label's calibration, the ground
// observation and the sonde check.
#include "platform/utf8.h"
#include "pre_flight_dlgs.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/strformat.h"

#include <QLabel>
#include <QLineEdit>

namespace station {

using telemetry::kGroundFields;
using telemetry::kHumiditySensorFields;
using telemetry::kTemperatureSensorFields;

namespace {

// Where a field's value stands on the printed label.
void addMark(CWizardStepDlg *dlg, const QString &mark, const QRect &r) {
  // Parented to the dialog, which owns and deletes it.
  auto *l = new QLabel(mark, dlg);
  l->setGeometry(r);
}

} // namespace

CPreFlight3Dlg::CPreFlight3Dlg(WizardContext &context, QWidget *parent)
    : CNumberFieldsDlg(context, "Подготовка полета - Шаг 3/6", parent) {
  addGroup("Параметры температурного датчика");
  addLabel("Пожалуйста, введите значения из этикетки:", dlu(14, 15, 227, 10));
  const char *labels[] = {"R01, [кОм]", "R02, [кОм]", "A, [Ом]", "B, [K]", "C, [K]"};
  const char *marks[] = {"*1", "*2", "*7", "*8", "*9"};
  // Kind-2 sondes show their stored values disabled; leaveNext then does not store them.
  const bool editable = sondeKind() != 2;
  for (std::size_t i = 0; i < kTemperatureSensorFields.size(); ++i) {
    // The first two fields fill the left column and the other three the right, 15 units apart; i =
    // 3 lands at x 128, y 44.
    const int x = i < 2 ? 14 : 128;
    const int y = 29 + static_cast<int>(i < 2 ? i : i - 2) * 15;
    QLineEdit *e = addNumberField(kTemperatureSensorFields[i], labels[i], x, y);
    e->setEnabled(editable);
    // The mark sits right of the edit: 46 units of label, 50 of edit, then a gap of 2.
    addMark(this, marks[i], dlu(x + 98, y + 2, 14, 9));
  }
  addMark(this, "* * * * * *", dlu(14, 62, 96, 9));
  addMark(this, "* * * * * * * * *", dlu(14, 74, 96, 9));
  setNavigation(true, true, false);
}

bool CPreFlight3Dlg::leaveNext() {
  // Kind 2 still has to parse, but its values are not stored or applied.
  return takeFields(kTemperatureSensorFields, sondeKind() != 2);
}

CPreFlight4Dlg::CPreFlight4Dlg(WizardContext &context, QWidget *parent)
    : CNumberFieldsDlg(context, "Подготовка полета - Шаг 4/6", parent) {
  addGroup("Параметры датчика влажности");
  addLabel("Пожалуйста, введите значения из этикетки:", dlu(14, 15, 227, 10));
  // The kind is read once, so labels and enabled states reflect the sonde chosen before this step
  // opened.
  const int kind = sondeKind();
  const char *labels0[] = {"K, [%]", "N, [%/кОм]", "M, [%/кОм2]", "A3, [%/мкс3]"};
  const char *labels1[] = {"A0,[%]", "A1,[%/мкс]", "A2,[%/мкс2]", "A3, [%/мкс3]"};
  const char *marks[] = {"*10", "*11", "*12"};
  for (std::size_t i = 0; i < kHumiditySensorFields.size(); ++i) {
    const bool last = i == 3;
    const int x = last ? 128 : 14;
    // The cubic term stands alone at the top of the right column; the other three stack on the
    // left.
    const int y = last ? 29 : 29 + static_cast<int>(i) * 15;
    // Kind 1 uses the A0 to A2 captions; every other kind uses K, N and M.
    QLineEdit *e = addNumberField(kHumiditySensorFields[i], (kind == 1 ? labels1 : labels0)[i], x, y);
    // The cubic term exists only for the kind-1 sondes; kind 2 sends its own values.
    e->setEnabled(last ? kind == 1 : kind != 2);
    if (!last) {
      addMark(this, marks[i], dlu(x + 98, y + 2, 14, 9));
    }
  }
  addMark(this, "* * * * * * * * *", dlu(128, 62, 96, 9));
  setNavigation(true, true, false);
}

bool CPreFlight4Dlg::leaveNext() {
  // As in step 3, kind 2 only parses.
  return takeFields(kHumiditySensorFields, sondeKind() != 2);
}

CPreFlight5Dlg::CPreFlight5Dlg(WizardContext &context, QWidget *parent)
    : CNumberFieldsDlg(context, "Подготовка полета - Шаг 5/6", parent) {
  addGroup("Наземные аэрологические параметры");
  addLabel("Пожалуйста, введите следующие параметры:", dlu(14, 15, 227, 10));
  const char *labels[] = {"Температура", "Влажность", "Давление", "Нап. ветра", "Ск. ветра"};
  for (std::size_t i = 0; i < kGroundFields.size(); ++i) {
    // Three fields on the left and two on the right, 14 units apart.
    const int x = i < 3 ? 14 : 128;
    const int y = 28 + static_cast<int>(i < 3 ? i : i - 3) * 14;
    addNumberField(kGroundFields[i], labels[i], x, y);
  }
  addLabel("Код облач.", dlu(128, 58, 46, 9));
  // The cloud code is free text, not a number field, so takeFields does not handle it.
  addEdit(telemetry::kCloudCodeField, QString::fromStdString(ctx_.services.config.RecentGroundNebu),
          dlu(174, 56, 50, 12));
  addLabel("При нажатии на кнопку \"Далее\" произойдет контроль радиозонда.", dlu(14, 76, 227, 18));
  setNavigation(true, true, false);
}

bool CPreFlight5Dlg::leaveNext() {
  auto *cloud = qobject_cast<QLineEdit *>(control(telemetry::kCloudCodeField));
  const std::string code = cloud->text().toStdString();
  // First pass only validates the numbers, so a too-long cloud code later leaves nothing stored.
  if (!takeFields(kGroundFields, false)) {
    return false;
  }
  // The limit counts UTF-8 characters, not bytes, so Cyrillic text is not cut short by its
  // two-byte encoding.
  if (platform::utf8Length(code) > telemetry::kCloudCodeMaxChars) {
    refuse(cloud, QString(telemetry::kEnterNoMoreThan).arg(telemetry::kCloudCodeMaxChars).toStdString());
    return false;
  }
  // The second pass parses the same text that just passed and stores it, so its result is not
  // checked.
  takeFields(kGroundFields, true);
  ctx_.services.config.RecentGroundNebu = code;
  return true;
}

CPreFlight6Dlg::CPreFlight6Dlg(WizardContext &context, QWidget *parent)
    : CWizardStepDlg(context, "Подготовка полета - Шаг 6/6", parent) {
  StationServices &s = ctx_.services;
  // Taken once, when the step opens.
  check_ = telemetry::checkSonde(s.config, s.state);
  s.state.OnGroundError.set(check_.deviation);

  addGroup("Предполетная проверка радиозонда");
  addLabel("Сравнение наземных параметров с данными радиозонда:", dlu(14, 15, 227, 10));
  struct Row {
    const char *left;
    const char *right;
    double t;
    double u;
  };
  const Row rows[] = {
      {"T0", "U0", check_.groundTemperature, check_.groundHumidity},
      {"T зонда", "U зонда", check_.sondeTemperature, check_.sondeHumidity},
      {"Отклонение", "Отклонение", check_.deviation.Temperature, check_.deviation.Humidity},
  };
  // The edits get ids 1011 to 1016: temperatures on odd offsets (1011, 1013, 1015), humidities on
  // the even ones after them.
  for (int i = 0; i < 3; ++i) {
    const int y = 29 + i * 14;
    addLabel(rows[i].left, dlu(14, y + 2, 50, 9));
    QLineEdit *t =
        addEdit(1011 + 2 * i, QString::fromStdString(strprintf("%#.1f", rows[i].t)), dlu(66, y, 50, 12));
    addLabel(rows[i].right, dlu(128, y + 2, 50, 9));
    QLineEdit *u =
        addEdit(1012 + 2 * i, QString::fromStdString(strprintf("%#.1f", rows[i].u)), dlu(180, y, 50, 12));
    t->setReadOnly(true);
    u->setReadOnly(true);
  }
  // The verdict text is registered under id 1001.
  addLabel(check_.serviceable ? telemetry::kSondeServiceable : telemetry::kSondeFaulty, dlu(14, 76, 227, 18),
           1001);
  // The verdict is shown only; it does not keep the operator from finishing.
  setNavigation(true, false, true);
}

bool CPreFlight6Dlg::leaveFinish() {
  // The pre-flight values are written only when the wizard is finished here, not on Back or
  // Cancel.
  telemetry::writePreFlightValues(ctx_.services.config);
  return true;
}

} // namespace station
