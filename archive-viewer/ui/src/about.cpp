#include "arcview/about.h"

#include "arcdata/flight_files.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace arcview {

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("О программе"));
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  auto *title = new QLabel(QString::fromUtf8(arcdata::kApplicationTitle.data(),
                                             static_cast<qsizetype>(arcdata::kApplicationTitle.size())));
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addWidget(
      new QLabel(QStringLiteral("flightarchive — просмотр архива зондирования атмосферы.\n"
                                "Таблицы ТАЭ-3, телеграммы КН-4, записи координат и телеметрии\n"
                                "станции и периоды телеметрии. Файлы только читаются.")));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

} // namespace arcview
