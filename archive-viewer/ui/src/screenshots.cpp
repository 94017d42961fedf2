#include "arcview/screenshots.h"

#include "arcview/mainfrm.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

namespace arcview {

QStringList saveTabScreenshots(TfmMainFrm &window, const QString &dir) {
  QStringList written;
  if (!QDir().mkpath(dir)) {
    return written;
  }
  QTabWidget *tabs = window.tabs();
  const int current = tabs->currentIndex();
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) {
      continue;
    }
    tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    QString caption = tabs->tabText(i);
    caption.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString file =
        QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(caption));
    if (window.grab().save(file, "PNG")) {
      written << file;
    }
  }
  tabs->setCurrentIndex(current);
  return written;
}

} // namespace arcview
