#include "arcview/mainfrm.h"

#include "arcview/about.h"
#include "platform/message_box_prompt.h"

#include "arcdata/flight_loader.h"
#include "platform/durable_file.h"
#include "thermo/level_csv.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QShortcut>
#include <cstdio>

namespace arcview {

namespace {

const QString kListCaption = QStringLiteral("Первичный");

// The busy cursor for as long as a flight loads, whatever happens.
class BusyCursor {
public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor &operator=(const BusyCursor &) = delete;
};

std::filesystem::path toPath(const QString &s) {
  return std::filesystem::path(QFile::encodeName(s).toStdString());
}
QString fromPath(const std::filesystem::path &p) {
  return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

} // namespace

TfmMainFrm::TfmMainFrm(arcdata::SettingsLocation settings, platform::Prompt *prompt, QWidget *parent)
    : QMainWindow(parent), location_(std::move(settings)),
      settings_(arcdata::readSettings(arcdata::IniFile::load(location_.readFrom))),
      ownPrompt_(prompt ? nullptr : std::make_unique<platform::MessageBoxPrompt>(this)),
      prompt_(prompt ? prompt : ownPrompt_.get()), tabs_(new QTabWidget(this)), list_(new QListWidget),
      charts_(std::make_unique<FlightCharts>()), diagramPage_(new TDiagramPage) {
  setObjectName(QStringLiteral("fmMainFrm"));
  setWindowTitle(
      QString::fromUtf8(arcdata::kCaption.data(), static_cast<qsizetype>(arcdata::kCaption.size())));
  setMinimumSize(640, 480);
  resize(900, 640);
  chooser_ = [this](const FileRequest &r) { return runFileDialog(r, this); };
  saveChooser_ = [this](const FileRequest &r) -> std::optional<FileChoice> {
    const QString path = QFileDialog::getSaveFileName(this, r.title, QDir(r.folder).filePath(r.initialName),
                                                      r.filters.join(QStringLiteral(";;")));
    if (path.isEmpty()) {
      return std::nullopt;
    }
    return FileChoice{path, 1};
  };

  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  list_->setFont(fixed);
  list_->setObjectName(QStringLiteral("primaryList"));
  list_->setUniformItemSizes(true);
  QPalette palette = list_->palette();
  palette.setColor(QPalette::Base, QColor(0, 0, 128));
  palette.setColor(QPalette::Text, Qt::white);
  list_->setPalette(palette);

  tabs_->setTabPosition(QTabWidget::West);
  tabs_->addTab(list_, kListCaption);
  for (int i = 0; i < kChartPages; ++i) {
    const auto page = static_cast<ChartPage>(i);
    tabs_->addTab(charts_->view(page), FlightCharts::caption(page));
  }
  tabs_->addTab(diagramPage_, TDiagramPage::caption());
  setCentralWidget(tabs_);
  buildMenus();
  auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(next, &QShortcut::activated, this, [this] { cycleTabs(1); });
  auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  connect(previous, &QShortcut::activated, this, [this] { cycleTabs(-1); });
  updateTabs(nullptr);
}

TfmMainFrm::~TfmMainFrm() = default;

void TfmMainFrm::buildMenus() {
  QMenu *flight = menuBar()->addMenu(QStringLiteral("&Выпуск"));
  QAction *openAction = flight->addAction(QStringLiteral("&Открыть"), this, &TfmMainFrm::open);
  openAction->setObjectName(QStringLiteral("actOpen"));
  openAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
  saveCsv_ = flight->addAction(QStringLiteral("Сохранить как CSV"), this, &TfmMainFrm::saveCsv);
  saveCsv_->setObjectName(QStringLiteral("actSaveCsv"));
  saveCsv_->setEnabled(false);
  flight->addSeparator();
  QAction *exitAction = flight->addAction(QStringLiteral("Вы&ход"), this, &QWidget::close);
  exitAction->setObjectName(QStringLiteral("actExit"));
  exitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

  QMenu *service = menuBar()->addMenu(QStringLiteral("Сервис"));
  QAction *periods = service->addAction(QStringLiteral("Периоды телеметрии(Орленд-М)"));
  periods->setObjectName(QStringLiteral("actPeriodRequest"));
  periods->setCheckable(true);
  periods->setChecked(settings_.periodRequest);
  connect(periods, &QAction::toggled, this, [this](bool on) { settings_.periodRequest = on; });
  QAction *smoothing = service->addAction(QStringLiteral("Сглаживать Va"));
  smoothing->setObjectName(QStringLiteral("actSmoothing"));
  smoothing->setCheckable(true);
  smoothing->setChecked(settings_.smoothing);
  connect(smoothing, &QAction::toggled, this, [this](bool on) { settings_.smoothing = on; });

  QAction *aboutAction = menuBar()->addAction(QStringLiteral("О программе"), this, &TfmMainFrm::about);
  aboutAction->setObjectName(QStringLiteral("actAbout"));
}

FileRequest TfmMainFrm::openRequest() const {
  FileRequest r;
  r.title = QStringLiteral("Выбор выпуска");
  r.folder = lastFolder_;
  r.filters = flightFilters();
  r.filterIndex = settings_.fileType;
  r.defaultSuffix = QStringLiteral("TAE3");
  if (settings_.fileType == 1 || settings_.fileType == 2) {
    r.initialName = QStringLiteral("*.TAE*");
  } else if (settings_.fileType == 3) {
    r.initialName = QStringLiteral("*.TU*");
  } else if (settings_.fileType == 4) {
    r.initialName = QStringLiteral("*.BUFR");
  }
  return r;
}

void TfmMainFrm::open() {
  const auto choice = chooser_(openRequest());
  if (!choice) {
    return;
  }
  settings_.fileType = choice->filterIndex;
  const QFileInfo info(choice->path);
  const std::string name = arcdata::upperCased(info.fileName().toStdString());
  const auto type = static_cast<arcdata::FileType>(choice->filterIndex);
  // The table filters load tables only; anything else typed into the dialog is ignored.
  if ((type == arcdata::FileType::Tae3 || type == arcdata::FileType::OldTae3) &&
      !arcdata::isTableName(name)) {
    return;
  }
  load(info.absolutePath(), name, type);
}

bool TfmMainFrm::openPath(const QString &path) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    platform::PromptRequest request;
    request.caption = std::string(arcdata::kApplicationTitle);
    request.text = path.toStdString() + " отсутствует!";
    prompt_->ask(request);
    return false;
  }
  const std::string name = arcdata::upperCased(info.fileName().toStdString());
  load(info.absolutePath(), name, arcdata::typeForName(name));
  return true;
}

