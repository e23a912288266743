#include "Application.h"

#include <QMdiArea>
#include <QPointer>
#include <QWidget>

namespace shell {

namespace {

// Guarded pointers: the windows are owned by the host and may go first.
QPointer<QWidget> &mainForm()
{
    static QPointer<QWidget> form;
    return form;
}

QPointer<QMdiArea> &mdiArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

} // namespace

QWidget *Application_MainForm()
{
    return mainForm().data();
}

void SetApplicationMainForm(QWidget *form)
{
    mainForm() = form;
}

QMdiArea *MdiArea()
{
    return mdiArea().data();
}

void SetMdiArea(QMdiArea *area)
{
    mdiArea() = area;
}

} // namespace shell
