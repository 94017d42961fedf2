#pragma once
// Tab "Дальность": the range finder's echo in its window, the window's
// labels and the buttons that move the window.
#include "display_context.h"
#include "link_target.h"

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace station {

class GroupFrame;

class CTextTip;
class StationImages;

class CDistGraphWnd : public QWidget {
  Q_OBJECT
public:
  CDistGraphWnd(const DisplayContext &context, const StationImages &images, QWidget *parent);

  // After each successful range poll: the window labels and the plot.
  void refreshRange();
  // A range window button (100..104) as the operator presses it.
  void pressButton(int id);

  QRect plotRect() const;
  QPushButton *button(int id) const;
  QString windowLabel(int i) const;
  const CTextTip *tip() const { return tip_; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void placeChildren();
  QPointF toPlot(double x, double y) const;

  DisplayContext context_;
  std::shared_ptr<SilentLinkTarget> commands_ = std::make_shared<SilentLinkTarget>();
  CTextTip *tip_;
  GroupFrame *group_;
  std::array<QPushButton *, 5> buttons_{};
  std::array<QLabel *, 3> axis_{};
  std::array<QLabel *, 3> window_{};
};

} // namespace station
