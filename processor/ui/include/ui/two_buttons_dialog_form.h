#pragma once
// The processor's question box: a message and one or two buttons. The first
// button answers 1, the second (also the default button, Escape and the close
// box) answers 2.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace zuf {

class TTwoButtonsDialogForm : public QDialog {
  Q_OBJECT
public:
  // Width of the client area at design; a width of -1 keeps it.
  static constexpr int kDesignWidth = 420;
  // Design distance from the top of the buttons to the bottom of the client area.
  static constexpr int kButtonDistance = 46;
  static constexpr int kButtonHeight = 30;

  // An empty second caption gives a one-button box.
  TTwoButtonsDialogForm(QWidget *owner, int width, const QString &secondCaption, const QString &firstCaption,
                        const QString &message, const QString &caption);

  QLabel *messageLabel() const { return message_; }
  QPushButton *firstButton() const { return first_; }
  QPushButton *secondButton() const { return second_; }

public slots:
  void reject() override;

private:
  QLabel *message_;
  QPushButton *first_;
  QPushButton *second_;
};

} // namespace zuf
