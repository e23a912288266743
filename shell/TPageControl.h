#pragma once
// Page control of the maintenance screens: tabs over pages. A disabled page (the page's own
// setEnabled or SetPageEnabled) cannot be chosen. OnChange runs only when the operator changes
// the page (tab click, Ctrl+Tab), never for SetActivePage or when a disabled page gives way.

#include "platform/TFocusContainer.h"

#include <QTabWidget>

namespace shell {

class TPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);

    QWidget *AddPage(QWidget *page, const QString &caption);
    QWidget *ActivePage() const { return currentWidget(); }
    void SetActivePage(QWidget *page);
    int ActivePageIndex() const { return currentIndex(); }
    void SetPageEnabled(QWidget *page, bool enabled);
    bool PageEnabled(QWidget *page) const;

    platform::TNotifyEvent OnChange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void currentPageChanged();

    int m_quiet = 0; // changes made by code, not by the operator
};

} // namespace shell
