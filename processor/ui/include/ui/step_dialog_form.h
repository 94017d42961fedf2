#pragma once
// The wizard-like main window of a processor run: the current step's panel on
// top, "<< Назад" and "Дальше >>" below. The window resizes itself to each
// step and stays centred where it was.
#include "platform/prompt.h"
#include "ui/abstract_dialog_step.h"

#include <QWidget>
#include <memory>
#include <vector>

class QPushButton;

namespace zuf {

class TStepDialogForm : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDesignPanelWidth = 602;
  static constexpr int kDesignPanelHeight = 393;

  // Questions (the close question, and those of the steps) go to prompt.
  explicit TStepDialogForm(platform::Prompt &prompt, QWidget *parent = nullptr);
  ~TStepDialogForm() override;

  // Appends a step; the dialog owns it from now on.
  void addStep(std::unique_ptr<AbstractDialogStep> step);
  // Moves to step j (leaving the current one first); false when the current
  // step refused to be left or j is out of range.
  bool moveToStep(int j, bool fromButton = true);

  int stepCount() const { return static_cast<int>(steps_.size()); }
  int currentStep() const { return current_; }
  AbstractDialogStep *step(int i) const { return steps_.at(static_cast<std::size_t>(i)).get(); }
  bool closingAllowed() const { return closingAllowed_; }
  platform::Prompt &prompt() const { return prompt_; }

  QWidget *stepsPanel() const { return stepsPanel_; }
  QPushButton *backButton() const { return back_; }
  QPushButton *nextButton() const { return next_; }

  // Back and Next, as the buttons do.
  void goBack();
  void goNext();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void updateButtons();

  platform::Prompt &prompt_;
  QWidget *stepsPanel_;
  QPushButton *back_;
  QPushButton *next_;
  std::vector<std::unique_ptr<AbstractDialogStep>> steps_;
  int current_ = -1;
  bool closingAllowed_ = false;
  bool shownOnce_ = false;
};

} // namespace zuf
