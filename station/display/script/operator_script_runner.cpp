/*
 * A 50 ms timer drives the run, and each tick makes one attempt at the current action. An action
 * that cannot be done yet is tried again on later ticks until its own ceiling passes; then the run
 * fails and names the action's script line. Widgets are searched in the visible windows, or only
 * in the modal one when one is open, and are matched by text with ampersands, surrounding blanks
 * and one trailing colon ignored. A station question through prompt() waits in a nested event loop
 * while the timer keeps stepping, so a later "answer" action can set the reply and quit that loop.
 * end and fail both stop the timer, release any waiting question and emit a signal.
 */
#include "operator_script_runner.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <chrono>
#include <fstream>
#include <ostream>

namespace station {
namespace {

// This is the tick interval and also how finely every ceiling is measured, since timedOut is only
// checked on ticks.
constexpr int kStepMs = 50;

// The steady clock is used so that changes to the wall clock cannot shorten or stretch a wait.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Normalises text for comparison: " &Далее: " loses the ampersand, is trimmed to "Далее:", and the
// colon is chopped to give "Далее". Only one trailing colon is removed.
QString plain(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  if (text.endsWith(QLatin1Char(':'))) {
    text.chop(1);
  }
  return text.trimmed();
}

// Where the operator can act: the modal window when one is open, else every
// shown window.
QList<QWidget *> roots() {
  // While a modal window is open, every other window is left out of the search, so a button behind
  // the dialog is never found.
  if (QWidget *modal = QApplication::activeModalWidget()) {
    return {modal};
  }
  QList<QWidget *> shown;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) {
      shown << w;
    }
  }
  return shown;
}

// Qt's isVisible is false when any ancestor is hidden, so widgets on a tab page that is not shown
// are skipped. Callers take the first match, in root order and then child order.
template <class T> QList<T *> shownWidgets() {
  QList<T *> found;
  for (QWidget *root : roots()) {
    if (auto *self = qobject_cast<T *>(root)) {
      found << self;
    }
    for (T *w : root->findChildren<T *>()) {
      if (w->isVisible()) {
        found << w;
      }
    }
  }
  return found;
}

// A button carries its text, or for a picture button its accessible name or tooltip.
bool named(const QAbstractButton *b, const QStringList &names) {
  // Each candidate name is normalised as well. A tooltip counts only when the button has no text,
  // while an accessible name counts whenever it is set.
  for (const QString &n : names) {
    const QString want = plain(n);
    if (plain(b->text()) == want || (!b->accessibleName().isEmpty() && plain(b->accessibleName()) == want) ||
        (b->text().isEmpty() && !b->toolTip().isEmpty() && plain(b->toolTip()) == want)) {
      return true;
    }
  }
  return false;
}

// The first shown button with one of the names; an enabled one is preferred.
QAbstractButton *findButton(const QStringList &names, bool &disabledOnly) {
  // Keeps the last disabled match. disabledOnly ends true only when some button matched but none
  // was enabled, and the caller uses it to pick its failure message.
  QAbstractButton *disabled = nullptr;
  for (QAbstractButton *b : shownWidgets<QAbstractButton>()) {
    if (named(b, names)) {
      if (b->isEnabled()) {
        disabledOnly = false;
        return b;
      }
      disabled = b;
    }
  }
  disabledOnly = disabled != nullptr;
  return nullptr;
}

bool isField(QWidget *w) {
  return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
         qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
         qobject_cast<QTextEdit *>(w);
}

