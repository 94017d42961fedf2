/*
 * Picks the main frame size from the screen height and splits its width into the parameter window
 * (left three quarters, less one pixel) and the complex window (the rest).
 */
#include "station/frame_geometry.h"

namespace station {

Rect mainFrameSize(int h) {
  if (h <= 768) {
    return {0, 0, 800, 600};
  }
  if (h <= 900 || h == 1024 || h == 1050) {
    return {0, 0, 1024, 768};
  }
  return {0, 0, 1440, 900};
}

Rect parameterWindowRect(int w, int h) {
  return {0, 0, w * 3 / 4 - 1, h};
}

Rect complexWindowRect(int w, int h) {
  return {w * 3 / 4, 0, w - w * 3 / 4, h};
}

} // namespace station
