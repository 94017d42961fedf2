#pragma once
// A captioned group frame drawn the classic way: an etched rectangle whose
// top line runs through the middle of the caption. The frame is only
// decoration; the controls of the group are its siblings, placed over it.
#include <QString>
#include <QWidget>

namespace station {

class GroupFrame : public QWidget {
  Q_OBJECT
public:
  GroupFrame(const QString &title, QWidget *parent);
  QString title() const { return title_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString title_;
};

} // namespace station
