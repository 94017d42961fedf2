#pragma once
// Performs an operator script on the station's windows: buttons found by their
// text, fields by their label, questions answered through the prompt
// interface, waits on what the station measures. Each action is echoed to
// standard error; a step that cannot be done ends the run naming its line.
#include "platform/prompt.h"
#include "station/operator_script.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

class QAbstractButton;
class QEventLoop;
class QWidget;

namespace station {

struct OperatorScriptHooks {
  // Height of the sonde above sea level in metres; empty when unknown.
  std::function<std::optional<double>()> heightM;
  // Station seconds since the launch; empty before it.
  std::function<std::optional<double>()> flightSeconds;
  // The work log that "wait log" reads (only lines written after the start).
  std::filesystem::path workLog;
  // What "screenshot" takes; the active window when it gives none.
  std::function<QWidget *()> mainWindow;
};

class OperatorScriptRunner : public QObject {
  Q_OBJECT
public:
  OperatorScriptRunner(std::vector<ScriptAction> actions, OperatorScriptHooks hooks, std::ostream &echo,
                       QObject *parent = nullptr);
  ~OperatorScriptRunner() override;

  // The station's questions go here while the script runs: a question waits
  // (as a message box would) until the script reaches an "answer" line.
  platform::Prompt &prompt() { return prompt_; }

  // The hooks may be given once the station's objects exist, before start().
  void setHooks(OperatorScriptHooks hooks) { hooks_ = std::move(hooks); }
  void start();
  // How long a button, box or field may take to appear or become enabled.
  void setFindCeilingMs(int ms) { findCeilingMs_ = ms; }
  bool running() const { return running_; }

signals:
  // The script ran to its end or to "exit"; code is the exit code to use.
  void finished(int code);
  // A step could not be done; message names the line.
  void failed(const QString &message);

private:
  class ScriptPrompt : public platform::Prompt {
  public:
    explicit ScriptPrompt(OperatorScriptRunner &runner) : runner_(runner) {}
    platform::PromptAnswer ask(const platform::PromptRequest &request) override;

  private:
    OperatorScriptRunner &runner_;
  };

  void step();
  // One attempt at the current action: true when it is done.
  bool attempt(const ScriptAction &a, std::string &why);
  bool timedOut(const ScriptAction &a, double ceilingSeconds) const;
  void fail(const std::string &why);
  void end(int code);
  bool logHas(const std::string &text);
  // Answers a shown message box that does not block; false when none is open.
  bool answerOpenBox(bool yes);

  std::vector<ScriptAction> actions_;
  OperatorScriptHooks hooks_;
  std::ostream &echo_;
  ScriptPrompt prompt_;
  QTimer timer_;
  std::size_t next_ = 0;
  bool running_ = false;
  bool inStep_ = false;
  int64_t actionStartMs_ = 0;
  bool actionStarted_ = false;
  int findCeilingMs_ = 30000;
  std::uintmax_t logOffset_ = 0;
  std::string logTail_;
  // The question now waiting for an "answer" line, if any.
  const platform::PromptRequest *question_ = nullptr;
  std::optional<platform::PromptAnswer> answer_;
  QEventLoop *questionLoop_ = nullptr;
};

} // namespace station
