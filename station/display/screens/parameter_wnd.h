#pragma once
// The parameter window: the left three quarters of the station window. Its
// upper part shows clocks, the sonde's coordinates and the aerological
// values; its lower part holds the five tab panels.
#include "display_context.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QTabBar;
class QFrame;

namespace station {

class GroupFrame;

class StationImages;
class CCoordsGraphWnd;
class CDistGraphWnd;
class CTrackGraphWnd;
class CTransrGraphWnd;
class CTelegrGraphWnd;
class AcquisitionEvents;

class CParameterWnd : public QWidget {
  Q_OBJECT
public:
  // Without a hand-off the telegram buttons only log what they were asked.
  CParameterWnd(const StationImages &images, const DisplayContext &context, QWidget *parent,
                TelegramRequest handOff = {});
  ~CParameterWnd() override;

  // The acquisition thread's and the runtime's news, queued to this
  // window's thread.
  void connectAcquisition(const AcquisitionEvents &events);

  CCoordsGraphWnd *coordsGraph() const { return coords_; }
  CDistGraphWnd *distGraph() const { return dist_; }
  CTrackGraphWnd *trackGraph() const { return track_; }
  CTransrGraphWnd *transrGraph() const { return transr_; }
  CTelegrGraphWnd *telegrGraph() const { return telegr_; }
  QTabBar *tabs() const { return tabs_; }
  QWidget *picture() const { return picture_; }
  // The panel now shown: 0..4, or -1 while the picture is.
  int currentPanel() const { return current_; }
  bool valuesEnabled() const { return enabled_; }

public slots:
  // The complex is switched on or off.
  void enableValues(bool enable);
  // The check-up succeeded, or the complex went off.
  void enableTabs(bool enable);
  // After each acquisition phase.
  void refresh();
  // The runtime's one-second tick: the clocks and the flight time.
  void showSecond(qint64 now, qint64 flightElapsed);
  // Its one-minute tick: the ascent rate (m/s); the trail is redrawn.
  void showAscentRate(double rate);
  void showPanel(int index);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  QLineEdit *addField(const char *name, const char *initial);
  void layoutChildren();
  void setField(QLineEdit *field, const std::string &text);

  DisplayContext context_;
  std::array<GroupFrame *, 3> groups_{};
  std::array<QLabel *, 13> labels_{};
  std::array<QLineEdit *, 13> fields_{};
  QTabBar *tabs_;
  QFrame *pane_;
  QWidget *picture_;
  CCoordsGraphWnd *coords_;
  CDistGraphWnd *dist_;
  CTrackGraphWnd *track_;
  CTransrGraphWnd *transr_;
  CTelegrGraphWnd *telegr_;
  std::array<QWidget *, 5> panels_{};
  int current_ = -1;
  bool enabled_ = false;
};

} // namespace station
