#pragma once
// The subsystem status window "Состояние подсистемы": the serial link's
// statistics of one radar module, or of all of them.
#include <QDialog>
#include <map>
#include <string>

namespace telemetry {
struct LinkStatistics;
}

namespace station {

class TabbedLabel;

// The six figures of the window: successes and failures among the last ten
// outcomes and their failure percentage, then the same over all outcomes.
struct StatusFigures {
  std::string recentSuccesses;
  std::string recentFailures;
  std::string recentPercent; // "%d%%", or "-" with no outcome yet
  std::string successes;
  std::string failures;
  std::string percent;
};
StatusFigures statusFigures(const telemetry::LinkStatistics &stats);

class CStatusDlg : public QDialog {
  Q_OBJECT
public:
  explicit CStatusDlg(QWidget *parent = nullptr);

  // Refills every field; the window is shown by the caller.
  void fill(const QString &subsystem, const QString &condition, const telemetry::LinkStatistics &stats,
            const QString &lastError = QString());
  // The text of field 1000..1008.
  QString fieldText(int id) const;

private:
  std::map<int, TabbedLabel *> fields_;
};

} // namespace station
