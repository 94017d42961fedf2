/*
 * A wizard step for viewing and editing a telegram's lines in a fixed-pitch editor that does not
 * wrap. It fills the editor either from a creator that writes into an in-memory sink or from an
 * optional archiver. When the step is left forward, it saves the lines to the archive if they were
 * edited or freshly generated and the check box is ticked. setText and lines convert between the
 * editor text and a vector of lines, and trailing empty lines are dropped both ways. settingText_
 * keeps programmatic loads from counting as edits, and the document's modified flag together with
 * freshlyGenerated_ decide whether a save is due.
 */
#include "ui/telegramm_edit_form.h"
#include "telegrams/memory_data_out_server.h"

#include "telegrams/wrap.h"
#include "ui/os_exception.h"
#include "ui/question_prompt.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace zuf {
namespace {

// The creators end every part with a fresh line, which leaves an empty line
// after the last one; an operator's Enter after the last group does the same.
// A telegram ends with its last group: empty lines at the end are neither
// stored nor sent.
void dropTrailingEmptyLines(std::vector<std::string> &lines) {
  // Example: {"A", "", ""} becomes {"A"}; a vector of only empty lines becomes empty.
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
}

} // namespace

TTelegrammEditForm::TTelegrammEditForm(platform::Prompt &prompt, std::unique_ptr<TelegrammArchiver> archiver,
                                       std::unique_ptr<TelegrammCreator> creator, QWidget *parent)
    : AbstractDialogStep(parent), prompt_(prompt), archiver_(std::move(archiver)),
      creator_(std::move(creator)) {
  QWidget *panel = controlsPanel();
  panel->setFixedSize(602, 393);
  auto *layout = new QVBoxLayout(panel);
  auto *title = new QLabel("Просмотр и редактирование текста телеграммы", panel);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(12);
  title->setFont(bold);
  layout->addWidget(title);

  edit_ = new QPlainTextEdit(panel);
  QFont fixed("Courier New", 10);
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  edit_->setFont(fixed);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A telegram never holds a tab: Tab and Shift+Tab move the focus.
  edit_->setTabChangesFocus(true);
  layout->addWidget(edit_, 1);

  auto *buttons = new QHBoxLayout;
  load_ = new QPushButton("Вернуть из архива", panel);
  generate_ = new QPushButton("Сгенерировать", panel);
  archive_ = new QCheckBox("Записать в архив", panel);
  // Without an archiver the box starts unchecked and cannot be ticked, so leaveStep never saves.
  archive_->setChecked(archiver_ != nullptr);
  archive_->setEnabled(archiver_ != nullptr);
  buttons->addWidget(load_);
  buttons->addWidget(generate_);
  buttons->addStretch();
  buttons->addWidget(archive_);
  layout->addLayout(buttons);

  // textChanged also fires for setPlainText; textEdited filters those calls out through
  // settingText_.
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
  connect(generate_, &QPushButton::clicked, this, guardedSlot([this] { generate(); }));
  connect(load_, &QPushButton::clicked, this, guardedSlot([this] { loadFromArchive(); }));
}

TTelegrammEditForm::~TTelegrammEditForm() = default;

// True only when an archiver is present and it reports an existing entry; every archive action
// checks this first.
bool TTelegrammEditForm::stored() const {
  return archiver_ && archiver_->exists();
}

bool TTelegrammEditForm::yes(const std::string &caption, const std::string &message) {
  // Only the first button ("Да") counts as yes; the second button, and any answer askTwoButtons
  // maps to 2, count as no.
  return askTwoButtons(prompt_, {caption, message, "Да", "Нет"}) == 1;
}

void TTelegrammEditForm::error(const std::string &message) {
  // The empty second caption gives a box with one button; its answer is ignored.
  askTwoButtons(prompt_, {"Ошибка...", message, "Закрыть", ""});
}

// Lines are joined with '\n' and no trailing newline, e.g. {"A", "B"} gives "A\nB", so lines()
// returns the same vector.
void TTelegrammEditForm::setText(const std::vector<std::string> &lines) {
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      text += '\n';
    }
    text += QString::fromStdString(lines[i]);
  }
  // The flag is raised only around setPlainText, so the textChanged signal it emits does not
  // re-enable the buttons.
  settingText_ = true;
  edit_->setPlainText(text);
  settingText_ = false;
  // Cleared after loading so that modified() reports only the operator's own edits.
  edit_->document()->setModified(false);
}

