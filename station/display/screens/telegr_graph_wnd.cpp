/*
 * Builds the telegram tab: seven buttons with ids 100..106, each tied through kButtons to a kind
 * string that a press hands to the handOff callback. Two sets decide whether a button is enabled.
 * offered_ holds the kinds the runtime switched on through enableKinds. pending_ holds the kinds
 * pressed but not yet confirmed by handedOff. A button is enabled only when its kind is offered
 * and not pending. resizeEvent anchors the two group frames and the buttons to the right and
 * bottom edges, and paintEvent draws a fixed bevelled frame.
 */
#include "telegr_graph_wnd.h"

#include "panel_style.h"
#include "station/station_config.h"

#include "group_frame.h"
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace station {

namespace {

struct ButtonSpec {
  const char *text;
  const char *kind;
};

// Index i here belongs to button id 100 + i. The order must match the rects array in resizeEvent,
// which places button i.
constexpr ButtonSpec kButtons[7] = {
    {"Создать", ""},
    {"КН-4 (A,B)", "KN4TelegrammAB"},
    {"КН-4 (C,D)", "KN4TelegrammCD"},
    {"КН-4", "KN4Telegramm"},
    {"Слой", "LayerTelegramm"},
    {"Приз.слой", "PreGroundLayer"},
    {"ТАЭ-3", "TAE3Telegramm"},
};

} // namespace

// Maps an id to its table row, for example 103 to row 3 ("KN4Telegramm"). Ids below 100 or above
// 106 give nullptr.
const char *CTelegrGraphWnd::kind(int id) {
  const int i = id - 100;
  return i >= 0 && i < 7 ? kButtons[i].kind : nullptr;
}

CTelegrGraphWnd::CTelegrGraphWnd(const DisplayContext &context, TelegramRequest handOff, QWidget *parent)
    : QWidget(parent), context_(context), handOff_(std::move(handOff)) {
  preparePanel(this, "TelegrGraph");
  telegrams_ = new GroupFrame(QString::fromUtf8("Телеграммы"), this);
  table_ = new GroupFrame(QString::fromUtf8("Таблица"), this);
  for (int i = 0; i < 7; ++i) {
    const int id = 100 + i;
    auto *b = new QPushButton(QString::fromUtf8(kButtons[i].text), this);
    b->setObjectName(QString("button%1").arg(id));
    // Every button starts disabled and stays so until enableKinds offers its kind.
    b->setEnabled(false);
    connect(b, &QPushButton::clicked, this, [this, id, b] {
      // With no callback set, a press does nothing and the button stays enabled.
      if (handOff_) {
        // The copies are made off this thread; a second press of the same
        // kind waits for them, so one press starts one processor.
        pending_.insert(QString::fromUtf8(kind(id)));
        // The button is disabled before handOff_ runs. A handedOff call made from inside handOff_
        // then re-enables it; in the reverse order the button would stay off.
        b->setEnabled(false);
        handOff_(kind(id));
      }
    });
    buttons_[size_t(i)] = b;
  }
}

QPushButton *CTelegrGraphWnd::button(int id) const {
  const int i = id - 100;
  return i >= 0 && i < 7 ? buttons_[size_t(i)] : nullptr;
}

// Only kinds named in the list change, and the others keep their state. Enabling records the kind
// as offered but keeps its button off while a press of it is still pending.
void CTelegrGraphWnd::enableKinds(const QStringList &kinds, bool enable) {
  for (int i = 0; i < 7; ++i) {
    const QString k = QString::fromUtf8(kButtons[i].kind);
    if (kinds.contains(k)) {
      if (enable) {
        offered_.insert(k);
      } else {
        offered_.remove(k);
      }
      buttons_[size_t(i)]->setEnabled(enable && !pending_.contains(k));
    }
  }
}

// The started flag is ignored. The button returns only if its kind is still offered, so a kind
// withdrawn during the hand-off stays disabled.
void CTelegrGraphWnd::handedOff(const QString &kind, bool /*started*/) {
  pending_.remove(kind);
  for (int i = 0; i < 7; ++i) {
    if (QString::fromUtf8(kButtons[i].kind) == kind) {
      buttons_[size_t(i)]->setEnabled(offered_.contains(kind));
    }
  }
}

void CTelegrGraphWnd::resizeEvent(QResizeEvent *) {
  const int r = width();
  const int b = height();
  // The rects follow kButtons order and are measured from the right edge r and the bottom b. With
  // a width of 400, button 101 spans x 209..290.
  const QRect rects[7] = {
      QRect(QPoint(120, b - 78), QPoint(200, b - 48)),        QRect(QPoint(r - 191, 48), QPoint(r - 110, 78)),
      QRect(QPoint(r - 96, 48), QPoint(r - 15, 78)),          QRect(QPoint(r - 144, 88), QPoint(r - 63, 118)),
      QRect(QPoint(r - 191, 128), QPoint(r - 110, 158)),      QRect(QPoint(r - 96, 128), QPoint(r - 15, 158)),
      QRect(QPoint(r - 144, b - 72), QPoint(r - 63, b - 42)),
  };
  telegrams_->setGeometry(QRect(QPoint(r - 205, 22), QPoint(r, 178)));
  table_->setGeometry(QRect(QPoint(r - 205, b - 98), QPoint(r, b - 22)));
  for (size_t i = 0; i < 7; ++i) {
    buttons_[i]->setGeometry(rects[i]);
    // Raising keeps each button above the group frame drawn around it.
    buttons_[i]->raise();
  }
}

void CTelegrGraphWnd::paintEvent(QPaintEvent *) {
  // One bumped frame: raised outside, sunken inside.
  QPainter p(this);
  // The frame has a fixed position and does not follow the widget's size.
  const QRect frame(QPoint(0, 30), QPoint(320, 178));
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  auto edge = [&](QRect r, QColor topLeft, QColor bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  };
  edge(frame, light, dark);
  // The second pass runs one pixel inside with the colours swapped, which gives the
  // raised-then-sunken edge.
  edge(frame.adjusted(1, 1, -1, -1), dark, light);
}

} // namespace station
