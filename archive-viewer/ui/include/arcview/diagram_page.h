#pragma once
// The tab "Аэрологическая диаграмма": the diagram, the switch to the
// emagram, the parcel chooser and the index panel beside it.
#include "arcview/aero_diagram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QWidget>

namespace arcview {

class TDiagramPage : public QWidget {
  Q_OBJECT
public:
  explicit TDiagramPage(QWidget *parent = nullptr);

  // Shows the plot's diagram soundings; false when the flight has none to draw.
  bool show(const arcdata::FlightPlot &plot);
  bool hasData() const { return hasData_; }

  TAeroDiagram *diagram() const { return diagram_; }
  QCheckBox *emagramSwitch() const { return emagram_; }
  QComboBox *parcelChooser() const { return parcel_; }
  QPlainTextEdit *indexPanel() const { return panel_; }

  static QString caption() { return QStringLiteral("Аэрологическая диаграмма"); }

private:
  TAeroDiagram *diagram_;
  QCheckBox *emagram_;
  QComboBox *parcel_;
  QPlainTextEdit *panel_;
  bool hasData_ = false;
};

// The index panel's text: the table's lines under Russian headings.
QString indexPanelText(const thermo::StabilityIndices &indices, bool fullResolution, std::size_t levels);

} // namespace arcview
