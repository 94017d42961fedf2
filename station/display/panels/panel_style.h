#pragma once
// Look shared by the parameter screen's tab panels.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace station {

// Plots are grey on the panels' scroll-bar grey background.
inline const QColor kPlotGrey(128, 128, 128);

inline void preparePanel(QWidget *panel, const char *name) {
  panel->setObjectName(name);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, QColor(200, 200, 200));
  panel->setPalette(pal);
  panel->setAutoFillBackground(true);
  panel->setCursor(Qt::ArrowCursor);
}

} // namespace station
