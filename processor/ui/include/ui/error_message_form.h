#pragma once
// The error window: an unexpected fault's text with a plea to tell the
// developers. One instance lives hidden from the start of the program.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace zuf {

class TErrorMessageForm : public QDialog {
  Q_OBJECT
public:
  explicit TErrorMessageForm(const QString &message = "No error", QWidget *parent = nullptr);

  void setMessage(const QString &message);
  QString message() const;
  QPushButton *okButton() const { return ok_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  QLabel *message_;
  QPushButton *ok_;
};

} // namespace zuf
