#pragma once
// The last step of a run: the telegram goes to the teletype server, a printer
// or a text file.
#include "platform/prompt.h"
#include "ui/abstract_dialog_step.h"
#include "ui/processor_settings.h"
#include "ui/teletype_link.h"

#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace zuf {

class TSendTelegrammForm : public AbstractDialogStep {
  Q_OBJECT
public:
  // The telegram as it stands in the edit step, asked for at each sending.
  using LinesSource = std::function<std::vector<std::string>()>;
  // Asks for the file to write; an empty answer cancels.
  using FileChooser = std::function<QString(QWidget *parent)>;
  enum class Destination { Teletype, Printer, File };

  TSendTelegrammForm(platform::Prompt &prompt, LinesSource lines, QWidget *parent = nullptr);
  ~TSendTelegrammForm() override;

  bool enterStep(QWidget *parentPanel, bool forward) override;
  bool leaveStep(bool forward) override;

  bool sent() const { return sent_; }
  // True while a teletype send runs in the background; the step's buttons are
  // disabled meanwhile and the step cannot be left.
  bool sending() const { return sending_; }
  Destination destination() const;
  void setDestination(Destination d);
  TeletypeSettings teletypeSettings() const;
  void setTeletypeSettings(const TeletypeSettings &s);

  void setTeletypeTiming(const TeletypeLinkTiming &timing) { timing_ = timing; }
  void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  QPrinter &printer() { return *printer_; }
  const QFont &printFont() const { return font_; }
  void setPrintFont(const QFont &font) { font_ = font; }

  QRadioButton *teletypeRadio() const { return teletypeRadio_; }
  QRadioButton *printerRadio() const { return printerRadio_; }
  QRadioButton *fileRadio() const { return fileRadio_; }
  QComboBox *portList() const { return port_; }
  QComboBox *rateList() const { return rate_; }
  QPushButton *sendButton() const { return send_; }
  QPushButton *printButton() const { return print_; }
  QPushButton *writeButton() const { return write_; }
  QLabel *sendingLabel() const { return sendingLabel_; }
  // What became of the last sending, printing or writing in this step.
  QLabel *statusLabel() const { return status_; }

public slots:
  void sendToTeletype();
  void printTelegramm();
  void writeToFile();
  void setupPrinter();
  void chooseFont();

private:
  struct SendRun;
  void showDestination();
  void setSending(bool on);
  void teletypeDone(TeletypeSendResult result);
  void storeSettings();
  void error(const std::string &message);
  void showOutcome(const QString &text);

  platform::Prompt &prompt_;
  LinesSource lines_;
  FileChooser chooseFile_;
  TeletypeLinkTiming timing_;
  std::unique_ptr<QPrinter> printer_;
  QFont font_;
  bool sent_ = false;
  bool sending_ = false;
  std::shared_ptr<SendRun> run_; // the send in the background, shared with its thread
  std::vector<std::string> sendingLines_;
  // The telegram last accepted by the teletype server: sending it again asks first.
  std::optional<std::vector<std::string>> teletypeSent_;

  QRadioButton *teletypeRadio_;
  QRadioButton *printerRadio_;
  QRadioButton *fileRadio_;
  QWidget *teletypePanel_;
  QWidget *printerPanel_;
  QWidget *filePanel_;
  QComboBox *port_;
  QComboBox *rate_;
  QPushButton *send_;
  QPushButton *print_;
  QPushButton *write_;
  QLabel *sendingLabel_;
  QLabel *status_;
};

} // namespace zuf
