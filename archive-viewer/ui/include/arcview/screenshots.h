#pragma once
// Pictures of every shown tab of the window, for the demo and the tests.
#include <QString>
#include <QStringList>

namespace arcview {

class TfmMainFrm;

// Shows each visible tab in turn and saves the window as
// "<position>-<caption>.png" into `dir` (created when missing). Returns the
// files written; empty when none could be.
QStringList saveTabScreenshots(TfmMainFrm &window, const QString &dir);

} // namespace arcview
