/*
 * Configures an icon-only button that takes no focus, and spreads its hint over tooltip,
 * accessible name and text.
 */
#include "TButtonFlat.h"

namespace shell {

TButtonFlat::TButtonFlat(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(20, 20));
}

TButtonFlat::TButtonFlat(Glyph glyph, const QString &hint, QWidget *parent)
    : TButtonFlat(parent)
{
    setIcon(GlyphIcon(glyph));
    SetHint(hint);
}

void TButtonFlat::SetHint(const QString &hint)
{
    setToolTip(hint);
    setAccessibleName(hint);
    // A text already set, even by an earlier hint, is kept.
    if (text().isEmpty())
        setText(hint);
}

} // namespace shell
