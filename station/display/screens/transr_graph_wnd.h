#pragma once
// Tab "Приемопередатчик": the receiver's channel spectrum, automatic or
// manual tuning of the receiver (and with ReceiverType 2 the transmitter),
// the near and far zones and the automatic zone switch.
#include "display_context.h"
#include "telemetry/link_command.h"

#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace station {

class GroupFrame;

class CTextTip;
class QtLinkTarget;

enum TransrControl : int {
  kReceiverSlider = 1,
  kReceiverAuto = 2,
  kReceiverManual = 3,
  kNearZone = 11,
  kFarZone = 12,
  kAutoZoneBox = 13,
  kTransmitterAuto = 31,
  kTransmitterManual = 32,
  kTransmitterSlider = 33,
};

class CTransrGraphWnd : public QWidget {
  Q_OBJECT
public:
  CTransrGraphWnd(const DisplayContext &context, QWidget *parent);
  ~CTransrGraphWnd() override;

  // From the acquisition loop.
  void refreshSpectrum();
  void showTunedChannel(int displayNumber);
  void showTransmitterFrequency(int megahertz);

  // Operator actions.
  void pressButton(int id);
  void releaseReceiverSlider(int displayNumber);
  void releaseTransmitterSlider(int megahertz);
  // A link completion for this panel (identifier 1, 33, 11 or 12).
  void linkCompleted(const telemetry::LinkMessage &message);
  // The 1-second zone timer's work.
  void syncZone();

  QPushButton *button(int id) const;
  QSlider *receiverSlider() const { return receiverSlider_; }
  QSlider *transmitterSlider() const { return transmitterSlider_; }
  QLabel *receiverLabel() const { return receiverLabel_; }
  QLabel *transmitterLabel() const { return transmitterLabel_; }
  QCheckBox *autoZoneBox() const { return autoZone_; }
  int committedChannel() const { return committedChannel_; }
  int committedTransmitter() const { return committedTransmitter_; }
  QRect spectrumRect() const { return QRect(QPoint(15, 43), QPoint(195, 125)); }
  const CTextTip *tip() const { return tip_; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  bool senderPanel() const;
  void setReceiverDisplay(int displayNumber);
  void setTransmitterDisplay(int megahertz);
  void restoreReceiver();
  void restoreTransmitter();
  void setTuningButtons(QPushButton *autoButton, QPushButton *manualButton, bool automatic);
  void chooseZone(int id);
  void placeTip();

  DisplayContext context_;
  std::shared_ptr<QtLinkTarget> target_;
  int receiverType_;
  int committedChannel_ = 1960;
  std::optional<int> pendingChannel_;
  int committedTransmitter_ = 1680;
  std::optional<int> pendingTransmitter_;
  bool programmatic_ = false; // a slider moved by the panel, not the operator

  GroupFrame *receiverGroup_;
  GroupFrame *zoneGroup_;
  GroupFrame *lowerGroup_;
  QLabel *receiverLabel_;
  QSlider *receiverSlider_;
  QLabel *receiverLow_;
  QLabel *receiverHigh_;
  QPushButton *receiverAuto_;
  QPushButton *receiverManual_;
  QCheckBox *autoZone_;
  QPushButton *near_;
  QPushButton *far_;
  QLabel *transmitterLabel_;
  QSlider *transmitterSlider_;
  QLabel *transmitterLow_;
  QLabel *transmitterHigh_;
  QPushButton *transmitterAuto_;
  QPushButton *transmitterManual_;
  CTextTip *tip_;
  QTimer *zoneTimer_;
};

} // namespace station
