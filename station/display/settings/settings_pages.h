#pragma once
// The four pages of the settings sheet. Each starts from the configuration
// in memory; on the sheet's OK it checks its fields, then stores the values
// in memory and writes them to the registry through the configuration's
// writers, in its fixed order.
#include "dialog_units.h"
#include "settings_fields.h"

#include <QString>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class Prompt;
}

namespace station {

class StationConfig;

class CSettingsPage : public QWidget {
  Q_OBJECT
public:
  CSettingsPage(const QString &title, StationConfig &config, platform::Prompt &prompt, QWidget *parent);

  const QString &title() const { return title_; }
  // A control by its template id; null if there is none.
  QWidget *control(int id) const;
  // Checks the fields in their order. With report, the first refusal is
  // shown to the operator and its field takes the focus.
  bool validate(bool report = true);
  // Stores the checked values and writes them to the registry.
  virtual void store() = 0;

  static constexpr int kWidthDlu = 305;
  static constexpr int kHeightDlu = 151;

protected:
  QGroupBox *addGroup(const QString &title, int x, int y, int w, int h);
  QLabel *addLabel(const QString &text, int x, int y, int w, int id = 0);
  QLineEdit *addField(int id, const FieldRule &rule, const std::string &text, int x, int y, int w);
  // Fields that take part in the check (the interface page's difference
  // field only in Moscow time).
  virtual bool fieldActive(int) const { return true; }
  const FieldValue &value(int id) const;
  void registerControl(int id, QWidget *w);

  StationConfig &config_;
  platform::Prompt &prompt_;
  DialogUnits units_;

private:
  struct Field {
    int id;
    FieldRule rule;
    QLineEdit *edit;
    FieldValue value;
  };
  QString title_;
  std::vector<Field> fields_;
  std::map<int, QWidget *> controls_;
};

// "Измер.контуры": coordinate corrections, loop time, tracking coefficients.
class CTrackPropPage : public CSettingsPage {
  Q_OBJECT
public:
  CTrackPropPage(StationConfig &config, platform::Prompt &prompt, QWidget *parent = nullptr);
  void store() override;
};

// "Привязка": the station's name, index and place, pointing point 1.
class CStationPropPage : public CSettingsPage {
  Q_OBJECT
public:
  static constexpr int kStationLocationMax = 127;
  CStationPropPage(StationConfig &config, platform::Prompt &prompt, QWidget *parent = nullptr);
  void store() override;
};

// "Интерфейс": the clock shown on screen; takes effect after a restart.
class CIntrfPropPage : public CSettingsPage {
  Q_OBJECT
public:
  CIntrfPropPage(StationConfig &config, platform::Prompt &prompt, QWidget *parent = nullptr);
  void store() override;
  int chosenClockMode() const;

protected:
  bool fieldActive(int id) const override;

private:
  void followChoice();
  QRadioButton *radios_[3] = {};
};

// "Рассогласование передатчика": the transmitter frequency offset.
class CDeviPropPage : public CSettingsPage {
  Q_OBJECT
public:
  CDeviPropPage(StationConfig &config, platform::Prompt &prompt, QWidget *parent = nullptr);
  void store() override;
};

} // namespace station
