#pragma once
// Number edit: right-aligned, shows "#,##0.00" in the user's locale ("1.234,56" in pt_BR)
// while it has no focus and the plain number ("1234,56") while it is edited. An empty text
// reads 0. A value set or typed with more decimals than shown keeps them: GetNumber reads it as
// it was until the text is edited. OnKeyPress sees every typed character first and may change
// it or refuse it (set it to a null QChar), as the dialogs do with MaxNumber.

#include "platform/TFocusContainer.h"

#include <QLineEdit>
#include <functional>
#include <optional>

namespace shell {

class TNumberEdit : public QLineEdit, public platform::TFocusContainer
{
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget *parent = nullptr);

    double GetNumber() const;
    // False when the text (pasted, or set by code) is not a number; an empty text is 0.
    bool IsNumber() const { return parsed().has_value(); }
    void SetNumber(double value);
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals);

    std::function<void(QObject *sender, QChar &key)> OnKeyPress;
    platform::TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::optional<double> parsed() const;
    QString format(double value, bool editing) const;
    void showValue(double value, bool editing);

    int m_decimals = 2;
    // The value behind a text that only shows it (grouped, to the decimals shown).
    double m_shownValue = 0;
    QString m_shownText;
};

} // namespace shell