// The field a label names: its buddy, else the nearest field to its right on
// its row, else the nearest one below it.
QWidget *fieldOf(QLabel *label) {
  if (label->buddy() && isField(label->buddy())) {
    return label->buddy();
  }
  QWidget *window = label->window();
  // Label and candidate rectangles are compared in the window's coordinates, so fields in other
  // containers still line up.
  const QRect l(label->mapTo(window, QPoint(0, 0)), label->size());
  QWidget *best = nullptr;
  int bestDistance = 0;
  bool bestOnRow = false;
  for (QWidget *w : window->findChildren<QWidget *>()) {
    // The line edits inside combo and spin boxes are parts of those fields.
    const bool part = qobject_cast<QLineEdit *>(w) && (qobject_cast<QComboBox *>(w->parent()) ||
                                                       qobject_cast<QAbstractSpinBox *>(w->parent()));
    if (!isField(w) || !w->isVisible() || part) {
      continue;
    }
    const QRect f(w->mapTo(window, QPoint(0, 0)), w->size());
    // On the label's row means the field's vertical centre lies within the label's top and bottom
    // with 2 px slack, and the field starts at or right of the label's left edge.
    const bool onRow =
        f.center().y() >= l.top() - 2 && f.center().y() <= l.bottom() + 2 && f.left() >= l.left();
    // Below means the field's top is not above the label's top and the two overlap horizontally. A
    // field that is both on the row and below counts as on the row.
    const bool below = f.top() >= l.top() && f.left() < l.right() && f.right() > l.left();
    if (!onRow && !below) {
      continue;
    }
    const int distance = onRow ? f.left() - l.right() : f.top() - l.bottom();
    // A row match beats any match below, and within one kind the smaller gap wins; ties keep the
    // first found. Example: label x 10..60, y 20..30; field A at x 70 with centre y 25 is on the
    // row with gap 10, field B at y 32 below has gap 2, and A still wins.
    if (!best || (onRow && !bestOnRow) || (onRow == bestOnRow && distance < bestDistance)) {
      best = w;
      bestDistance = distance;
      bestOnRow = onRow;
    }
  }
  return best;
}

// A tab is pressed like a button: the first shown, enabled tab bar with a
// tab of that text shows it.
bool selectTab(const QString &text) {
  // Reached only for "press" once no button matched, and only for enabled bars and enabled tabs.
  for (QTabBar *bar : shownWidgets<QTabBar>()) {
    if (!bar->isEnabled()) {
      continue;
    }
    for (int i = 0; i < bar->count(); ++i) {
      if (plain(bar->tabText(i)) == plain(text) && bar->isTabEnabled(i)) {
        // Switching the tab is immediate, unlike a button click, which is queued.
        bar->setCurrentIndex(i);
        return true;
      }
    }
  }
  return false;
}

void click(QAbstractButton *b) {
  // The click is queued so that a slot opening a modal dialog runs its nested loop after step has
  // returned and cleared inStep_. Clicked inside step, inStep_ would stay set and every tick
  // during that dialog would return early, so the script could not act on it.
  QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
}

// Puts the value in as typed; false when the field cannot take it.
bool fill(QWidget *w, const QString &value, std::string &why) {
  // QLineEdit::setText does not emit textEdited, so both typing signals are emitted by hand for
  // slots that listen to them.
  if (auto *edit = qobject_cast<QLineEdit *>(w)) {
    if (edit->isReadOnly()) {
      why = "the field is read-only";
      return false;
    }
    edit->setText(value);
    emit edit->textEdited(value);
    emit edit->editingFinished();
    return true;
  }
  if (auto *box = qobject_cast<QComboBox *>(w)) {
    // An exact item text is tried first; an editable box then takes any text, and a fixed list
    // refuses the value.
    const int i = box->findText(value);
    if (i >= 0) {
      box->setCurrentIndex(i);
      return true;
    }
    if (box->isEditable()) {
      box->setEditText(value);
      return true;
    }
    why = "no item \"" + value.toStdString() + "\"";
    return false;
  }
  if (auto *spin = qobject_cast<QSpinBox *>(w)) {
    bool ok = false;
    const int v = value.toInt(&ok);
    // The range is checked here because setValue would silently clamp an out-of-range value rather
    // than refuse it.
    if (!ok || v < spin->minimum() || v > spin->maximum()) {
      why = "the field does not take " + value.toStdString();
      return false;
    }
    spin->setValue(v);
    return true;
  }
  if (auto *spin = qobject_cast<QDoubleSpinBox *>(w)) {
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || v < spin->minimum() || v > spin->maximum()) {
      why = "the field does not take " + value.toStdString();
      return false;
    }
    spin->setValue(v);
    return true;
  }
  if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
    text->setPlainText(value);
    return true;
  }
  if (auto *text = qobject_cast<QTextEdit *>(w)) {
    text->setPlainText(value);
    return true;
  }
  why = "not a field";
  return false;
}

// findButton tests every name against each button in widget order, so the first shown button
// matching any of these wins, not the first name in the list. The default case serves Cancel.
QStringList wizardButton(ScriptVerb verb) {
  switch (verb) {
  case ScriptVerb::Next:
    return {"Далее >", "Далее", "Next >", "Next"};
  case ScriptVerb::Back:
    return {"< Назад", "Назад", "< Back", "Back"};
  case ScriptVerb::Finish:
    return {"Конец", "Готово", "Finish"};
  default:
    return {"Отмена", "Cancel"};
  }
}

