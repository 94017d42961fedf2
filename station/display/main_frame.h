#pragma once
// The station window: fixed size from the screen, a caption but no system
// buttons, divided into the parameter window and the control panel.
#include "display_context.h"

#include <QWidget>

namespace station {

class CParameterWnd;
class CComplexWnd;
class StationImages;

class CMainFrame : public QWidget {
  Q_OBJECT
public:
  CMainFrame(const StationImages &images, const DisplayContext &context, int screenHeight);

  CParameterWnd *parameterWnd() const { return parameter_; }
  CComplexWnd *complexWnd() const { return complex_; }
  // Lets the next close request through (the orderly exit).
  void allowClose() { closeAllowed_ = true; }
  // Centres the window on the screen whose geometry is given.
  void centreOn(const QRect &screen);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  CParameterWnd *parameter_ = nullptr;
  CComplexWnd *complex_ = nullptr;
  bool closeAllowed_ = false;
};

} // namespace station
