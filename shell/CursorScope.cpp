#include "CursorScope.h"

#include <QApplication>

namespace shell {

CursorScope::CursorScope(Qt::CursorShape shape)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return; // a console process has no pointer
    QApplication::setOverrideCursor(shape);
    m_set = true;
}

CursorScope::~CursorScope()
{
    if (m_set)
        QApplication::restoreOverrideCursor();
}

} // namespace shell
