#pragma once
// Enter on a focused push button presses it, as Space does. Qt does that by
// itself only inside dialogs; the step dialog and the header editor are plain
// windows, where a button leaves Enter to its window.
class QKeyEvent;
class QWidget;

namespace zuf {

// For a window's keyPressEvent: presses the window's focused, enabled push
// button on Enter or Return. True when it did (the event is then accepted).
bool pressFocusedButtonOnEnter(QWidget &window, QKeyEvent &event);

} // namespace zuf
