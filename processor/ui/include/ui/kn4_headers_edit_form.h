#pragma once
// The editor of the four KN-4 header texts. It loads them from the processor's
// key when created and stores them when closed; a KN-4 run creates it hidden
// only to read the texts.
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace zuf {

class TKN4HeadersEditForm : public QWidget {
  Q_OBJECT
public:
  explicit TKN4HeadersEditForm(QWidget *parent = nullptr);

  // part 0..3 = A..D
  QPlainTextEdit *headerEdit(int part) const { return edits_[part]; }
  QString headerText(int part) const;
  // The header as lines, as the KN-4 creator takes it.
  std::vector<std::string> headerLines(int part) const;
  QPushButton *closeButton() const { return close_; }

  // Writes the four texts back; false when the key cannot be written.
  bool storeHeaders() const;

protected:
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  QPlainTextEdit *edits_[4];
  QPushButton *close_;
};

} // namespace zuf
