#pragma once
// Where the processor's windows appear.
class QWidget;

namespace zuf {

// Moves a top-level window to the centre of its screen's free area.
void centreOnScreen(QWidget &window);

} // namespace zuf
