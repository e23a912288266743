#include "TPageControl.h"

#include "Errors.h"

#include <QEvent>

namespace shell {

namespace {

// Counts a change made by code for the time of a call.
class QuietScope
{
public:
    explicit QuietScope(int &counter) : m_counter(counter) { ++m_counter; }
    ~QuietScope() { --m_counter; }

private:
    int &m_counter;
};

} // namespace

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
    setDocumentMode(false);
    connect(this, &QTabWidget::currentChanged, this, &TPageControl::currentPageChanged);
}

QWidget *TPageControl::AddPage(QWidget *page, const QString &caption)
{
    QuietScope quiet(m_quiet);
    addTab(page, caption);
    page->installEventFilter(this);
    return page;
}

void TPageControl::SetActivePage(QWidget *page)
{
    QuietScope quiet(m_quiet);
    const int index = indexOf(page);
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
}

void TPageControl::SetPageEnabled(QWidget *page, bool enabled)
{
    const int index = indexOf(page);
    if (index < 0 || isTabEnabled(index) == enabled)
        return;
    // Disabling the shown page makes the tab bar show another one: not the operator's change.
    QuietScope quiet(m_quiet);
    setTabEnabled(index, enabled);
}

bool TPageControl::PageEnabled(QWidget *page) const
{
    const int index = indexOf(page);
    return index >= 0 && isTabEnabled(index);
}

bool TPageControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        auto *page = qobject_cast<QWidget *>(watched);
        // Only the page's own setting counts, not one inherited from the page control.
        if (page && indexOf(page) >= 0)
            SetPageEnabled(page, !page->testAttribute(Qt::WA_ForceDisabled));
    }
    return QTabWidget::eventFilter(watched, event);
}

void TPageControl::currentPageChanged()
{
    if (m_quiet > 0 || !OnChange)
        return;
    RunGuarded([this] { OnChange(this); });
}

} // namespace shell
