#include "text_tip.h"

#include <QPainter>

namespace station {

namespace {
constexpr int kMargin = 3;
}

CTextTip::CTextTip(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CTextTip::place(const QString &text, QPoint p, int corner) {
  if (text != text_) {
    text_ = text;
    update();
  }
  const QSize textSize = fontMetrics().size(0, text_);
  const QSize size(textSize.width() + 2 * kMargin, textSize.height() + 2 * kMargin);
  const QPoint topLeft =
      corner == BottomRight ? p - QPoint(4, 4) - QPoint(size.width(), size.height()) : p + QPoint(4, 4);
  setGeometry(QRect(topLeft, size));
}

void CTextTip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(255, 255, 223));
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignLeft | Qt::AlignTop, text_);
}

} // namespace station
