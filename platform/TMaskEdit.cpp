/*
 * A line edit with an edit mask, an OnChange event and a key filter. Qt's textEdited covers typing
 * only, so the methods that set text compare the shown text before and after and call fireChange
 * themselves. Those calls are unguarded, so an exception reaches the caller.
 */
#include "TMaskEdit.h"

#include "EditMask.h"
#include "HandlerGuard.h"
#include "WidgetColor.h"

#include <QKeyEvent>

namespace platform {

namespace {
constexpr int kNoLimit = 32767; // QLineEdit's own "no limit"
}

TMaskEdit::TMaskEdit(QWidget *parent)
    : QLineEdit(parent), TFocusContainer(this)
{
    // Typed by the operator: a Qt event, so the handler runs guarded.
    connect(this, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { fireChange(); }); });
}

void TMaskEdit::fireChange()
{
    if (const auto handler = OnChange) // may be detached while it runs
        handler(this);
}

void TMaskEdit::SetEditMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    // Read before m_mask changes, because Text() interprets the content by the current mask.
    const QString value = Text();
    const QString shownBefore = displayText();
    m_mask = mask;
    m_saveLiterals = MaskSavesLiterals(mask);
    setInputMask(ToQtInputMask(mask));
    // Removing the mask brings back the limit remembered by SetMaxLength.
    if (mask.isEmpty())
        setMaxLength(m_maxLength > 0 ? m_maxLength : kNoLimit);
    setText(value);
    if (displayText() != shownBefore)
        fireChange();
}

QString TMaskEdit::Text() const
{
    if (m_mask.isEmpty())
        return text();
    // Qt's text() leaves out the mask's blanks, while displayText() still has a character at each
    // mask position, which the stripping works from.
    return m_saveLiterals ? text() : StripMaskLiterals(m_mask, displayText());
}

void TMaskEdit::ShowText(const QString &text)
{
    const QString shownBefore = displayText();
    setText(text);
    if (displayText() != shownBefore)
        fireChange();
}

void TMaskEdit::SetText(const QString &text)
{
    ShowText(text);
    // Must come last, since QLineEdit::setText clears the modified flag. ShowText leaves it
    // cleared.
    setModified(true);
}

void TMaskEdit::SetMaxLength(int length)
{
    m_maxLength = qMax(0, length);
    if (m_mask.isEmpty()) // a mask sets its own length
        setMaxLength(m_maxLength > 0 ? m_maxLength : kNoLimit);
}

void TMaskEdit::SetColor(const QColor &background)
{
    SetEnabledBackground(this, background);
}

void TMaskEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const auto handler = OnKeyPress;
    // Arrow and function keys carry no text and skip the handler.
    if (!handler || typed.size() != 1) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = typed.front();
    const bool ok = RunGuarded([&] { handler(this, key); });
    if (!ok || key.isNull()) { // refused
        // Accepted so that a refused key doesn't travel on to the parent widget.
        event->accept();
        return;
    }
    if (key == typed.front()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // With an unknown key code QLineEdit goes by the text alone, so a handler that turns "." into
    // "," gets a comma inserted.
    QKeyEvent replaced(event->type(), Qt::Key_unknown, event->modifiers(), QString(key),
                       event->isAutoRepeat(), event->count());
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

} // namespace platform
