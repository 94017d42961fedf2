#include "arcview/file_request.h"

namespace arcview {

namespace {
// "*.TAE3" → "*.[Tt][Aa][Ee]3"
QString anyCase(const QString &pattern) {
  QString out;
  for (const QChar c : pattern) {
    if (c.isLetter()) {
      out += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
    } else {
      out += c;
    }
  }
  return out;
}

QString filter(const QString &description, const QStringList &patterns) {
  QStringList cased;
  for (const QString &p : patterns) {
    cased << anyCase(p);
  }
  return description + QStringLiteral(" (") + cased.join(QLatin1Char(' ')) + QLatin1Char(')');
}
} // namespace

int filterPosition(const QStringList &filters, const QString &selected) {
  for (qsizetype i = 0; i < filters.size(); ++i) {
    const QString &f = filters.at(i);
    // With the details hidden the dialog reports the description alone.
    const QString description = f.left(f.lastIndexOf(QStringLiteral(" ("))).trimmed();
    if (selected == f || selected == description) {
      return static_cast<int>(i) + 1;
    }
  }
  return 1;
}

QStringList flightFilters() {
  return {filter(QStringLiteral("Данные зондирования ДЗН-АП(*.TAE3)"), {QStringLiteral("*.TAE3")}),
          filter(QStringLiteral("Данные зондирования ТУРН и Орленд (TAE03,TAE3?)"),
                 {QStringLiteral("*.TAE03"), QStringLiteral("*.TAE3")}),
          filter(QStringLiteral("Сырые данные(TU,CRD)"), {QStringLiteral("*.TU"), QStringLiteral("*.CRD")}),
          filter(QStringLiteral("Сводки BUFR(*.BUFR)"), {QStringLiteral("*.BUFR")}),
          filter(QStringLiteral("Все выпуски (TAE3, TAE03, TU, CRD, BUFR)"),
                 {QStringLiteral("*.TAE3"), QStringLiteral("*.TAE03"), QStringLiteral("*.TU"),
                  QStringLiteral("*.CRD"), QStringLiteral("*.BUFR")})};
}

QString periodFilter() {
  return filter(QStringLiteral("Периоды телеметрии Орленд(*.TD)"), {QStringLiteral("*.TD")});
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest &request, QWidget *parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.folder);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::ReadOnly, true);
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setViewMode(QFileDialog::Detail);
  dialog->setNameFilters(request.filters);
  const int index =
      request.filterIndex >= 1 && request.filterIndex <= request.filters.size() ? request.filterIndex : 1;
  if (!request.filters.isEmpty()) {
    dialog->selectNameFilter(request.filters.at(index - 1));
  }
  dialog->setDefaultSuffix(request.defaultSuffix);
  if (!request.initialName.isEmpty()) {
    dialog->selectFile(request.initialName);
  }
  return dialog;
}

std::optional<FileChoice> runFileDialog(const FileRequest &request, QWidget *parent) {
  const auto dialog = makeFileDialog(request, parent);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  FileChoice choice;
  choice.path = dialog->selectedFiles().constFirst();
  choice.filterIndex = filterPosition(request.filters, dialog->selectedNameFilter());
  return choice;
}

} // namespace arcview
