#pragma once
// Flat tool button with a hint shown as its tooltip. It never takes the focus, so pressing it
// leaves the focus (and the pending exit of the focused control) where it is.

#include "Glyphs.h"

#include <QToolButton>

namespace shell {

class TButtonFlat : public QToolButton
{
    Q_OBJECT
public:
    explicit TButtonFlat(QWidget *parent = nullptr);
    TButtonFlat(Glyph glyph, const QString &hint, QWidget *parent = nullptr);

    QString Hint() const { return toolTip(); }
    void SetHint(const QString &hint);
};

} // namespace shell
