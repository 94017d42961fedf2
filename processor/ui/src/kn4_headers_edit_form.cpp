/*
 * Edits the four part headers, A to D, of a KN-4 telegram in a window of four monospaced text
 * boxes. The boxes are loaded from the stored settings when the window is built and written back
 * when it closes. Text lives in the boxes with line feeds and is converted to CRLF only when
 * stored. headerLines gives one box's text split into lines for other code.
 */
#include "ui/kn4_headers_edit_form.h"

#include "platform/textfile.h"
#include "ui/button_keys.h"
#include "ui/processor_settings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zuf {

TKN4HeadersEditForm::TKN4HeadersEditForm(QWidget *parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Редактирование заголовков для телеграммы КН-4");
  auto *grid = new QGridLayout(this);
  const QFont mono("Courier New", 10);
  // part runs 0 to 3 and maps to the letters A to D, so part 1 gets the object name
  // "KN4PartBHeaderEdit".
  for (int part = 0; part < 4; ++part) {
    const QString letter(QChar('A' + part));
    auto *label = new QLabel("Заголовок части " + letter, this);
    edits_[part] = new QPlainTextEdit(this);
    edits_[part]->setObjectName(QString::fromStdString(headerValueName(part)));
    edits_[part]->setFont(mono);
    edits_[part]->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A header never holds a tab: Tab moves on to the next box.
    edits_[part]->setTabChangesFocus(true);
    // The key holds the text with CRLF between lines, as the station's older
    // tools wrote it; the box works with plain line feeds.
    QString text = QString::fromStdString(loadHeaderText(part));
    // Lone CRs become line feeds as well, so the box never holds a stray carriage return.
    text.replace("\r\n", "\n").replace('\r', '\n');
    edits_[part]->setPlainText(text);
    // Parts fill a 2×2 grid of label rows and box rows: part 2 goes to rows 2 (label) and 3 (box)
    // in column 0, and the Close button takes row 4.
    grid->addWidget(label, (part / 2) * 2, part % 2);
    grid->addWidget(edits_[part], (part / 2) * 2 + 1, part % 2);
  }
  close_ = new QPushButton("Закрыть", this);
  grid->addWidget(close_, 4, 1, Qt::AlignRight);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  resize(640, 420);
}

QString TKN4HeadersEditForm::headerText(int part) const {
  return edits_[part]->toPlainText();
}

std::vector<std::string> TKN4HeadersEditForm::headerLines(int part) const {
  const QString text = headerText(part);
  // An empty box yields an empty list without calling splitLines.
  if (text.isEmpty()) {
    return {};
  }
  return platform::splitLines(text.toStdString());
}

bool TKN4HeadersEditForm::storeHeaders() const {
  bool ok = true;
  for (int part = 0; part < 4; ++part) {
    QString text = headerText(part);
    text.replace('\n', "\r\n");
    // Every part is stored even after an earlier part fails; ok stays false once any store fails.
    ok = storeHeaderText(part, text.toStdString()) && ok;
  }
  return ok;
}

void TKN4HeadersEditForm::closeEvent(QCloseEvent *event) {
  // Closing by any means stores the headers, and a failed store does not keep the window open.
  storeHeaders();
  event->accept();
}

void TKN4HeadersEditForm::keyPressEvent(QKeyEvent *event) {
  // Keys that pressFocusedButtonOnEnter does not report as handled go on to the usual widget
  // handling.
  if (!pressFocusedButtonOnEnter(*this, *event)) {
    QWidget::keyPressEvent(event);
  }
}

} // namespace zuf