std::optional<std::filesystem::path> TfmMainFrm::choosePeriods(const std::string &title,
                                                               const std::filesystem::path &folder,
                                                               const std::string &name) {
  FileRequest r;
  r.title = QString::fromStdString(title);
  r.folder = fromPath(folder);
  r.filters = {periodFilter()};
  r.defaultSuffix = QStringLiteral("TD");
  r.initialName = QString::fromStdString(name);
  const auto choice = chooser_(r);
  if (!choice) {
    return std::nullopt;
  }
  return toPath(choice->path);
}

void TfmMainFrm::load(const QString &folder, const std::string &name, arcdata::FileType type) {
  lastFolder_ = folder;
  const BusyCursor busy;
  // Before the first flight every tab is hidden and the "current" one is
  // whichever Qt left selected: there is no active tab to return to.
  const int active = tabs_->currentIndex();
  QWidget *previous = active >= 0 && tabs_->isTabVisible(active) ? tabs_->currentWidget() : nullptr;
  arcdata::FlightPlot plot;
  arcdata::FlightLoader loader(*prompt_,
                               [this](const std::string &title, const std::filesystem::path &dir,
                                      const std::string &start) { return choosePeriods(title, dir, start); });
  const arcdata::LoadOptions options{settings_.smoothing, settings_.smoothingInterval,
                                     settings_.periodRequest};
  arcdata::LoadOutcome outcome;
  try {
    outcome = loader.load(toPath(folder), name, type, options, plot);
  } catch (const std::exception &e) {
    platform::PromptRequest request;
    request.caption = std::string(arcdata::kApplicationTitle);
    request.text = std::string("!!!") + e.what();
    prompt_->ask(request);
  }
  list_->clear();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(plot.listLines.size()));
  for (const std::string &line : plot.listLines) {
    lines << QString::fromStdString(line);
  }
  list_->addItems(lines);
  charts_->show(plot);
  diagramPage_->show(plot);
  csvLevels_ = plot.diagram.empty() ? std::vector<thermo::CsvLevel>{} : plot.diagram.front().levels;
  saveCsv_->setEnabled(!csvLevels_.empty());
  if (outcome.loaded) {
    setWindowTitle(QString::fromStdString(outcome.caption));
  }
  updateTabs(previous);
}