// Used only to build failure messages.
const char *verbName(ScriptVerb verb) {
  switch (verb) {
  case ScriptVerb::Next:
    return "next";
  case ScriptVerb::Back:
    return "back";
  case ScriptVerb::Finish:
    return "finish";
  default:
    return "cancel";
  }
}

} // namespace

OperatorScriptRunner::OperatorScriptRunner(std::vector<ScriptAction> actions, OperatorScriptHooks hooks,
                                           std::ostream &echo, QObject *parent)
    : QObject(parent), actions_(std::move(actions)), hooks_(std::move(hooks)), echo_(echo), prompt_(*this) {
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, &OperatorScriptRunner::step);
}

OperatorScriptRunner::~OperatorScriptRunner() {
  running_ = false;
  // Quitting lets a question that is still waiting return from its nested loop.
  if (questionLoop_) {
    questionLoop_->quit();
  }
}

void OperatorScriptRunner::start() {
  std::error_code ec;
  // Lines already in the work log are skipped, so "wait log" sees only lines written after the
  // start.
  logOffset_ = hooks_.workLog.empty() ? 0 : std::filesystem::file_size(hooks_.workLog, ec);
  // file_size reports an error by returning the maximum value, so the offset falls back to the
  // beginning of the file.
  if (ec) {
    logOffset_ = 0;
  }
  running_ = true;
  next_ = 0;
  actionStarted_ = false;
  timer_.start();
}

void OperatorScriptRunner::step() {
  // A direct click in answerOpenBox can run station code that waits in a nested event loop, and
  // the ticks there must not start a second attempt.
  if (!running_ || inStep_) {
    return;
  }
  if (next_ >= actions_.size()) {
    // Running past the last action ends the run with exit code 0.
    end(0);
    return;
  }
  inStep_ = true;
  const ScriptAction &a = actions_[next_];
  // The echo and the start time are set once per action, so ceilings count from the first attempt.
  // A 30 s ceiling gives about 600 attempts at 50 ms.
  if (!actionStarted_) {
    echo_ << "operator script: line " << a.line << ": " << a.source << std::endl;
    actionStarted_ = true;
    actionStartMs_ = nowMs();
  }
  std::string why;
  const bool done = attempt(a, why);
  inStep_ = false;
  // attempt may have ended the run, as "exit" does. next_ is then left alone.
  if (!running_) {
    return;
  }
  // Not done with no reason means try again on the next tick. A reason, whether from a passed
  // ceiling or an immediate refusal, fails the run.
  if (done) {
    ++next_;
    actionStarted_ = false;
  } else if (!why.empty()) {
    fail(why);
  }
}

bool OperatorScriptRunner::timedOut(const ScriptAction &, double ceilingSeconds) const {
  // The limit is exclusive. Example: a ceiling of 2.5 s is 2500 ms and passes at 2501 ms after the
  // first attempt.
  return nowMs() - actionStartMs_ > static_cast<int64_t>(ceilingSeconds * 1000);
}

