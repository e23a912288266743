#include "TDBDateEditPlus.h"

#include "DateValue.h"
#include "Errors.h"
#include "TCalendarPopup.h"

namespace shell {

TDBDateEditPlus::TDBDateEditPlus(QWidget *parent)
    : TDBDateEdit(parent)
    , m_popup(new TCalendarPopup(this))
{
    // A picked day is a whole entry: it reaches the field at once.
    m_popup->OnPick = [this](const QDate &date) {
        SetDate(DateToValue(date));
        UpdateRecord();
    };
}

void TDBDateEditPlus::CheckValidDate() const
{
    try {
        TDBDateEdit::CheckValidDate();
    } catch (const platform::EInvalidDate &) {
        MensErro(platform::InvalidDateMessage(displayText()));
    }
}

void TDBDateEditPlus::DropDown()
{
    m_popup->DropDown();
}

} // namespace shell
