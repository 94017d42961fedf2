/*
 * Makes Return or Enter click the window's focused, enabled, visible push button; returns true
 * only when it clicked one and accepted the key.
 */
#include "ui/button_keys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace zuf {

bool pressFocusedButtonOnEnter(QWidget &window, QKeyEvent &event) {
  // Keypad Enter still counts, but any other modifier or an auto-repeated key leaves the event
  // alone.
  if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) ||
      (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || event.isAutoRepeat()) {
    return false;
  }
  auto *button = qobject_cast<QPushButton *>(window.focusWidget());
  if (!button || !button->isEnabled() || !button->isVisible() || button->window() != &window) {
    return false;
  }
  button->click();
  event.accept();
  return true;
}

} // namespace zuf
