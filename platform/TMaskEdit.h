#pragma once
// Edit with an edit mask in the platform notation ("mask;saveLiterals;blank", e.g. ">aaa;0; ",
// "9999-a;0; "), entered through QLineEdit's input mask. Text() leaves the literal characters
// out when the mask does not save them. OnChange runs on every change of the text, typed by
// the operator or set by code; OnKeyPress sees each typed character first.

#include "TFocusContainer.h"

#include <QLineEdit>

namespace platform {

// `key` may be replaced, or set to QChar() to swallow it.
using TKeyPressEvent = std::function<void(QObject *sender, QChar &key)>;

class TMaskEdit : public QLineEdit, public TFocusContainer
{
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    QString EditMask() const { return m_mask; }
    // Replaces the mask (empty: free entry); the text is laid into the new mask.
    void SetEditMask(const QString &mask);

    QString Text() const;            // without literals unless the mask saves them
    // Text set by code: counts as a change of the operator's (modified) and runs OnChange.
    void SetText(const QString &text);
    QString EditText() const { return displayText(); } // with literals and blanks

    int MaxLength() const { return m_maxLength; } // 0: no limit
    void SetMaxLength(int length);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    // Background while enabled (e.g. the tooltip colour for entries); disabled stays grey.
    void SetColor(const QColor &background);

    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;

protected:
    // Shows a text that code produced (not typed): OnChange runs directly when it differs.
    void ShowText(const QString &text);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fireChange();

    QString m_mask;
    bool m_saveLiterals = true;
    int m_maxLength = 0;
};

} // namespace platform
