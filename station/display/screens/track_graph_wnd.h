#pragma once
// Tab "Слежение": the tracking error and the four tracking signals, manual
// nudges of the antenna and the three drive modes.
#include "display_context.h"
#include "link_target.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace station {

class GroupFrame;

class StationImages;

enum TrackButton : int {
  kNudgeAzimuthMinus = 100,
  kNudgeAzimuthPlus = 101,
  kNudgeElevationPlus = 102,
  kNudgeElevationMinus = 103,
  kNudgeStepButton = 104,
  kDriveLocal = 105,
  kDriveDistant = 106,
  kDriveManual = 107,
};

class CTrackGraphWnd : public QWidget {
  Q_OBJECT
public:
  CTrackGraphWnd(const DisplayContext &context, const StationImages &images, QWidget *parent);

  // Each refresh of the parameter screen: the slider and both plots.
  void refreshLive();
  void pressButton(int id);

  QPushButton *button(int id) const;
  QSlider *azimuthSlider() const { return slider_; }
  QCheckBox *smoothedBox() const { return smoothed_; }
  QRect errorRect() const { return QRect(QPoint(0, 30), QPoint(160, 190)); }
  QRect signalRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void nudge(int azimuth, int elevation);
  void driveMode(int id);
  std::array<uint16_t, 4> chosenSignals() const;

  DisplayContext context_;
  std::shared_ptr<SilentLinkTarget> commands_ = std::make_shared<SilentLinkTarget>();
  QSlider *slider_;
  std::array<QLabel *, 3> sliderLabels_{};
  GroupFrame *control_;
  GroupFrame *display_;
  QCheckBox *smoothed_;
  std::array<QPushButton *, 8> buttons_{};
};

} // namespace station
