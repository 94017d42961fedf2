#pragma once
// The start-up picture: shows while the program starts and closes itself
// after a while or at a click; closing frees it. Create it with new.
#include <QWidget>

class QLabel;

namespace zuf {

class TProcessorAboutForm : public QWidget {
  Q_OBJECT
public:
  explicit TProcessorAboutForm(int closeAfterMs = 3000, QWidget *parent = nullptr);
  QLabel *versionLabel() const { return version_; }

protected:
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  QLabel *version_;
};

} // namespace zuf