std::vector<std::string> TTelegrammEditForm::lines() const {
  const QString text = edit_->toPlainText();
  // An empty editor gives no lines directly, instead of splitting "" into one empty line.
  if (text.isEmpty()) {
    return {};
  }
  std::vector<std::string> out;
  // Example: "A\nB\n\n" splits into {"A", "B", "", ""} and comes out as {"A", "B"}.
  for (const QString &line : text.split('\n')) {
    out.push_back(line.toStdString());
  }
  dropTrailingEmptyLines(out);
  return out;
}

bool TTelegrammEditForm::modified() const {
  return edit_->document()->isModified();
}

// An operator edit makes generating possible again and, while the archive holds a telegram,
// reloading it too.
void TTelegrammEditForm::textEdited() {
  if (settingText_) {
    return;
  }
  generate_->setEnabled(true);
  if (stored()) {
    load_->setEnabled(true);
  }
}

// Returns false when the creator throws. On success the sink's lines are wrapped, trimmed and
// shown, and Generate is disabled until the next edit. freshlyGenerated_ makes leaveStep save this
// text even though the document counts as unmodified.
bool TTelegrammEditForm::generate() {
  MemoryDataOutServer sink;
  try {
    creator_->createTelegramm(sink);
  } catch (const std::exception &e) {
    // The previous text stays; the operator may try again.
    error(e.what());
    generate_->setEnabled(true);
    return false;
  }
  std::vector<std::string> lines = wrapLines(sink.lines());
  dropTrailingEmptyLines(lines);
  setText(lines);
  generate_->setEnabled(false);
  freshlyGenerated_ = true;
  return true;
}

// Replaces the text with the archived lines. freshlyGenerated_ is cleared because the text now
// matches the archive, and reloading is disabled until the next edit.
void TTelegrammEditForm::loadFromArchive() {
  if (!stored()) {
    return;
  }
  std::vector<std::string> stored;
  archiver_->load(stored);
  setText(stored);
  freshlyGenerated_ = false;
  load_->setEnabled(false);
}

// Going backward keeps the text as it is. Going forward, with no archiver or nothing archived, the
// step generates and disables loading. With an archived telegram the operator is asked: "Нет"
// generates but leaves loading enabled, so the archived text can still be fetched, and "Да" loads
// it. Entering always succeeds, even when generating fails.
bool TTelegrammEditForm::enterStep(QWidget *parentPanel, bool forward) {
  AbstractDialogStep::enterStep(parentPanel, forward);
  if (!forward) {
    return true;
  }
  if (!archiver_) {
    generate();
    load_->setEnabled(false);
  } else if (archiver_->exists()) {
    if (!yes("Вопрос...", "На этот пуск есть тереграмма в архиве. Загрузить её ?")) {
      generate();
      load_->setEnabled(true);
    } else {
      loadFromArchive();
      load_->setEnabled(false);
    }
  } else {
    generate();
    load_->setEnabled(false);
  }
  return true;
}

// Backward: asks only when the text was edited, and a "no" keeps the step. Forward: saves when the
// text was edited or freshly generated, the box is ticked and an archiver exists. Overwriting an
// existing entry is confirmed first, and a refusal or a failed save keeps the step.
bool TTelegrammEditForm::leaveStep(bool forward) {
  if (!forward) {
    if (modified() &&
        !yes("Подтвердите...", "Изменения, внесенные в телеграмму будут утеряны. Продолжать ?")) {
      return false;
    }
    return AbstractDialogStep::leaveStep(forward);
  }
  if ((modified() || freshlyGenerated_) && archive_->isChecked() && archiver_) {
    if (archiver_->exists() && !yes("Подтвердите...", "Изменения, внесенные в телеграмму будут записаны в "
                                                      "архив поверх предыдущей версии. Продолжать ?")) {
      return false;
    }
    try {
      // lines() has already dropped trailing empty lines, so they are never stored.
      archiver_->save(lines());
    } catch (const std::exception &e) {
      // Not stored: the operator stays with the text and may clear the check box.
      error(e.what());
      return false;
    }
    // Both flags are cleared after a save, so coming back and leaving again unchanged does not
    // save a second time.
    edit_->document()->setModified(false);
    freshlyGenerated_ = false;
  }
  return AbstractDialogStep::leaveStep(forward);
}

} // namespace zuf
