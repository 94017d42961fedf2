#pragma once
// Tab "Координаты": the sonde's height over distance with the minute trail
// and the line of sight, and the azimuth disc.
#include "display_context.h"

#include <QPen>
#include <QWidget>
#include <array>

class QLabel;

namespace station {

class CTextTip;

class CCoordsGraphWnd : public QWidget {
  Q_OBJECT
public:
  CCoordsGraphWnd(const DisplayContext &context, QWidget *parent);

  // Repaints the two plots (each refresh of the parameter screen).
  void refreshLive();
  QRect profileRect() const;
  QRect azimuthRect() const;
  const CTextTip *profileTip() const { return profileTip_; }
  const CTextTip *azimuthTip() const { return azimuthTip_; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void placeLabels();
  void placeTips();
  QPointF sightPoint() const;
  QPointF azimuthEnd() const;

  DisplayContext context_;
  std::array<QPen, 10> pens_;
  CTextTip *profileTip_;
  CTextTip *azimuthTip_;
  std::array<QLabel *, 11> labels_{};
};

} // namespace station
