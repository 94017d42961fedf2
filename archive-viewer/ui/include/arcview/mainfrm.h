#pragma once
// The viewer's window: a menu, and a tab strip down the left side holding the
// list of the table and telegram and the seven charts. A tab shows only when
// it has data.
#include "arcview/diagram_page.h"
#include "arcview/file_request.h"
#include "arcview/flight_charts.h"

#include "arcdata/flight_files.h"
#include "arcdata/settings.h"
#include "platform/prompt.h"

#include <QListWidget>
#include <QMainWindow>
#include <QTabWidget>
#include <memory>

namespace arcview {

class TfmMainFrm : public QMainWindow {
  Q_OBJECT
public:
  // Messages go to `prompt`, or to message boxes when it is null.
  explicit TfmMainFrm(arcdata::SettingsLocation settings, platform::Prompt *prompt = nullptr,
                      QWidget *parent = nullptr);
  ~TfmMainFrm() override;

  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // Asks where "Сохранить как CSV" writes; the save dialog unless a test sets it.
  void setSaveChooser(FileChooser chooser) { saveChooser_ = std::move(chooser); }

  // Opens a file named on the command line; its type comes from its extension.
  bool openPath(const QString &path);
  // Loads the upper-cased `name` of `folder` as a file of `type`.
  void load(const QString &folder, const std::string &name, arcdata::FileType type);

  FileRequest openRequest() const;
  const arcdata::ViewerSettings &settings() const { return settings_; }
  QTabWidget *tabs() const { return tabs_; }
  QListWidget *list() const { return list_; }
  FlightCharts &charts() { return *charts_; }
  TDiagramPage *diagramPage() const { return diagramPage_; }
  // Tab index of the diagram (after the charts).
  static int diagramTabIndex() { return kChartPages + 1; }
  // Tab index of a chart page (the list is tab 0).
  static int tabIndex(ChartPage page) { return static_cast<int>(page) + 1; }

  // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous shown tab.
  void cycleTabs(int step);

public slots:
  void open();
  void about();
  // Writes the opened sounding's levels as CSV where the operator says.
  void saveCsv();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void buildMenus();
  void updateTabs(QWidget *previous);
  std::optional<std::filesystem::path>
  choosePeriods(const std::string &title, const std::filesystem::path &folder, const std::string &name);

  arcdata::SettingsLocation location_;
  arcdata::ViewerSettings settings_;
  std::unique_ptr<platform::Prompt> ownPrompt_;
  platform::Prompt *prompt_;
  FileChooser chooser_;
  FileChooser saveChooser_;
  QAction *saveCsv_ = nullptr;
  std::vector<thermo::CsvLevel> csvLevels_;
  QString lastFolder_;
  QTabWidget *tabs_;
  QListWidget *list_;
  std::unique_ptr<FlightCharts> charts_;
  TDiagramPage *diagramPage_;
};

} // namespace arcview
