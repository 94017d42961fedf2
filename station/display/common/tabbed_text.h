#pragma once
// A static text whose tabs are expanded like a dialog's static control: tab
// stops every eight average character widths.
#include <QWidget>

namespace station {

class TabbedText : public QWidget {
  Q_OBJECT
public:
  explicit TabbedText(const QString &text, QWidget *parent);
  void setText(const QString &text);
  const QString &text() const { return text_; }
  // Width of the text as drawn (tests check nothing is clipped).
  int textWidth() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  qreal tabStop() const;
  QString text_;
};

} // namespace station
