#pragma once
// The extra control panel "Дополнительная панель управления": test and work
// modes of the tracking system and the range finder. Its marks do not follow
// clicks: a mark moves only when the module confirms the command through
// the serial link's completion.
#include <QDialog>
#include <map>
#include <memory>

class QAbstractButton;

namespace telemetry {
class SerialLink;
struct LinkMessage;
} // namespace telemetry

namespace station {

class QtLinkTarget;

class CModeDlg : public QDialog {
  Q_OBJECT
public:
  enum Id : int {
    kTrackingTest = 1007,
    kTrackingWork = 1008,
    kRangeTest = 1009,
    kRangeJumpTest = 1029,
    kRangeWork = 1030,
  };

  CModeDlg(telemetry::SerialLink &link, QWidget *parent = nullptr);
  ~CModeDlg() override;

  QAbstractButton *control(int id) const;
  bool isMarked(int id) const;
  // The operator's click on one of the five buttons: queues its command.
  // False when nothing was queued (no command, or the link refused it).
  bool press(int id);

private:
  void completed(const telemetry::LinkMessage &message);
  void mark(int id, std::initializer_list<int> cleared);

  telemetry::SerialLink &link_;
  // Completions come back on the dialog's thread, and not at all once it has gone.
  std::shared_ptr<QtLinkTarget> target_;
  std::map<int, QAbstractButton *> buttons_;
};

} // namespace station
