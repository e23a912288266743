/*
 * Gives the search button its look and forwards shortcut keys from the associated edit through an
 * event filter. The keys end in click(), so a screen needs only one clicked handler for mouse and
 * keyboard.
 */
#include "TBtnPesquisa.h"

#include "Glyphs.h"

#include <QKeyEvent>

namespace shell {

TBtnPesquisa::TBtnPesquisa(QWidget *parent)
    : QToolButton(parent)
{
    setIcon(GlyphIcon(Glyph::Search));
    setIconSize(QSize(16, 16));
    setAutoRaise(true);
    // Reached from its edit (F2), so the tab order runs from edit to edit.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Pesquisar"));
    setAccessibleName(QStringLiteral("Pesquisar"));
}

void TBtnPesquisa::SetAssociate(QWidget *edit)
{
    // The filter sits on one edit at a time; passing null just detaches it.
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate)
        m_associate->installEventFilter(this);
}

bool TBtnPesquisa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool f2 = key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier;
        const bool altDown = key->key() == Qt::Key_Down
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
        // With the button disabled or hidden, the key goes on to the edit unhandled.
        if ((f2 || altDown) && isEnabled() && !isHidden()) {
            click();
            return true;
        }
    }
    return QToolButton::eventFilter(watched, event);
}

} // namespace shell
