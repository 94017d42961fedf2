#pragma once
// Tab "Телеграммы": one button per telegram kind; each hands the flight to
// the aerological processor.
#include "display_context.h"

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <array>

class QPushButton;

namespace station {

class GroupFrame;

class CTelegrGraphWnd : public QWidget {
  Q_OBJECT
public:
  // `handOff` receives the kind of the pressed button.
  CTelegrGraphWnd(const DisplayContext &context, TelegramRequest handOff, QWidget *parent);

  // Switches the buttons of the given kinds ("" is "Создать"), as the
  // station runtime offers them.
  void enableKinds(const QStringList &kinds, bool enable);
  // A hand-off's copies are made and its processor started (or not): the
  // kind's button, held while that went on, is back.
  void handedOff(const QString &kind, bool started);
  void setHandOff(TelegramRequest handOff) { handOff_ = std::move(handOff); }
  QPushButton *button(int id) const;

  // The kind each button hands off (id 100..106).
  static const char *kind(int id);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  DisplayContext context_;
  TelegramRequest handOff_;
  std::array<QPushButton *, 7> buttons_{};
  QSet<QString> offered_; // the kinds the runtime offers now
  QSet<QString> pending_; // pressed, their hand-off not yet done
  GroupFrame *telegrams_;
  GroupFrame *table_;
};

} // namespace station
