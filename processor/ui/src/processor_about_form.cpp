/*
 * Shows a frameless, always-on-top splash window with a painted picture and a version line, which
 * deletes itself when closed. It closes after a given time, on a mouse click, or when another
 * modal window is shown. For the last case it installs an event filter on the whole application
 * and watches for that modal window's Show event, so the splash does not stay above a dialog the
 * user must answer.
 */
#include "ui/processor_about_form.h"

#include "ui/window_placement.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>

namespace zuf {
namespace {

// A sky with a sounding balloon and the program's name.
QPixmap picture() {
  // The gradient fills the whole 400×300 pixmap first, as a new QPixmap's pixels are undefined.
  // The balloon is then an ellipse at (350, 50), its string a line down to y=140 and the red box
  // under it.
  QPixmap pix(400, 300);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(16, 40, 96));
  sky.setColorAt(1, QColor(140, 190, 235));
  p.fillRect(pix.rect(), sky);
  p.setPen(QPen(QColor(230, 230, 230), 1));
  p.drawLine(350, 75, 350, 140);
  p.setBrush(QColor(245, 245, 245));
  p.drawEllipse(QPointF(350, 50), 22, 26);
  p.setBrush(QColor(200, 60, 40));
  p.drawRect(345, 140, 10, 8);
  QFont title("Arial", 22, QFont::Bold);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(20, 150, 360, 50), Qt::AlignLeft | Qt::AlignVCenter, "Процессор \"Зуф\"");
  p.setFont(QFont("Arial", 10));
  p.drawText(QRect(20, 195, 360, 30), Qt::AlignLeft | Qt::AlignVCenter, "обработка данных радиозондирования");
  return pix;
}

} // namespace

TProcessorAboutForm::TProcessorAboutForm(int closeAfterMs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      version_(new QLabel("автономная версия 1.0", this)) {
  setWindowTitle("О программе");
  // Every close path (timer, click or modal window) also frees the form, so the pointer must not
  // be used after it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(400, 300);
  auto *image = new QLabel(this);
  image->setPixmap(picture());
  image->setGeometry(0, 0, 400, 300);
  QFont bold = version_->font();
  bold.setBold(true);
  version_->setFont(bold);
  version_->setStyleSheet("color: white");
  version_->setGeometry(20, 250, 360, 24);
  // The picture label, created after this one, would otherwise stack on top and hide the version
  // text.
  version_->raise();
  // Clicks on the picture reach the form.
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  version_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The timer has the form as its context, so it does not fire once the form is gone.
  QTimer::singleShot(closeAfterMs, this, &QWidget::close);
  // Filtering qApp shows the form the events of every object in the application.
  qApp->installEventFilter(this);
}

void TProcessorAboutForm::showEvent(QShowEvent *event) {
  centreOnScreen(*this);
  QWidget::showEvent(event);
}

void TProcessorAboutForm::mousePressEvent(QMouseEvent *) {
  close();
}

bool TProcessorAboutForm::eventFilter(QObject *watched, QEvent *event) {
  // Only another widget's Show counts, and only if that widget is a top-level window and modal;
  // the form's own show and child widgets are skipped.
  if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
    const auto *w = static_cast<QWidget *>(watched);
    if (w->isWindow() && w->isModal()) {
      // Later, not inside the other window's show.
      QTimer::singleShot(0, this, &QWidget::close);
    }
  }
  // The event is passed on unchanged, because the filter only observes.
  return QWidget::eventFilter(watched, event);
}

} // namespace zuf
