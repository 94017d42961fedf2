#pragma once
// Dialog templates give their rectangles in dialog units of the dialog's
// font (a quarter of the average character width, an eighth of its height).
// The station's dialogs use 8-point Arial.
#include <QFont>
#include <QRect>

class QWidget;

namespace station {

class DialogUnits {
public:
  explicit DialogUnits(const QFont &font);
  // The station's dialog font.
  static QFont dialogFont();

  QRect rect(int x, int y, int w, int h) const;
  int x(int units) const { return (units * baseX_ + 2) / 4; }
  int y(int units) const { return (units * baseY_ + 4) / 8; }

private:
  int baseX_;
  int baseY_;
};

} // namespace station
