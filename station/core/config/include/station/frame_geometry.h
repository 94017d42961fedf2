#pragma once
// Size and division of the station window, computed from the screen.

namespace station {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect &) const = default;
};

// The fixed window size for a screen of the given height in pixels.
Rect mainFrameSize(int screenHeight);
// The parameter window: left three quarters of the client area minus one pixel.
Rect parameterWindowRect(int clientWidth, int clientHeight);
// The control panel: the right quarter.
Rect complexWindowRect(int clientWidth, int clientHeight);

} // namespace station