bool OperatorScriptRunner::attempt(const ScriptAction &a, std::string &why) {
  // By default this is 30000 ms, which is 30 s.
  const double findCeiling = findCeilingMs_ / 1000.0;
  const QString text = QString::fromStdString(a.text);
  switch (a.verb) {
  case ScriptVerb::Press:
  case ScriptVerb::Next:
  case ScriptVerb::Back:
  case ScriptVerb::Finish:
  case ScriptVerb::Cancel: {
    // "press" matches its own text and may fall back to a tab. The wizard verbs use fixed button
    // names and never select tabs.
    const bool byText = a.verb == ScriptVerb::Press;
    bool disabledOnly = false;
    if (QAbstractButton *b = findButton(byText ? QStringList{text} : wizardButton(a.verb), disabledOnly)) {
      click(b);
      return true;
    }
    if (byText && selectTab(text)) {
      return true;
    }
    if (timedOut(a, findCeiling)) {
      why = byText
                ? (disabledOnly ? "button \"" + a.text + "\" stays disabled" : "no button \"" + a.text + "\"")
                : std::string("no ") + (disabledOnly ? "enabled " : "") + verbName(a.verb) + " button";
    }
    return false;
  }
  case ScriptVerb::Tick:
  case ScriptVerb::Clear: {
    // The first enabled box with the name is used. It is clicked only when its state differs, so
    // ticking a box that is already ticked succeeds without a click.
    for (QCheckBox *box : shownWidgets<QCheckBox>()) {
      if (named(box, {text}) && box->isEnabled()) {
        if (box->isChecked() != (a.verb == ScriptVerb::Tick)) {
          click(box);
        }
        return true;
      }
    }
    if (timedOut(a, findCeiling)) {
      why = "no enabled box \"" + a.text + "\"";
    }
    return false;
  }
  case ScriptVerb::Fill: {
    // Labels with the same text are tried in turn; a label whose field is missing or disabled is
    // passed over.
    for (QLabel *label : shownWidgets<QLabel>()) {
      if (plain(label->text()) != plain(text)) {
        continue;
      }
      QWidget *field = fieldOf(label);
      if (field && field->isEnabled()) {
        // A field that refuses the value fails the run at once, without waiting for the ceiling.
        if (!fill(field, QString::fromStdString(a.value), why)) {
          why = "field \"" + a.text + "\": " + why;
          return false;
        }
        return true;
      }
    }
    if (timedOut(a, findCeiling)) {
      why = "no enabled field labelled \"" + a.text + "\"";
    }
    return false;
  }
  case ScriptVerb::Answer:
    if (question_ && questionLoop_) {
      const auto buttons = question_->buttons;
      // The yes/no is mapped onto the question's button set. Yes gives Ok for Ok or OkCancel,
      // Retry for RetryCancel and Yes otherwise. No gives No for YesNo or YesNoCancel and Cancel
      // otherwise, so "no" on a lone Ok also answers Cancel.
      const bool okKind =
          buttons == platform::PromptButtons::Ok || buttons == platform::PromptButtons::OkCancel;
      answer_ = a.yes ? (okKind                                            ? platform::PromptAnswer::Ok
                         : buttons == platform::PromptButtons::RetryCancel ? platform::PromptAnswer::Retry
                                                                           : platform::PromptAnswer::Yes)
                      : (buttons == platform::PromptButtons::YesNo ||
                                 buttons == platform::PromptButtons::YesNoCancel
                             ? platform::PromptAnswer::No
                             : platform::PromptAnswer::Cancel);
      // This step runs inside the question's nested loop. Quitting it makes ask return the answer
      // once the step has unwound.
      questionLoop_->quit();
      return true;
    }
    if (answerOpenBox(a.yes)) {
      return true;
    }
    // Waits use the action's own ceiling, not the find ceiling.
    if (timedOut(a, a.withinSeconds)) {
      why = "no question came";
    }
    return false;
  case ScriptVerb::WaitHeight:
  case ScriptVerb::WaitFlightTime: {
    const bool height = a.verb == ScriptVerb::WaitHeight;
    const auto &source = height ? hooks_.heightM : hooks_.flightSeconds;
    // A missing hook or an empty value counts as not yet. The value must strictly exceed the
    // target: a height of exactly 1000 does not pass "1000".
    const std::optional<double> v = source ? source() : std::nullopt;
    if (v && *v > a.number) {
      return true;
    }
    if (timedOut(a, a.withinSeconds)) {
      // The message shows the target truncated to whole metres or seconds.
      why = std::string(height ? "the height" : "the flight time") + " did not pass " +
            std::to_string(static_cast<long long>(a.number)) + (height ? " m" : " s");
    }
    return false;
  }
  case ScriptVerb::WaitLog:
    if (logHas(a.text)) {
      return true;
    }
    if (timedOut(a, a.withinSeconds)) {
      why = "no work-log line with \"" + a.text + "\"";
    }
    return false;
  case ScriptVerb::Pause:
    // A pause is done once its seconds have passed since the first attempt, and it never fails.
    return timedOut(a, a.number);
  case ScriptVerb::Screenshot: {
    // The hook's window is preferred, then the active window, then the first search root.
    QWidget *w = hooks_.mainWindow ? hooks_.mainWindow() : nullptr;
    if (!w) {
      w = QApplication::activeWindow();
    }
    if (!w && !roots().isEmpty()) {
      w = roots().front();
    }
    const QString path = QString::fromStdString(a.text);
    const QFileInfo info(path);
    // Missing parent folders are created first. A failed save ends the run at once rather than
    // being retried.
    QDir().mkpath(info.absolutePath());
    if (!w || !w->grab().save(path)) {
      why = "cannot save the screenshot " + a.text;
      return false;
    }
    return true;
  }
  case ScriptVerb::Exit:
    // end clears running_, so step returns without advancing past this action.
    end(static_cast<int>(a.number));
    return true;
  }
  return false;
}

