#include "mode_dlg.h"

#include "dialog_units.h"
#include "qt_link_target.h"
#include "telemetry/serial_link.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace station {

namespace {

// A radio button that only shows what the module confirmed.
class ConfirmedRadio : public QRadioButton {
public:
  using QRadioButton::QRadioButton;

protected:
  void nextCheckState() override {}
};

} // namespace

CModeDlg::CModeDlg(telemetry::SerialLink &link, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), link_(link),
      target_(
          std::make_shared<QtLinkTarget>(this, [this](const telemetry::LinkMessage &m) { completed(m); })) {
  setWindowTitle(QString::fromUtf8("Дополнительная панель управления"));
  setModal(false);
  setFont(DialogUnits::dialogFont());
  const DialogUnits du(font());
  setFixedSize(du.rect(0, 0, 138, 121).size());

  auto group = [&](const char *title, int y, int h) {
    auto *g = new QGroupBox(QString::fromUtf8(title), this);
    g->setGeometry(du.rect(7, y, 124, h));
  };
  auto radio = [&](int id, const char *text, int y) {
    auto *b = new ConfirmedRadio(QString::fromUtf8(text), this);
    b->setAutoExclusive(false);
    b->setGeometry(du.rect(16, y, 108, 10));
    b->setObjectName(QString::number(id));
    buttons_[id] = b;
    connect(b, &QAbstractButton::clicked, this, [this, id] { press(id); });
  };
  group("След. система (режим)", 5, 40);
  radio(kTrackingTest, "Тест", 17);
  radio(kTrackingWork, "Работа", 29);
  group("Дальномер (режим)", 49, 50);
  radio(kRangeTest, "Тест", 61);
  radio(kRangeJumpTest, "Тест со скачком", 73);
  radio(kRangeWork, "Работа", 85);

  auto *close = new QPushButton(QString::fromUtf8("Закрыть"), this);
  close->setGeometry(du.rect(44, 103, 50, 14));
  close->setObjectName("IDCANCEL");
  buttons_[0] = close;
  // Closing destroys the window; the panel makes a new one on the next request.
  setAttribute(Qt::WA_DeleteOnClose);
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  buttons_[kTrackingTest]->setChecked(true);
  buttons_[kRangeTest]->setChecked(true);
}

CModeDlg::~CModeDlg() {
  target_->detach();
}

QAbstractButton *CModeDlg::control(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

bool CModeDlg::isMarked(int id) const {
  const QAbstractButton *b = control(id);
  return b && b->isChecked();
}

bool CModeDlg::press(int id) {
  int result = telemetry::kLinkNotOpen;
  switch (id) {
  case kTrackingTest:
    result = link_.queueTrackingTest(kTrackingTest, target_);
    break;
  case kTrackingWork:
    result = link_.queueTrackingWork(177, kTrackingWork, target_, false);
    break;
  case kRangeTest:
    result = link_.queueRangeFinderTest(0, 0, kRangeTest, target_);
    break;
  case kRangeWork:
    result = link_.queueRangeFinderWork(0, 0, kRangeWork, target_, false);
    break;
  default: // "Тест со скачком" has no command
    return false;
  }
  return result == telemetry::kLinkOk;
}

void CModeDlg::mark(int id, std::initializer_list<int> cleared) {
  buttons_[id]->setChecked(true);
  for (int c : cleared) {
    buttons_[c]->setChecked(false);
  }
}

void CModeDlg::completed(const telemetry::LinkMessage &message) {
  if (!message.isLinkCompletion() || message.result() != telemetry::kLinkOk) {
    return;
  }
  switch (message.identifier()) {
  case kTrackingTest:
    mark(kTrackingTest, {kTrackingWork});
    break;
  case kTrackingWork:
    mark(kTrackingWork, {kTrackingTest});
    break;
  case kRangeTest:
    mark(kRangeTest, {kRangeJumpTest, kRangeWork});
    break;
  case kRangeWork:
    mark(kRangeWork, {kRangeTest, kRangeJumpTest});
    break;
  default:
    break;
  }
}

} // namespace station
