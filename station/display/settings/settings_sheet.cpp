#include "settings_sheet.h"

#include "platform/prompt.h"
#include "settings_pages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace station {

COptionsDlg::COptionsDlg(StationConfig &config, platform::Prompt &prompt, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8("Настройка параметров комплекса"));
  setFont(DialogUnits::dialogFont());
  pages_ = {new CTrackPropPage(config, prompt), new CStationPropPage(config, prompt),
            new CIntrfPropPage(config, prompt), new CDeviPropPage(config, prompt)};
  opened_.assign(pages_.size(), false);
  opened_[0] = true;

  tabs_ = new QTabWidget(this);
  for (CSettingsPage *p : pages_) {
    tabs_->addTab(p, p->title());
  }
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (turning_ || index == shown_) {
      return;
    }
    // A page is left only with fields that pass.
    if (!pages_[static_cast<std::size_t>(shown_)]->validate()) {
      turning_ = true;
      tabs_->setCurrentIndex(shown_);
      turning_ = false;
      return;
    }
    shown_ = index;
    opened_[static_cast<std::size_t>(index)] = true;
  });

  auto *ok = new QPushButton("OK", this);
  ok->setObjectName("IDOK");
  ok->setDefault(true);
  auto *cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
  cancel->setObjectName("IDCANCEL");
  connect(ok, &QPushButton::clicked, this, [this] {
    if (applyPages()) {
      accept();
    }
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool COptionsDlg::showPage(int index) {
  tabs_->setCurrentIndex(index);
  return shown_ == index;
}

int COptionsDlg::currentPage() const {
  return shown_;
}

bool COptionsDlg::applyPages() {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (!opened_[i]) {
      continue;
    }
    if (pages_[i]->validate(false)) {
      continue;
    }
    // The refusal is shown on its page.
    turning_ = true;
    tabs_->setCurrentIndex(static_cast<int>(i));
    turning_ = false;
    shown_ = static_cast<int>(i);
    pages_[i]->validate();
    return false;
  }
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (opened_[i]) {
      pages_[i]->store();
    }
  }
  return true;
}

bool runSettingsSheet(StationConfig &config, platform::Prompt &prompt, QWidget *parent) {
  platform::PromptRequest r;
  r.caption = "Настройка комплекса";
  r.text = "Будьте осторожны! Неправильная настройка может привести к неработоспособности комплекса\n\n"
           "Продолжить настройку?";
  r.buttons = platform::PromptButtons::YesNo;
  r.icon = platform::PromptIcon::Question;
  r.defaultAnswer = platform::PromptAnswer::No;
  if (prompt.ask(r) != platform::PromptAnswer::Yes) {
    return false;
  }
  COptionsDlg sheet(config, prompt, parent);
  return sheet.exec() == QDialog::Accepted;
}

} // namespace station
