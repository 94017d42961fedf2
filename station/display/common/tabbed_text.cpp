#include "tabbed_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace station {

TabbedText::TabbedText(const QString &text, QWidget *parent) : QWidget(parent), text_(text) {}

void TabbedText::setText(const QString &text) {
  if (text != text_) {
    text_ = text;
    update();
  }
}

qreal TabbedText::tabStop() const {
  // Eight average characters, the average taken over the alphabet as the
  // system does for dialog units.
  const QFontMetrics fm(font());
  const int width52 = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return 8.0 * ((width52 / 26 + 1) / 2);
}

int TabbedText::textWidth() const {
  const QFontMetrics fm(font());
  const qreal stop = tabStop();
  const QStringList pieces = text_.split('\t');
  qreal x = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      // Each tab moves to the next stop.
      x = (static_cast<int>(x / stop) + 1) * stop;
    }
    x += fm.horizontalAdvance(pieces[i]);
  }
  return static_cast<int>(x + 0.5);
}

void TabbedText::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setTabStopDistance(tabStop());
  option.setWrapMode(QTextOption::NoWrap);
  p.drawText(QRectF(rect()), text_, option);
}

} // namespace station
