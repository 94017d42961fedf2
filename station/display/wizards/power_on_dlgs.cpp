/*
 * Builds the two power-on steps, each a fixed instruction text. Neither reads or writes the
 * configuration or the link. The first allows only Next; the second allows Back and Finish.
 */
#include "power_on_dlgs.h"

#include <QProgressBar>

namespace station {

CPowerOn1Dlg::CPowerOn1Dlg(WizardContext &context, QWidget *parent)
    : CWizardStepDlg(context, "Включение комплекса - Шаг 1/2", parent) {
  addGroup("Предварительные инструкции");
  addLabel("Пожалуйста, проделайте следующие шаги:\n"
           "1. Внешним осмотром проверьте состояние комплекса, наличие заземления и напряжения силовой "
           "сети;\n"
           "2. Проверьте фиксаторы антенны - они должны быть сняты.\n"
           "Затем нажмите \"Далее\".",
           dlu(14, 18, 227, 76));
  // The arguments enable Back, Next and Finish in that order, so only Next is usable here.
  setNavigation(false, true, false);
}

CPowerOn2Dlg::CPowerOn2Dlg(WizardContext &context, QWidget *parent)
    : CWizardStepDlg(context, "Включение комплекса - Шаг 2/2", parent) {
  addGroup("Включение комплекса");
  addLabel("1. Пожалуйста, включите БИП с помощью переключателя на передней панели;\n"
           "2. По свечению индикаторов убедитесь в наличии питающих напряжений.\n"
           "Затем нажмите \"Конец\".",
           dlu(14, 18, 227, 56));
  // Shown, but nothing advances it.
  auto *bar = new QProgressBar(this);
  bar->setGeometry(dlu(14, 80, 227, 10));
  bar->setTextVisible(false);
  bar->setValue(0);
  // Registered under 1004, the id the check-up step also uses for its progress bar.
  registerControl(1004, bar);
  // Back and Finish, matching the text's "Конец".
  setNavigation(true, false, true);
}

} // namespace station
