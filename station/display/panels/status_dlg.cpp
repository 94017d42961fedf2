#include "status_dlg.h"

#include "dialog_units.h"
#include "telemetry/serial_link.h"

#include <QLabel>
#include <QPainter>
#include <QTextOption>

namespace station {

// A static text whose tabs advance to fixed stops, as the system's static
// texts draw them.
class TabbedLabel : public QWidget {
public:
  TabbedLabel(const QString &text, int tabStopPx, bool sunken, QWidget *parent)
      : QWidget(parent), text_(text), tabStop_(tabStopPx), sunken_(sunken) {}
  void setText(const QString &text) {
    text_ = text;
    update();
  }
  const QString &text() const { return text_; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    QRect r = rect();
    if (sunken_) {
      p.setPen(palette().color(QPalette::Dark));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      r.adjust(2, 0, -2, 0);
    }
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    QTextOption o(Qt::AlignLeft | Qt::AlignVCenter);
    o.setTabStopDistance(tabStop_);
    o.setWrapMode(QTextOption::NoWrap);
    p.drawText(r, text_, o);
  }

private:
  QString text_;
  int tabStop_;
  bool sunken_;
};

namespace {

std::string percentText(int successes, int failures) {
  if (successes + failures == 0) {
    return "-";
  }
  return std::to_string(failures * 100 / (successes + failures)) + "%";
}

} // namespace

StatusFigures statusFigures(const telemetry::LinkStatistics &s) {
  return {std::to_string(s.recentSuccesses),
          std::to_string(s.recentFailures),
          percentText(s.recentSuccesses, s.recentFailures),
          std::to_string(s.successes),
          std::to_string(s.failures),
          percentText(s.successes, s.failures)};
}

CStatusDlg::CStatusDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8("Состояние подсистемы"));
  setModal(false);
  setFont(DialogUnits::dialogFont());
  const DialogUnits du(font());
  setFixedSize(du.rect(0, 0, 193, 87).size());
  // Closing destroys the window; the panel makes a new one on the next request.
  setAttribute(Qt::WA_DeleteOnClose);

  const int rowY[] = {5, 17, 29, 40, 51, 62, 74};
  const char *labels[] = {
      "Подсистема:",        "Состояние:",        "Статистика ввода-вывода:", "   Правильных пакетов",
      "   Сбойных пакетов", "   Процент ошибок", "Последняя ошибка:"};
  for (int i = 0; i < 7; ++i) {
    auto *l = new QLabel(QString::fromUtf8(labels[i]), this);
    l->setGeometry(du.rect(7, rowY[i] + 1, 92, 9));
  }
  auto *heading = new TabbedLabel(QString::fromUtf8("   Посл.10\tВсего"), du.x(45), false, this);
  heading->setGeometry(du.rect(100, rowY[2], 88, 10));

  auto field = [&](int id, int x, int y, int w, int tabStop) {
    auto *f = new TabbedLabel(QString(), tabStop, true, this);
    f->setGeometry(du.rect(x, y, w, 10));
    f->setObjectName(QString::number(id));
    fields_[id] = f;
  };
  field(1000, 100, rowY[0], 86, du.x(40));
  field(1001, 100, rowY[1], 86, du.x(40));
  field(1006, 100, rowY[3], 40, du.x(40));
  field(1007, 100, rowY[4], 40, du.x(40));
  field(1008, 100, rowY[5], 40, du.x(40));
  field(1002, 146, rowY[3], 40, du.x(40));
  field(1003, 146, rowY[4], 40, du.x(40));
  field(1004, 146, rowY[5], 40, du.x(40));
  field(1005, 100, rowY[6], 86, du.x(40));
}

void CStatusDlg::fill(const QString &subsystem, const QString &condition,
                      const telemetry::LinkStatistics &stats, const QString &lastError) {
  const StatusFigures f = statusFigures(stats);
  fields_[1000]->setText(subsystem);
  fields_[1001]->setText(condition);
  fields_[1006]->setText(QString::fromStdString(f.recentSuccesses));
  fields_[1007]->setText(QString::fromStdString(f.recentFailures));
  fields_[1008]->setText(QString::fromStdString(f.recentPercent));
  fields_[1002]->setText(QString::fromStdString(f.successes));
  fields_[1003]->setText(QString::fromStdString(f.failures));
  fields_[1004]->setText(QString::fromStdString(f.percent));
  fields_[1005]->setText(lastError);
}

QString CStatusDlg::fieldText(int id) const {
  const auto it = fields_.find(id);
  return it == fields_.end() ? QString() : it->second->text();
}

} // namespace station
