#pragma once
// A small bordered label on pale yellow that sizes itself to its text and is
// placed beside a point of a plot.
#include <QString>
#include <QWidget>

namespace station {

class CTextTip : public QWidget {
  Q_OBJECT
public:
  enum Corner { TopLeft = 0, BottomRight = 3 };

  explicit CTextTip(QWidget *parent);
  // Sets the text (lines split at '\n'), sizes the tip to it and places it:
  // code 0 puts its top-left corner at p + (4, 4), code 3 its bottom-right
  // corner at p - (4, 4).
  void place(const QString &text, QPoint p, int corner);
  QString text() const { return text_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
};

} // namespace station
