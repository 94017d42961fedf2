#include "group_frame.h"

#include <QPainter>

namespace station {

GroupFrame::GroupFrame(const QString &title, QWidget *parent) : QWidget(parent), title_(title) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupFrame::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QFontMetrics fm = fontMetrics();
  const int top = fm.height() / 2;
  const QRect box = rect().adjusted(0, top, -1, -1);
  // Etched: a dark line with a light one beside it.
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setPen(palette().color(QPalette::Light));
  p.drawRect(box.adjusted(1, 1, 0, 0));
  if (!title_.isEmpty()) {
    const QRect text(8, 0, fm.horizontalAdvance(title_) + 4, fm.height());
    p.fillRect(text, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter, title_);
  }
}

} // namespace station
