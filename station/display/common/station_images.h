#pragma once
// The station's bitmaps, loaded once by resource number.
#include <QPixmap>
#include <map>

namespace station {

enum ImageId {
  kPicture = 131,
  kLampGrey = 135,
  kLampGreen = 136,
  kLampYellow = 141,
  kLampRed = 138,
};

class StationImages {
public:
  // Loads the eleven images in their fixed order; false if one is missing.
  bool load();
  QPixmap image(int id) const;
  static const int kLoadOrder[11];

private:
  std::map<int, QPixmap> images_;
};

} // namespace station
