#pragma once
// Notebook: named pages of which one is shown, with enter/exit events for the focus moving in
// and out of any page, and a page-changed event.

#include "TFocusContainer.h"

#include <QStackedWidget>
#include <QStringList>

namespace platform {

class TNotebook : public QStackedWidget, public TFocusContainer
{
    Q_OBJECT
public:
    explicit TNotebook(QWidget *parent = nullptr);

    // Adds an empty page and returns it, for the controls of the page.
    QWidget *AddPage(const QString &name);
    int PageCount() const { return count(); }
    QWidget *Page(int index) const { return widget(index); }
    QStringList Pages() const { return m_names; }

    int PageIndex() const { return currentIndex(); }
    // Shows the page; OnPageChanged runs when the page shown changes.
    void SetPageIndex(int index);
    QString ActivePage() const { return m_names.value(currentIndex()); }
    void SetActivePage(const QString &name);

    TNotifyEvent OnPageChanged;

private:
    QStringList m_names;
};

} // namespace platform
