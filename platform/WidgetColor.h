#pragma once
// Background colour of an entry or a grid while enabled; disabled keeps the style's grey.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace platform {

inline void SetEnabledBackground(QWidget *widget, const QColor &background)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Active, QPalette::Base, background);
    pal.setColor(QPalette::Inactive, QPalette::Base, background);
    widget->setPalette(pal);
}

} // namespace platform
