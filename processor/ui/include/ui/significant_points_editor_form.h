#pragma once
// The step before a KN-4 telegram or a TAE-3 table: the four measured profiles
// as curves with their significant points, which the operator adds and removes
// by clicking; the line turns red when the points no longer represent the
// curve within the selection's tolerance. The edited points go back into the
// creator's sets and into the significant-point archive.
#include "engine/significant_points.h"
#include "platform/prompt.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/spoints_archiver.h"
#include "ui/abstract_dialog_step.h"
#include "ui/xy_graphs.h"

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QPushButton;
class QTabBar;

namespace zuf {

class TXYGraphControlWithZoom;
class TXYGraphControlEditable;

class TSignificantPointsEditorForm : public AbstractDialogStep {
  Q_OBJECT
public:
  enum Profile { WindDirection = 0, WindSpeed = 1, Temperature = 2, Humidity = 3 };
  static constexpr int kProfiles = 4;

  // The creator is not owned (it belongs to the edit step); the archiver is, and may be null.
  TSignificantPointsEditorForm(platform::Prompt &prompt, KN4TelegrammCreator &creator,
                               std::unique_ptr<SPointsArchiver> archiver, QWidget *parent = nullptr);
  ~TSignificantPointsEditorForm() override;

  bool enterStep(QWidget *parentPanel, bool forward) override;
  bool leaveStep(bool forward) override;

  int currentTab() const { return current_; }
  void setCurrentTab(int tab);
  bool modified() const { return modified_; }
  bool regenerated() const { return regenerated_; }
  std::optional<double> h100() const { return h100_; }
  const TExList &curveList(int profile) const { return *profiles_[profile].curve; }
  const TExList &pointList(int profile) const { return *profiles_[profile].points; }
  // Whether the shown points of the current tab keep within the tolerance (black line) or not (red).
  bool withinTolerance() const { return withinTolerance_; }

  QTabBar *tabs() const { return tabs_; }
  TXYGraphControlWithZoom *overview() const { return overview_; }
  TXYGraphControlEditable *zoomed() const { return zoomed_; }
  QPushButton *loadButton() const { return load_; }
  QPushButton *generateButton() const { return generate_; }
  QCheckBox *archiveCheck() const { return archive_; }

public slots:
  // A click in the editing control (OnPointClick).
  void pointClicked(bool significantPoint, int index);
  void generate();
  void loadFromArchive();

private:
  struct ProfileView {
    std::vector<float> heights, values; // the measured profile
    std::vector<float> checkValues;     // what the tolerance is checked on
    TExList fullCurve;
    std::shared_ptr<TExList> curve = std::make_shared<TExList>();
    std::shared_ptr<TExList> points = std::make_shared<TExList>();
    std::unique_ptr<SignificantPoints> selected; // the selection as first made
    TExRect zoom;
  };

  SignificantPoints &set(int profile);
  bool storedPoints(float &top) const;
  void load();
  void rebuildPointLists();
  void showTab();
  void checkTolerance();
  void refreshLoadButton();
  void writeBack();
  bool save();
  bool yes(const std::string &message);
  void error(const std::string &message);

  platform::Prompt &prompt_;
  KN4TelegrammCreator &creator_;
  std::unique_ptr<SPointsArchiver> archiver_;
  int kind_;
  std::optional<double> h100_;
  std::array<ProfileView, kProfiles> profiles_;
  int current_ = 0;
  bool modified_ = false;
  bool regenerated_ = false;
  bool withinTolerance_ = true;

  std::shared_ptr<XYGraphGrid> overviewGrid_, zoomedGrid_;
  std::shared_ptr<XYGraphOfLines> curveLine_, pointLine_;
  std::shared_ptr<XYGraphOfPoints> curvePoints_, bigPoints_, smallPoints_;

  QTabBar *tabs_;
  TXYGraphControlWithZoom *overview_;
  TXYGraphControlEditable *zoomed_;
  QPushButton *load_;
  QPushButton *generate_;
  QCheckBox *archive_;
};

} // namespace zuf
