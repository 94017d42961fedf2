/*
 * Each page places its controls in dialog units and registers them under numeric ids, which also
 * become their object names. Fields keep their rule and their last parsed value in fields_.
 * validate parses every active field in creation order, and a subclass's store then reads those
 * parsed values through value(id) and writes them to StationConfig and its persistent store. store
 * therefore expects a successful validate first; otherwise it reads older values or zeros.
 */
#include "settings_pages.h"

#include "platform/prompt.h"
#include "station/station_config.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace station {

namespace {

QString u8(const char *text) {
  return QString::fromUtf8(text);
}

std::string intText(int64_t v) {
  return std::to_string(v);
}

} // namespace

// ---------------------------------------------------------------------------

CSettingsPage::CSettingsPage(const QString &title, StationConfig &config, platform::Prompt &prompt,
                             QWidget *parent)
    : QWidget(parent), config_(config), prompt_(prompt), units_(DialogUnits::dialogFont()), title_(title) {
  setFont(DialogUnits::dialogFont());
  // The page size is fixed at kWidthDlu by kHeightDlu dialog units in the dialog font.
  setFixedSize(units_.rect(0, 0, kWidthDlu, kHeightDlu).size());
}

QWidget *CSettingsPage::control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

void CSettingsPage::registerControl(int id, QWidget *w) {
  // The id as object name lets a control be found by name. Registering an id again replaces the
  // map entry.
  w->setObjectName(QString::number(id));
  controls_[id] = w;
}

QGroupBox *CSettingsPage::addGroup(const QString &title, int x, int y, int w, int h) {
  auto *g = new QGroupBox(title, this);
  g->setGeometry(units_.rect(x, y, w, h));
  // The group box goes to the bottom of the sibling stack, so controls placed inside its area are
  // not covered by it.
  g->lower();
  return g;
}

QLabel *CSettingsPage::addLabel(const QString &text, int x, int y, int w, int id) {
  auto *l = new QLabel(text, this);
  l->setGeometry(units_.rect(x, y, w, 10));
  if (id != 0) {
    registerControl(id, l);
  }
  return l;
}

QLineEdit *CSettingsPage::addField(int id, const FieldRule &rule, const std::string &text, int x, int y,
                                   int w) {
  auto *e = new QLineEdit(QString::fromStdString(text), this);
  e->setGeometry(units_.rect(x, y, w, 12));
  registerControl(id, e);
  // fields_ keeps creation order, which is the order validate checks and reports in.
  fields_.push_back({id, rule, e, {}});
  return e;
}

const FieldValue &CSettingsPage::value(int id) const {
  for (const Field &f : fields_) {
    if (f.id == id) {
      return f.value;
    }
  }
  // An unknown id gets a shared all-default value.
  static const FieldValue none;
  return none;
}

