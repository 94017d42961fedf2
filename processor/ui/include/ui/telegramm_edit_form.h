#pragma once
// The edit step: the telegram as generated (wrapped at 59 characters) or as
// stored in the archive, edited by the operator and stored again on leaving.
#include "platform/prompt.h"
#include "telegrams/telegramm_archiver.h"
#include "telegrams/telegramm_creator.h"
#include "ui/abstract_dialog_step.h"

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace zuf {

class TTelegrammEditForm : public AbstractDialogStep {
  Q_OBJECT
public:
  // Owns both; archiver may be null (nothing is stored then).
  TTelegrammEditForm(platform::Prompt &prompt, std::unique_ptr<TelegrammArchiver> archiver,
                     std::unique_ptr<TelegrammCreator> creator, QWidget *parent = nullptr);
  ~TTelegrammEditForm() override;

  bool enterStep(QWidget *parentPanel, bool forward) override;
  bool leaveStep(bool forward) override;

  // The telegram as it stands in the edit box; the send step sends these.
  std::vector<std::string> lines() const;
  bool freshlyGenerated() const { return freshlyGenerated_; }
  bool modified() const;

  TelegrammCreator &creator() const { return *creator_; }
  TelegrammArchiver *archiver() const { return archiver_.get(); }
  QPlainTextEdit *textEdit() const { return edit_; }
  QPushButton *loadButton() const { return load_; }
  QPushButton *generateButton() const { return generate_; }
  QCheckBox *archiveCheck() const { return archive_; }

public slots:
  // False when the creator failed; the previous text stays then.
  bool generate();
  void loadFromArchive();

private:
  void setText(const std::vector<std::string> &lines);
  void textEdited();
  bool stored() const;
  bool yes(const std::string &caption, const std::string &message);
  void error(const std::string &message);

  platform::Prompt &prompt_;
  std::unique_ptr<TelegrammArchiver> archiver_;
  std::unique_ptr<TelegrammCreator> creator_;
  bool freshlyGenerated_ = false;
  bool settingText_ = false;

  QPlainTextEdit *edit_;
  QPushButton *load_;
  QPushButton *generate_;
  QCheckBox *archive_;
};

} // namespace zuf
