#include "station_images.h"

#include <QString>

// Resources compiled into a static library must be registered by hand.
static void initStationResources() {
  Q_INIT_RESOURCE(orlend);
}

namespace station {

const int StationImages::kLoadOrder[11] = {131, 137, 139, 140, 133, 132, 134, 135, 136, 141, 138};

bool StationImages::load() {
  initStationResources();
  bool all = true;
  for (int id : kLoadOrder) {
    QPixmap p(QString(":/orlend/%1.png").arg(id));
    all = all && !p.isNull();
    images_[id] = p;
  }
  return all;
}

QPixmap StationImages::image(int id) const {
  const auto it = images_.find(id);
  return it == images_.end() ? QPixmap() : it->second;
}

} // namespace station
