#pragma once
// The start-up picture: shows while the program starts and closes itself
// after a while or at a click; closing frees it. Create it with new. It
// stays on top, so it gives way as soon as a modal box (an error, a question)
// shows: the box must not open behind it.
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
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QLabel *version_;
};

} // namespace zuf
