#include "wizard_step_dlg.h"

#include "platform/prompt.h"
#include "station/station_services.h"
#include "station/wizard_script.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace station {

CWizardStepDlg::CWizardStepDlg(WizardContext &context, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ctx_(context) {
  setWindowTitle(caption);
  QFont f("Arial");
  f.setPointSize(8);
  setFont(f);
  // The dialog base units of the font, as the system computes them.
  const QFontMetrics fm(f);
  const int width52 = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  baseX_ = (width52 / 26 + 1) / 2;
  baseY_ = fm.height();
  setFixedSize(dlu(0, 0, 255, 127).size());

  struct Nav {
    int id;
    const char *text;
    int x;
  };
  for (const Nav &n : {Nav{kBack, "< Назад", 38}, Nav{kNext, "Далее >", 88}, Nav{kFinish, "Конец", 143},
                       Nav{kCancel, "Отмена", 198}}) {
    auto *b = new QPushButton(QString::fromUtf8(n.text), this);
    b->setGeometry(dlu(n.x, 106, 50, 14));
    b->setAutoDefault(false);
    registerControl(n.id, b);
  }
  connect(button(kBack), &QPushButton::clicked, this, [this] { end(telemetry::StepEnd::Back); });
  connect(button(kNext), &QPushButton::clicked, this, [this] {
    if (leaveNext()) {
      end(telemetry::StepEnd::Next);
    }
  });
  connect(button(kFinish), &QPushButton::clicked, this, [this] {
    if (leaveFinish()) {
      end(telemetry::StepEnd::Finish);
    }
  });
  connect(button(kCancel), &QPushButton::clicked, this, [this] { end(telemetry::StepEnd::Cancel); });
}

CWizardStepDlg::~CWizardStepDlg() = default;

QRect CWizardStepDlg::dlu(int x, int y, int w, int h) const {
  const auto px = [this](int v) { return (v * baseX_ + 2) / 4; };
  const auto py = [this](int v) { return (v * baseY_ + 4) / 8; };
  return QRect(px(x), py(y), px(x + w) - px(x), py(y + h) - py(y));
}

QGroupBox *CWizardStepDlg::addGroup(const QString &title, int heightDlu) {
  auto *g = new QGroupBox(title, this);
  g->setGeometry(dlu(7, 4, 241, heightDlu));
  g->lower();
  return g;
}

QLabel *CWizardStepDlg::addLabel(const QString &text, const QRect &r, int id) {
  auto *l = new QLabel(text, this);
  l->setGeometry(r);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (id) {
    registerControl(id, l);
  }
  return l;
}

QLineEdit *CWizardStepDlg::addEdit(int id, const QString &text, const QRect &r) {
  auto *e = new QLineEdit(text, this);
  e->setGeometry(r);
  registerControl(id, e);
  return e;
}

void CWizardStepDlg::registerControl(int id, QWidget *w) {
  controls_[id] = w;
  w->setObjectName(QString("id%1").arg(id));
}

QWidget *CWizardStepDlg::control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QPushButton *CWizardStepDlg::button(int id) const {
  return qobject_cast<QPushButton *>(control(id));
}

void CWizardStepDlg::setNavigation(bool back, bool next, bool finish) {
  button(kBack)->setEnabled(back);
  button(kNext)->setEnabled(next);
  button(kFinish)->setEnabled(finish);
  // Enter goes forward: to "Конец" on the last step, else to "Далее >".
  button(kNext)->setDefault(next && !finish);
  button(kFinish)->setDefault(finish);
}

void CWizardStepDlg::refuse(QWidget *field, const std::string &message) {
  platform::PromptRequest r;
  r.caption = "orlend";
  r.text = message;
  r.icon = platform::PromptIcon::Warning;
  ctx_.services.prompt.ask(r);
  if (field) {
    field->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(field)) {
      e->selectAll();
    }
  }
}

void CWizardStepDlg::end(telemetry::StepEnd how) {
  end_ = how;
  ended_ = true;
  done(how == telemetry::StepEnd::Cancel ? QDialog::Rejected : QDialog::Accepted);
}

void CWizardStepDlg::reject() {
  // Escape and the close box cancel the wizard.
  end(telemetry::StepEnd::Cancel);
}

telemetry::StepEnd CWizardStepDlg::runStep() {
  end_ = telemetry::StepEnd::Cancel;
  ended_ = false;
  if (ctx_.services.wizardScript) {
    QTimer::singleShot(0, this, [this] { applyScript(); });
  }
  exec();
  return end_;
}

void CWizardStepDlg::applyScript() {
  if (ended_) {
    return;
  }
  WizardScript &script = *ctx_.services.wizardScript;
  const std::string caption = windowTitle().toStdString();
  script.shown.push_back(caption);
  const std::optional<WizardAction> action = script.next(caption);
  if (!action) {
    end(telemetry::StepEnd::Cancel);
    return;
  }
  for (const auto &[id, value] : action->fields) {
    QWidget *w = control(id);
    const QString v = QString::fromStdString(value);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
      e->setText(v);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
      c->setCurrentIndex(v.toInt());
    } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
      b->setChecked(v == "1");
    } else {
      script.mismatches.push_back(caption + ": no control " + std::to_string(id));
    }
  }
  if (action->press) {
    pressWhenEnabled(action->press, QDateTime::currentMSecsSinceEpoch() + kScriptWaitMs);
  }
}

void CWizardStepDlg::pressWhenEnabled(int id, qint64 deadline) {
  if (ended_) {
    return;
  }
  WizardScript &script = *ctx_.services.wizardScript;
  auto *b = qobject_cast<QAbstractButton *>(control(id));
  if (!b) {
    script.mismatches.push_back(windowTitle().toStdString() + ": no button " + std::to_string(id));
    end(telemetry::StepEnd::Cancel);
    return;
  }
  if (!b->isEnabled()) {
    if (QDateTime::currentMSecsSinceEpoch() > deadline) {
      script.mismatches.push_back(windowTitle().toStdString() + ": button " + std::to_string(id) +
                                  " stayed disabled");
      end(telemetry::StepEnd::Cancel);
      return;
    }
    QTimer::singleShot(20, this, [this, id, deadline] { pressWhenEnabled(id, deadline); });
    return;
  }
  if (!script.screenshotPrefix.empty()) {
    grab().save(QString::fromStdString(script.screenshotPrefix) +
                    QString(metaObject()->className()).section("::", -1) + ".png",
                "PNG");
  }
  b->click();
  if (!ended_) {
    // The step stays open (an action button, or a refused field): the next
    // action of the script belongs to it.
    QTimer::singleShot(0, this, [this] { applyScript(); });
  }
}

} // namespace station
