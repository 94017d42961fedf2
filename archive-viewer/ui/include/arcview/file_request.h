#pragma once
// The open dialog's questions, kept apart from the dialog so that tests and
// the screenshot run can answer them without a person.
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace arcview {

struct FileRequest {
  QString title;
  QString folder;
  QStringList filters; // Qt name filters
  int filterIndex = 1; // 1-based, as stored in the settings
  QString defaultSuffix;
  QString initialName;
};

struct FileChoice {
  QString path;
  int filterIndex = 1;
};

using FileChooser = std::function<std::optional<FileChoice>(const FileRequest &)>;

// Qt's own (non-native) dialog set up for a request, in its detail view.
std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest &request, QWidget *parent);
// Runs that dialog; nullopt when the operator cancels.
std::optional<FileChoice> runFileDialog(const FileRequest &request, QWidget *parent);

// The 1-based position of the dialog's selected filter among `filters`.
int filterPosition(const QStringList &filters, const QString &selected);

// The open dialog's five filters (the fifth: every kind the viewer opens)
// and the telemetry-period filter. The
// patterns match either letter case: the station writes ".crd" and ".tu".
QStringList flightFilters();
QString periodFilter();

} // namespace arcview