void TfmMainFrm::updateTabs(QWidget *previous) {
  tabs_->setTabVisible(0, list_->count() > 0);
  for (int i = 0; i < kChartPages; ++i) {
    tabs_->setTabVisible(i + 1, charts_->hasData(static_cast<ChartPage>(i)));
  }
  tabs_->setTabVisible(diagramTabIndex(), diagramPage_->hasData());
  const int remembered = previous ? tabs_->indexOf(previous) : -1;
  if (remembered >= 0 && tabs_->isTabVisible(remembered)) {
    tabs_->setCurrentIndex(remembered);
    return;
  }
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->isTabVisible(i)) {
      tabs_->setCurrentIndex(i);
      return;
    }
  }
}

void TfmMainFrm::cycleTabs(int step) {
  const int n = tabs_->count();
  for (int k = 1; k <= n; ++k) {
    const int i = ((tabs_->currentIndex() + step * k) % n + n) % n;
    if (tabs_->isTabVisible(i)) {
      tabs_->setCurrentIndex(i);
      return;
    }
  }
}

void TfmMainFrm::saveCsv() {
  if (csvLevels_.empty()) {
    return;
  }
  FileRequest r;
  r.title = QStringLiteral("Сохранить как CSV");
  r.folder = lastFolder_;
  r.filters = {QStringLiteral("Таблица CSV (*.csv)")};
  r.defaultSuffix = QStringLiteral("csv");
  const QString caption = windowTitle();
  const qsizetype dash = caption.lastIndexOf(QLatin1Char('-'));
  r.initialName = (dash >= 0 ? caption.mid(dash + 1) : QStringLiteral("sounding")) + QStringLiteral(".csv");
  const auto choice = saveChooser_(r);
  if (!choice) {
    return;
  }
  std::string text;
  for (const std::string &line : thermo::csvLines(csvLevels_)) {
    text += line;
    text += '\n';
  }
  std::string error;
  if (!platform::replaceFileDurably(toPath(choice->path), text, &error)) {
    platform::PromptRequest request;
    request.caption = std::string(arcdata::kApplicationTitle);
    request.text = "!!!" + choice->path.toStdString() + ": " + error;
    prompt_->ask(request);
  }
}

void TfmMainFrm::about() {
  TAboutBox box(this);
  box.exec();
}

void TfmMainFrm::closeEvent(QCloseEvent *event) {
  // Read where the settings came from, so that keys the viewer never writes move along.
  arcdata::IniFile ini = arcdata::IniFile::load(location_.readFrom);
  arcdata::writeSettings(ini, settings_);
  if (!ini.save(location_.writeTo)) {
    std::fprintf(stderr, "flightarchive: cannot write %s\n", location_.writeTo.c_str());
  }
  event->accept();
}

} // namespace arcview