// With report false this is a silent check that stops at the first refusal. With report true the
// refusal is shown as a warning, and the field gets focus with its text selected. Fields checked
// before the refused one already hold their new values.
bool CSettingsPage::validate(bool report) {
  for (Field &f : fields_) {
    // An inactive field is neither checked nor parsed, so it keeps its previous value.
    if (!fieldActive(f.id)) {
      continue;
    }
    const auto refusal = checkField(f.rule, f.edit->text().toStdString(), f.value);
    if (refusal && !report) {
      return false;
    }
    if (refusal) {
      platform::PromptRequest r;
      r.caption = "orlend";
      r.text = *refusal;
      r.icon = platform::PromptIcon::Warning;
      prompt_.ask(r);
      f.edit->setFocus();
      f.edit->selectAll();
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------

CTrackPropPage::CTrackPropPage(StationConfig &c, platform::Prompt &prompt, QWidget *parent)
    : CSettingsPage(u8("Измер.контуры"), c, prompt, parent) {
  addGroup(u8("Поправки координат"), 7, 4, 291, 70);
  addLabel(u8("В дальней зоне:"), 120, 15, 72);
  addLabel(u8("В ближней зоне:"), 204, 15, 72);
  addLabel(u8("Азимут, [гр]"), 14, 28, 100);
  addLabel(u8("Угол места, [гр]"), 14, 42, 100);
  addLabel(u8("Дальность, [м]"), 14, 56, 100);
  // The field ids here are the ones store reads back.
  addField(1014, numberField(), numberFieldText(c.AzimuthShift), 120, 26, 60);
  addField(1015, numberField(), numberFieldText(c.ElevationShift), 120, 40, 60);
  addField(1016, integerField(), intText(c.DistanceShift), 120, 54, 60);
  addField(1020, numberField(), numberFieldText(c.AzimuthShift2), 204, 26, 60);
  addField(1021, numberField(), numberFieldText(c.ElevationShift2), 204, 40, 60);

  addGroup(u8("Контур управления"), 7, 78, 291, 56);
  addLabel(u8("Дистанционный:"), 120, 89, 72);
  addLabel(u8("Местный:"), 204, 89, 72);
  addLabel(u8("К-т слежения в БЗ"), 14, 102, 100);
  addLabel(u8("К-т слежения в ДЗ"), 14, 116, 100);
  addField(1017, integerField(1, 10000), intText(c.DistDriveScaleNear), 120, 100, 60);
  addField(1018, integerField(1, 10000), intText(c.DistDriveScaleFar), 120, 114, 60);
  addField(1022, integerField(1, 10000), intText(c.LoclDriveScaleNear), 204, 100, 60);
  addField(1023, integerField(1, 10000), intText(c.LoclDriveScaleFar), 204, 114, 60);

  addLabel(u8("Время цикла, [мс]"), 14, 140, 100);
  addField(1019, unsignedField(0, 10000), intText(c.LoopDelay), 120, 138, 60);
}

void CTrackPropPage::store() {
  StationConfig &c = config_;
  c.AzimuthShift = static_cast<float>(value(1014).number);
  c.writeFloat("AzimuthShift", c.AzimuthShift);
  c.ElevationShift = static_cast<float>(value(1015).number);
  c.writeFloat("ElevationShift", c.ElevationShift);
  c.DistanceShift = static_cast<int32_t>(value(1016).integer);
  // A negative shift is stored as its two's-complement bit pattern: -5 is written as 4294967291.
  c.writeDword("DistanceShift", static_cast<uint32_t>(c.DistanceShift));
  c.AzimuthShift2 = static_cast<float>(value(1020).number);
  c.writeFloat("AzimuthShift2", c.AzimuthShift2);
  c.ElevationShift2 = static_cast<float>(value(1021).number);
  c.writeFloat("ElevationShift2", c.ElevationShift2);
  c.LoopDelay = static_cast<uint32_t>(value(1019).integer);
  c.writeDword("LoopDelay", c.LoopDelay);
  c.DistDriveScaleNear = static_cast<int32_t>(value(1017).integer);
  c.writeDword("DistDriveScaleNear", static_cast<uint32_t>(c.DistDriveScaleNear));
  c.DistDriveScaleFar = static_cast<int32_t>(value(1018).integer);
  c.writeDword("DistDriveScaleFar", static_cast<uint32_t>(c.DistDriveScaleFar));
  c.LoclDriveScaleNear = static_cast<int32_t>(value(1022).integer);
  c.writeDword("LoclDriveScaleNear", static_cast<uint32_t>(c.LoclDriveScaleNear));
  c.LoclDriveScaleFar = static_cast<int32_t>(value(1023).integer);
  c.writeDword("LoclDriveScaleFar", static_cast<uint32_t>(c.LoclDriveScaleFar));
}

// ---------------------------------------------------------------------------

CStationPropPage::CStationPropPage(StationConfig &c, platform::Prompt &prompt, QWidget *parent)
    : CSettingsPage(u8("Привязка"), c, prompt, parent) {
  addGroup(u8("Координаты станции"), 7, 4, 291, 88);
  addLabel(u8("Наименование станции:"), 14, 17, 96);
  // The configuration reads at most 127 characters back; a longer name would
  // be lost at the next start.
  addField(1018, textField(), c.StationLocation, 112, 15, 178)->setMaxLength(kStationLocationMax);
  addLabel(u8("Синопт. индекс"), 14, 33, 96);
  addField(1024, unsignedField(0, 99999), intText(c.StationIndex), 112, 31, 50);
  addLabel(u8("Географ. координаты:"), 14, 49, 96);
  addLabel(u8("Широта, [гр]"), 24, 63, 84);
  addField(1025, integerField(-90, 90), intText(c.StationLattitude), 112, 61, 50);
  addLabel(u8("Долгота, [гр]"), 172, 63, 64);
  addField(1026, integerField(-180, 180), intText(c.StationLongitude), 240, 61, 50);
  addLabel(u8("Высота н.у.м., [м]"), 24, 77, 84);
  addField(1027, integerField(), intText(c.StationAltitude), 112, 75, 50);

  addGroup(u8("Координаты точек наведения"), 7, 96, 291, 52);
  addLabel(u8("Азимут, [гр]"), 112, 107, 76);
  addLabel(u8("Угол места, [гр]"), 196, 107, 90);
  addLabel(u8("Точка 1:"), 14, 121, 90);
  addField(1028, numberField(-360, 360), numberFieldText(c.Point1Azimuth), 112, 119, 60);
  addField(1029, numberField(-10, 190), numberFieldText(c.Point1Elevation), 196, 119, 60);
  // Point 2 is shown for its place only: nothing is exchanged with it.
  addLabel(u8("Точка 2:"), 14, 135, 90)->setEnabled(false);
  // These fields are registered but never added to fields_, so they are neither validated nor
  // stored.
  for (const auto &[id, x] : {std::pair{1030, 112}, std::pair{1031, 196}}) {
    auto *e = new QLineEdit(this);
    e->setGeometry(units_.rect(x, 133, 60, 12));
    e->setEnabled(false);
    registerControl(id, e);
  }
}

void CStationPropPage::store() {
  StationConfig &c = config_;
  c.StationLocation = value(1018).text;
  c.writeString("StationLocation", c.StationLocation);
  c.StationIndex = static_cast<uint32_t>(value(1024).integer);
  c.writeDword("StationIndex", c.StationIndex);
  c.StationLattitude = static_cast<int32_t>(value(1025).integer);
  c.writeDword("StationLattitude", static_cast<uint32_t>(c.StationLattitude));
  c.StationLongitude = static_cast<int32_t>(value(1026).integer);
  c.writeDword("StationLongitude", static_cast<uint32_t>(c.StationLongitude));
  c.StationAltitude = static_cast<int32_t>(value(1027).integer);
  c.writeDword("StationAltitude", static_cast<uint32_t>(c.StationAltitude));
  c.Point1Azimuth = static_cast<float>(value(1028).number);
  c.writeFloat("Point1Azimuth", c.Point1Azimuth);
  c.Point1Elevation = static_cast<float>(value(1029).number);
  c.writeFloat("Point1Elevation", c.Point1Elevation);
}

// ---------------------------------------------------------------------------

CIntrfPropPage::CIntrfPropPage(StationConfig &c, platform::Prompt &prompt, QWidget *parent)
    : CSettingsPage(u8("Интерфейс"), c, prompt, parent) {
  addGroup(u8("Формат времени"), 7, 4, 291, 84);
  addLabel(u8(" На экране:"), 14, 16, 120);
  const char *names[3] = {"Всемирное (Гринвич)", "Местное (поясное)", "Московское"};
  for (int i = 0; i < 3; ++i) {
    radios_[i] = new QRadioButton(u8(names[i]), this);
    radios_[i]->setGeometry(units_.rect(24, 28 + 12 * i, 150, 10));
    registerControl(1026 + i, radios_[i]);
    // toggled fires for the button losing its check as well as the one gaining it, so the Moscow
    // controls follow every change.
    connect(radios_[i], &QRadioButton::toggled, this, [this] { followChoice(); });
  }
  // The label gets an id so that followChoice can enable or disable it with its field.
  addLabel(u8("Разница с поясным временем, ч"), 36, 70, 140, 1010);
  addField(1032, integerField(-3, 10), intText(c.LocalToMoscowDiff), 180, 68, 30);
  // A stored mode outside the three leaves no button checked.
  if (c.ClockMode <= 2) {
    radios_[c.ClockMode]->setChecked(true);
  }
  followChoice();
}

int CIntrfPropPage::chosenClockMode() const {
  for (int i = 0; i < 3; ++i) {
    if (radios_[i]->isChecked()) {
      return i;
    }
  }
  // When no button is checked, the stored mode is kept.
  return static_cast<int>(config_.ClockMode);
}

void CIntrfPropPage::followChoice() {
  const bool moscow = radios_[2]->isChecked();
  control(1010)->setEnabled(moscow);
  control(1032)->setEnabled(moscow);
}

bool CIntrfPropPage::fieldActive(int id) const {
  // The offset is checked only when the Moscow mode is chosen, so bad text in the disabled field
  // does not block the page.
  return id != 1032 || radios_[2]->isChecked();
}

void CIntrfPropPage::store() {
  StationConfig &c = config_;
  c.ClockMode = static_cast<uint32_t>(chosenClockMode());
  // For the other modes the stored offset is left unchanged.
  if (c.ClockMode == 2) {
    c.LocalToMoscowDiff = static_cast<int32_t>(value(1032).integer);
    c.writeDword("LocalToMoscowDiff", static_cast<uint32_t>(c.LocalToMoscowDiff));
  }
  c.writeDword("ClockMode", c.ClockMode);
  platform::PromptRequest r;
  r.caption = "Изменение параметров";
  r.text = "Изменения вступят в силу после перезапуска программы!";
  r.icon = platform::PromptIcon::Warning;
  // The restart warning appears on every store, whether or not anything changed.
  prompt_.ask(r);
}

// ---------------------------------------------------------------------------

CDeviPropPage::CDeviPropPage(StationConfig &c, platform::Prompt &prompt, QWidget *parent)
    : CSettingsPage(u8("Рассогласование передатчика"), c, prompt, parent) {
  addLabel(u8("Расстр. част.,[МГц]"), 14, 16, 90);
  // The allowed range is -10 to 10 MHz.
  addField(1045, integerField(-10, 10), intText(c.DeviationSenderFreq), 108, 14, 40);
}

void CDeviPropPage::store() {
  config_.DeviationSenderFreq = static_cast<int32_t>(value(1045).integer);
  config_.writeDword("DeviationSenderFreq", static_cast<uint32_t>(config_.DeviationSenderFreq));
}

} // namespace station
