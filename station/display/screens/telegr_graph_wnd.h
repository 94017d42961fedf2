#pragma once
// Tab "Телеграммы": one button per telegram kind; each hands the flight to
// the aerological processor.
#include "display_context.h"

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
  GroupFrame *telegrams_;
  GroupFrame *table_;
};

} // namespace station
