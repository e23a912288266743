#include "TCommandLink.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>

namespace shell {

TCommandLink::TCommandLink(QAbstractButton *button, QAction *entry, QObject *parent)
    : QObject(parent), m_button(button), m_entry(entry)
{
    // The entry's state wins at the start: the menus are set first, the buttons follow.
    m_button->setEnabled(m_entry->isEnabled());
    m_button->installEventFilter(this);
    connect(m_entry, &QAction::enabledChanged, m_button, &QWidget::setEnabled);
    connect(m_entry, &QAction::triggered, m_button, [this] {
        if (m_button && m_button->isEnabled())
            m_button->click();
    });
}

bool TCommandLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && event->type() == QEvent::EnabledChange && m_entry)
        m_entry->setEnabled(m_button->isEnabled());
    return QObject::eventFilter(watched, event);
}

} // namespace shell
