#pragma once
// Data-aware date edit with the calendar that drops down (button, F4 or Alt+Down); a date
// picked there is written into the field as if typed. CheckValidDate reports a typed text that
// is not a date the shell's way: the message shown, then the abort exception.

#include "platform/TDBDateEdit.h"

namespace shell {

class TCalendarPopup;

class TDBDateEditPlus : public platform::TDBDateEdit
{
    Q_OBJECT
public:
    explicit TDBDateEditPlus(QWidget *parent = nullptr);

    // Shows "'<texto>' não é uma data válida." and raises the abort exception.
    void CheckValidDate() const;
    void DropDown();

private:
    TCalendarPopup *m_popup;
};

} // namespace shell
