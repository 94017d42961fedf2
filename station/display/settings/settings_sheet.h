#pragma once
// The settings sheet "Настройка параметров комплекса" with its four pages.
#include <QDialog>
#include <vector>

class QTabWidget;

namespace platform {
class Prompt;
}

namespace station {

class StationConfig;
class CSettingsPage;

class COptionsDlg : public QDialog {
  Q_OBJECT
public:
  COptionsDlg(StationConfig &config, platform::Prompt &prompt, QWidget *parent = nullptr);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  CSettingsPage *page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  // Turns to a page as the operator's click on its tab does: the page left
  // must pass its check first.
  bool showPage(int index);
  int currentPage() const;
  // OK: every page opened so far is checked; the first refusal keeps the
  // sheet open on that page. Then each of them stores and writes its values.
  bool applyPages();

private:
  std::vector<CSettingsPage *> pages_;
  std::vector<bool> opened_;
  QTabWidget *tabs_ = nullptr;
  int shown_ = 0;
  bool turning_ = false;
};

// The control panel's "Настройка": the warning first, the sheet only on Yes.
// True when the sheet was closed with OK.
bool runSettingsSheet(StationConfig &config, platform::Prompt &prompt, QWidget *parent);

} // namespace station
