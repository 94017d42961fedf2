#pragma once
// The modal about box.
#include <QDialog>

namespace arcview {

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget *parent = nullptr);
};

} // namespace arcview
