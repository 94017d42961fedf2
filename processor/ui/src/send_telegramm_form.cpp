/*
 * A wizard step that sends a telegram, whose lines come fresh from a supplied source on each use,
 * to a teletype server, a printer or a text file; three radio buttons choose the destination and
 * each shows its own panel. Teletype sending runs on a detached thread while the step's controls
 * are disabled; it reports back through a shared SendRun record and a queued call. Printing and
 * file writing run at once in guarded slots. Any success sets sent_, and leaving forward without
 * it asks for confirmation. Port and rate are stored on each send, on leaving forward and on
 * destruction.
 */
#include "ui/send_telegramm_form.h"

#include "platform/textfile.h"
#include "ui/os_exception.h"
#include "ui/question_prompt.h"
#include "ui/telegram_printer.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>
#include <thread>

namespace zuf {
namespace {

// Returns the chosen path, or an empty string when the dialog is cancelled or yields no file.
QString defaultFileChooser(QWidget *parent) {
  QFileDialog dialog(parent, "Запись телеграммы в файл", QString(), "Текстовый файл (*.txt)");
  // Qt's own dialog: it speaks Russian through Qt's translation, while a
  // desktop's native one would follow the user's locale.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("txt");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().front();
}

QLabel *heading(const QString &text, QWidget *parent, int pointSize) {
  auto *l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(pointSize);
  l->setFont(f);
  return l;
}

// The print font as the font system gives it: the font dialog lists real
// families only, and "Courier New" is an alias (Liberation Mono). Asked for by
// the alias, the dialog would open on its default proportional font, and
// accepting it unchanged would break the columns of five-digit groups.
QFont resolvedPrintFont(const QFont &wanted) {
  // QFontInfo reports the family actually matched, so an alias is replaced by the real family
  // name; the point size is kept.
  QFont f(QFontInfo(wanted).family(), wanted.pointSize());
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  return f;
}

QString now() {
  // 24-hour time, e.g. 14:05:09, used in every status text.
  return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// chooseFile_ starts as the Qt file dialog, and writeToFile calls whatever it holds.
TSendTelegrammForm::TSendTelegrammForm(platform::Prompt &prompt, LinesSource lines, QWidget *parent)
    : AbstractDialogStep(parent), prompt_(prompt), lines_(std::move(lines)), chooseFile_(defaultFileChooser),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      font_(resolvedPrintFont(QFont("Courier New", 10))) {
  QWidget *panel = controlsPanel();
  panel->setFixedSize(602, 393);
  auto *layout = new QVBoxLayout(panel);
  layout->addWidget(heading("Отправка телеграммы", panel, 12));

  auto *group = new QGroupBox("Устройство, на которое нужно отправить телеграмму", panel);
  auto *groupLayout = new QHBoxLayout(group);
  teletypeRadio_ = new QRadioButton("Телетайп", group);
  printerRadio_ = new QRadioButton("Принтер", group);
  fileRadio_ = new QRadioButton("В файл", group);
  for (QRadioButton *r : {teletypeRadio_, printerRadio_, fileRadio_}) {
    groupLayout->addWidget(r);
    // Every toggle, including a radio turning off, refreshes which panel is visible. The three
    // radios are siblings in one group box, so only one stays checked.
    connect(r, &QRadioButton::toggled, this, [this] { showDestination(); });
  }
  layout->addWidget(group);

  teletypePanel_ = new QWidget(panel);
  {
    auto *l = new QVBoxLayout(teletypePanel_);
    l->addWidget(heading("Установки телетайпа", teletypePanel_, 10));
    l->addWidget(new QLabel("Номер последовательного порта, к которому подключен телетайп", teletypePanel_));
    port_ = new QComboBox(teletypePanel_);
    port_->addItems({"COM1", "COM2"});
    l->addWidget(port_);
    l->addWidget(new QLabel("Скорость передачи (бит/с)", teletypePanel_));
    rate_ = new QComboBox(teletypePanel_);
    rate_->addItems({"50", "100"});
    l->addWidget(rate_);
    send_ = new QPushButton("Послать", teletypePanel_);
    l->addWidget(send_);
    sendingLabel_ = new QLabel("Идет отправка телеграммы на сервер телетайпа...", teletypePanel_);
    sendingLabel_->hide();
    l->addWidget(sendingLabel_);
    l->addStretch();
  }
  printerPanel_ = new QWidget(panel);
  {
    auto *l = new QVBoxLayout(printerPanel_);
    l->addWidget(heading("Печать на принтер", printerPanel_, 10));
    auto *setup = new QPushButton("Настроить принтер", printerPanel_);
    auto *font = new QPushButton("Выбрать шрифт", printerPanel_);
    print_ = new QPushButton("Печатать", printerPanel_);
    l->addWidget(setup);
    l->addWidget(font);
    l->addWidget(print_);
    l->addStretch();
    connect(setup, &QPushButton::clicked, this, guardedSlot([this] { setupPrinter(); }));
    connect(font, &QPushButton::clicked, this, guardedSlot([this] { chooseFont(); }));
  }
  filePanel_ = new QWidget(panel);
  {
    auto *l = new QVBoxLayout(filePanel_);
    l->addWidget(heading("Запись в файл", filePanel_, 10));
    write_ = new QPushButton("Записать", filePanel_);
    l->addWidget(write_);
    l->addStretch();
  }
  for (QWidget *w : {teletypePanel_, printerPanel_, filePanel_}) {
    // With stretch 1, the one visible panel takes the spare height; hidden panels take none.
    layout->addWidget(w, 1);
  }
  status_ = new QLabel(panel);
  status_->setObjectName("statusLabel");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  connect(send_, &QPushButton::clicked, this, guardedSlot([this] { sendToTeletype(); }));
  connect(print_, &QPushButton::clicked, this, guardedSlot([this] { printTelegramm(); }));
  connect(write_, &QPushButton::clicked, this, guardedSlot([this] { writeToFile(); }));

  // Teletype is the starting choice. Settings are loaded last, overwriting the combo boxes' first
  // items.
  teletypeRadio_->setChecked(true);
  showDestination();
  setTeletypeSettings(loadTeletypeSettings());
}

// What the background send and the form share. The thread reports through
// the form only while the form exists; the form lets go of it when it goes.
struct TSendTelegrammForm::SendRun {
  std::mutex lock;
  TSendTelegrammForm *form = nullptr; // cleared under the lock when the form goes
  // Handed to the send call as a pointer; the destructor sets it.
  std::atomic<bool> cancelled{false};
};

// The thread can outlive the form. Once form is cleared under the lock, a thread that finishes
// later posts nothing, and a thread that is already posting finishes first. A call already queued
// has the form as its context object, so Qt drops it when the form is destroyed.
TSendTelegrammForm::~TSendTelegrammForm() {
  if (run_) {
    std::lock_guard guard(run_->lock);
    run_->form = nullptr;
    run_->cancelled = true;
  }
  storeSettings();
}

void TSendTelegrammForm::showDestination() {
  teletypePanel_->setVisible(teletypeRadio_->isChecked());
  printerPanel_->setVisible(printerRadio_->isChecked());
  filePanel_->setVisible(fileRadio_->isChecked());
}

TSendTelegrammForm::Destination TSendTelegrammForm::destination() const {
  // With no radio checked, teletype is reported.
  return printerRadio_->isChecked() ? Destination::Printer
         : fileRadio_->isChecked()  ? Destination::File
                                    : Destination::Teletype;
}

void TSendTelegrammForm::setDestination(Destination d) {
  (d == Destination::Printer ? printerRadio_
   : d == Destination::File  ? fileRadio_
                             : teletypeRadio_)
      ->setChecked(true);
}

TeletypeSettings TSendTelegrammForm::teletypeSettings() const {
  // Settings are combo indices: port 0 is COM1 and rate 0 is 50 bit/s.
  return {port_->currentIndex(), rate_->currentIndex()};
}

void TSendTelegrammForm::setTeletypeSettings(const TeletypeSettings &s) {
  port_->setCurrentIndex(s.port);
  rate_->setCurrentIndex(s.rate);
}

void TSendTelegrammForm::storeSettings() {
  storeTeletypeSettings(teletypeSettings()); // a failing write is not the operator's concern
}

void TSendTelegrammForm::error(const std::string &message) {
  // The empty second caption makes this a one-button notice with just "Закрыть".
  askTwoButtons(prompt_, {"Ошибка...", message, "Закрыть", ""});
}

void TSendTelegrammForm::showOutcome(const QString &text) {
  status_->setText(text);
}

bool TSendTelegrammForm::enterStep(QWidget *parentPanel, bool forward) {
  if (forward) {
    // Only entering forward resets sent_, the status and the settings; coming back into the step
    // keeps them.
    sent_ = false;
    showOutcome({});
    setTeletypeSettings(loadTeletypeSettings());
  }
  return AbstractDialogStep::enterStep(parentPanel, forward);
}

bool TSendTelegrammForm::leaveStep(bool forward) {
  // While a send runs, leaving is refused in both directions.
  if (sending_) {
    return false; // the send's outcome decides what leaving forward asks
  }
  if (forward) {
    // Confirmation is needed only when nothing was sent; answer 1 ("Да") lets the step go on.
    if (!sent_ &&
        askTwoButtons(prompt_,
                      {"Подтвердите...",
                       "Телеграмма не была куда-либо послана ... Вы действительно не хотите ее посылать ?",
                       "Да", "Нет"}) != 1) {
      return false;
    }
    storeSettings();
  }
  return AbstractDialogStep::leaveStep(forward);
}

void TSendTelegrammForm::setSending(bool on) {
  sending_ = on;
  // The list type is spelled out because buttons, radios and combo boxes have different pointer
  // types, which a braced list cannot deduce.
  for (QWidget *w : std::initializer_list<QWidget *>{send_, print_, write_, teletypeRadio_, printerRadio_,
                                                     fileRadio_, port_, rate_}) {
    w->setEnabled(!on);
  }
  sendingLabel_->setVisible(on);
}

void TSendTelegrammForm::sendToTeletype() {
  if (sending_) {
    return;
  }
  std::vector<std::string> lines = lines_();
  // The server cannot tell a repeated task from a new one: a second copy would go out on the line.
  if (teletypeSent_ == lines &&
      askTwoButtons(prompt_, {"Подтвердите...",
                              "Эта телеграмма уже передана на сервер телетайпа. Послать её ещё раз ?", "Да",
                              "Нет"}) != 1) {
    return;
  }
  storeSettings();
  const TeletypeSettings s = teletypeSettings();
  // The link may wait for seconds on an absent or slow server: it runs on a
  // thread of its own and the window stays alive meanwhile.
  run_ = std::make_shared<SendRun>();
  run_->form = this;
  // A copy is kept for teletypeDone, because lines is moved into the thread.
  sendingLines_ = lines;
  setSending(true);
  std::thread([run = run_, lines = std::move(lines), s, timing = timing_] {
    const TeletypeSendResult r = zuf::sendToTeletype(lines, s.port, s.rate, timing, &run->cancelled);
    std::lock_guard guard(run->lock);
    // The destructor's clearing waits for this lock, so the form pointer stays valid while
    // posting. The queued call then runs teletypeDone on the form's own thread.
    if (run->form) {
      QMetaObject::invokeMethod(
          run->form, [form = run->form, r] { form->teletypeDone(r); }, Qt::QueuedConnection);
    }
  }).detach();
}

void TSendTelegrammForm::teletypeDone(TeletypeSendResult r) {
  // Only the form's reference goes; the thread keeps its copy until it ends.
  run_.reset();
  setSending(false);
  switch (r) {
  case TeletypeSendResult::Sent: {
    sent_ = true;
    // Only a Sent result records the lines as delivered. A failure leaves the earlier record, so
    // resending the same text asks no confirmation.
    teletypeSent_ = std::move(sendingLines_);
    const TeletypeSettings s = teletypeSettings();
    showOutcome(QString("Передано на сервер телетайпа в %1 (%2, %3 бит/с)")
                    .arg(now(), port_->itemText(s.port), rate_->itemText(s.rate)));
    break;
  }
  case TeletypeSendResult::ServerUnavailable:
    showOutcome(QString("Не передано: сервер телетайпа недоступен (%1)").arg(now()));
    error("Недоступен сервер передачи телетайпных сообщений !!!");
    break;
  case TeletypeSendResult::ExchangeFailed:
    showOutcome(QString("Не передано: ошибка обмена с сервером телетайпа (%1)").arg(now()));
    error("Ошибка обмена с сервером передачи телетайпных сообщений !!!");
    break;
  }
}

void TSendTelegrammForm::printTelegramm() {
  // A print that cannot start shows an error and leaves sent_ unchanged.
  if (!printTelegram(*printer_, lines_(), font_)) {
    error("Не удалось начать печать на принтер \"" + printer_->printerName().toStdString() + "\" !!!");
    return;
  }
  sent_ = true;
  // When the printer writes to a file, the status names that file instead of the printer.
  const QString target = printer_->outputFileName().isEmpty()
                             ? "на принтер \"" + printer_->printerName() + "\""
                             : "в файл " + printer_->outputFileName();
  showOutcome(QString("Отправлено на печать %1 в %2").arg(target, now()));
}

void TSendTelegrammForm::writeToFile() {
  QString name = chooseFile_(this);
  if (name.isEmpty()) {
    return;
  }
  // A name without a suffix, such as "report", becomes "report.txt", whatever function chose it.
  if (QFileInfo(name).suffix().isEmpty()) {
    name += ".txt";
  }
  platform::TextFileWriter out;
  // Lines end in "\n" only. After the first failure later writes are skipped, the file is still
  // closed, and a single error is shown.
  bool ok = out.open(name.toStdString(), platform::OpenMode::Truncate);
  for (const std::string &l : lines_()) {
    ok = ok && out.write(l + "\n");
  }
  out.close();
  if (!ok) {
    error("Не удалось записать телеграмму в файл " + name.toStdString() + " !!!");
    return;
  }
  sent_ = true;
  showOutcome(QString("Записано в файл %1 в %2").arg(name, now()));
}

void TSendTelegrammForm::setupPrinter() {
  QPrintDialog dialog(printer_.get(), this);
  // The result is not checked: an accepted dialog applies its settings to printer_ itself.
  dialog.exec();
}

void TSendTelegrammForm::chooseFont() {
  bool ok = false;
  // The dialog opens on the resolved family, so the monospaced font is preselected; a cancel keeps
  // font_ as it was.
  const QFont f = QFontDialog::getFont(&ok, font_, this, "Выбрать шрифт", QFontDialog::DontUseNativeDialog);
  if (ok) {
    font_ = f;
  }
}

} // namespace zuf
