#pragma once
// The host's main window and its MDI area, as the shell's services and the screens need them.

class QMdiArea;
class QWidget;

namespace shell {

QWidget *Application_MainForm();          // nullptr until the host sets it (or after it died)
void SetApplicationMainForm(QWidget *mainForm);
QMdiArea *MdiArea();                      // nullptr until the host sets it
void SetMdiArea(QMdiArea *area);

} // namespace shell