bool OperatorScriptRunner::logHas(const std::string &text) {
  if (hooks_.workLog.empty()) {
    return false;
  }
  // Each call reads everything from the remembered offset to the end and adds it to the unread
  // tail.
  std::ifstream in(hooks_.workLog, std::ios::binary);
  if (in) {
    in.seekg(static_cast<std::streamoff>(logOffset_));
    std::string fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    logOffset_ += fresh.size();
    logTail_ += fresh;
  }
  // Only whole lines count; a matched line and those before it are used up.
  const std::size_t complete = logTail_.rfind('\n');
  if (complete == std::string::npos) {
    return false;
  }
  const std::size_t at = logTail_.find(text);
  if (at == std::string::npos || at > complete) {
    return false;
  }
  // The tail is erased through the end of the matched line. Example: tail "a\nstart ok\npart" and
  // text "ok" leave "part", so waiting for "ok" again needs a new line.
  logTail_.erase(0, logTail_.find('\n', at) + 1);
  return true;
}

void OperatorScriptRunner::fail(const std::string &why) {
  // The failure is reported against the current action, whose line number comes from the script.
  const ScriptAction &a = actions_[next_];
  const std::string message = "line " + std::to_string(a.line) + ": " + why;
  echo_ << "operator script: failed at " << message << std::endl;
  running_ = false;
  timer_.stop();
  if (questionLoop_) {
    // Quitting without setting answer_ makes a waiting question return its default answer.
    questionLoop_->quit();
  }
  emit failed(QString::fromStdString(message));
}

void OperatorScriptRunner::end(int code) {
  echo_ << "operator script: done" << std::endl;
  running_ = false;
  timer_.stop();
  // As in fail, a waiting question is released with its default answer.
  if (questionLoop_) {
    questionLoop_->quit();
  }
  emit finished(code);
}

bool OperatorScriptRunner::answerOpenBox(bool yes) {
  // Questions from running timers stand in message boxes that do not block;
  // each "answer" line answers one shown box.
  for (QWidget *w : QApplication::topLevelWidgets()) {
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box || !box->isVisible()) {
      continue;
    }
    // Preference order: for yes, Yes then Ok then Retry; for no, No then Cancel.
    const QMessageBox::StandardButton order[] = {yes ? QMessageBox::Yes : QMessageBox::No,
                                                 yes ? QMessageBox::Ok : QMessageBox::Cancel,
                                                 yes ? QMessageBox::Retry : QMessageBox::Cancel};
    for (QMessageBox::StandardButton b : order) {
      if (QAbstractButton *button = box->button(b)) {
        echo_ << "operator script: question \"" << box->windowTitle().toStdString()
              << "\": " << box->text().toStdString() << std::endl;
        button->click();
        return true;
      }
    }
  }
  return false;
}

platform::PromptAnswer OperatorScriptRunner::ScriptPrompt::ask(const platform::PromptRequest &request) {
  OperatorScriptRunner &r = runner_;
  r.echo_ << "operator script: question \"" << request.caption << "\": " << request.text << std::endl;
  // Answering with the default keeps a question asked after the run, or while another question is
  // waiting, from blocking.
  if (!r.running_ || r.questionLoop_) {
    // After the script, or a question inside a question: the default button.
    return request.defaultAnswer;
  }
  // The question stays open, as a message box would, until the script
  // answers it; the script's own waits go on meanwhile.
  QEventLoop loop;
  // question_ points at the caller's request and is valid only while the loop runs, which is why
  // it is cleared straight after.
  r.question_ = &request;
  r.answer_.reset();
  r.questionLoop_ = &loop;
  loop.exec();
  r.questionLoop_ = nullptr;
  r.question_ = nullptr;
  // answer_ is still empty when the loop was quit by end, fail or the destructor, and the default
  // answer is returned.
  const platform::PromptAnswer answer = r.answer_.value_or(request.defaultAnswer);
  r.answer_.reset();
  return answer;
}

} // namespace station
