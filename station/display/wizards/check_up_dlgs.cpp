/*
 * Builds the two check-up wizard steps. The first makes a CheckUpTest for the configured receiver
 * type and queues its commands on the link with a QtLinkTarget. Each reply comes back through
 * completed(), which redraws the result lines and the progress bar when the test accepts it.
 * Navigation stays off until the test reports finished; then refreshModules runs and Next is
 * enabled. The second step only notes, on Finish, whether the extra control panel box was ticked.
 */
#include "check_up_dlgs.h"

#include "qt_link_target.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "tabbed_text.h"
#include "telemetry/serial_link.h"

#include <QCheckBox>
#include <QProgressBar>

namespace station {

using telemetry::CheckUpTest;

CCheckUp1Dlg::CCheckUp1Dlg(WizardContext &context, QWidget *parent)
    : CWizardStepDlg(context, "Контроль функционирования - Шаг 1/2", parent),
      test_(context.services.config.ReceiverType) {
  addGroup("Автоматический контроль");
  addLabel("Результаты проверки подсистем и контроля связи:", dlu(14, 16, 227, 10));
  // The lines fill columns of three, top to bottom: i / 3 picks the column and i % 3 the row, so i
  // = 4 lands at x 132, y 39. They are registered under consecutive ids from kFirstLine.
  for (int i = 0; i < CheckUpTest::kLines; ++i) {
    const int column = i / 3;
    auto *line = new TabbedText(QString(), this);
    line->setGeometry(dlu(20 + column * 112, 28 + (i % 3) * 11, 108, 10));
    registerControl(CheckUpTest::kFirstLine + i, line);
    lines_[static_cast<std::size_t>(i)] = line;
  }
  addLabel("Чтобы перейти к следующим шагам, нажмите \"Далее\".", dlu(14, 64, 227, 10));
  progress_ = new QProgressBar(this);
  progress_->setGeometry(dlu(14, 80, 227, 10));
  progress_->setTextVisible(false);
  // The bar's range comes from the test, so showLines can clamp against it.
  progress_->setRange(0, test_.progressMaximum());
  progress_->setValue(0);
  registerControl(1004, progress_);
  // Back, Next and Finish are all off while the test runs, so the operator cannot leave a
  // half-finished check.
  setNavigation(false, false, false);

  target_ = std::make_shared<QtLinkTarget>(this, [this](const telemetry::LinkMessage &m) { completed(m); });
  // The commands are queued before the first showLines, which draws the test's starting text and
  // an empty bar.
  test_.queue(ctx_.services.link, target_);
  showLines();
}

CCheckUp1Dlg::~CCheckUp1Dlg() {
  // Commands still queued are dropped by the link once the target is gone.
  target_->detach();
}

void CCheckUp1Dlg::showLines() {
  for (int i = 0; i < CheckUpTest::kLines; ++i) {
    lines_[static_cast<std::size_t>(i)]->setText(
        QString::fromStdString(test_.line(CheckUpTest::kFirstLine + i)));
  }
  // The bar stops at its maximum; the end marker's step is one more.
  progress_->setValue(std::min(test_.progress(), progress_->maximum()));
}

void CCheckUp1Dlg::completed(const telemetry::LinkMessage &m) {
  // A reply the test does not accept changes nothing on screen.
  if (!test_.complete(m)) {
    return;
  }
  showLines();
  if (test_.finished()) {
    // refreshModules is optional in the context and is called only once the whole test has
    // finished.
    if (ctx_.refreshModules) {
      ctx_.refreshModules();
    }
    // Only Next is enabled; Back stays off.
    setNavigation(false, true, false);
  }
}

CCheckUp2Dlg::CCheckUp2Dlg(WizardContext &context, QWidget *parent)
    : CWizardStepDlg(context, "Контроль функционирования - Шаг 2/2", parent) {
  addGroup("Ручные проверки");
  addLabel("Автоматический контроль завершен. После нажатия кнопки \"Конец\" вы сможете выполнить любые "
           "ручные проверки с помощью панелей отображения и управления.\n"
           "Режим контроля будет продолжаться до включения режима \"Подготовка\".",
           dlu(14, 16, 227, 56));
  extraPanel_ = new QCheckBox("Показать дополнительную панель управления", this);
  extraPanel_->setGeometry(dlu(14, 78, 227, 12));
  registerControl(1006, extraPanel_);
  setNavigation(true, false, true);
}

bool CCheckUp2Dlg::leaveFinish() {
  // The choice is left in the shared context for whoever ran the wizard; returning true lets
  // Finish close the step.
  ctx_.openExtraPanel = extraPanel_->isChecked();
  return true;
}

} // namespace station
