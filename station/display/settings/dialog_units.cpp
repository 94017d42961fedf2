/*
 * Converts dialog-template units to pixels using the font's average character width and line
 * height.
 */
#include "dialog_units.h"

#include <QFontMetrics>

namespace station {

DialogUnits::DialogUnits(const QFont &font) {
  const QFontMetrics fm(font);
  // The system's average width: the 52 Latin letters, rounded.
  const int width52 = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The 52-letter width divided by 26 is twice the average width; adding one and halving rounds
  // it. Example: 338 gives 13, then 7.
  baseX_ = (width52 / 26 + 1) / 2;
  baseY_ = fm.height();
}

QFont DialogUnits::dialogFont() {
  QFont f("Arial");
  f.setPointSize(8);
  return f;
}

QRect DialogUnits::rect(int x0, int y0, int w, int h) const {
  return QRect(x(x0), y(y0), x(x0 + w) - x(x0), y(y0 + h) - y(y0));
}

} // namespace station
