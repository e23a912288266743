#include "TDBDateEditPlus.h"

#include "DateValue.h"
#include "Errors.h"
#include "TCalendarPopup.h"

namespace shell {

TDBDateEditPlus::TDBDateEditPlus(QWidget *parent)
    : TDBDateEdit(parent)
    , m_popup(new TCalendarPopup(this))
{
    m_popup->OnPick = [this](const QDate &date) { SetDate(DateToValue(date)); };
}

void TDBDateEditPlus::CheckValidDate() const
{
    try {
        TDBDateEdit::CheckValidDate();
    } catch (const platform::EInvalidDate &) {
        MensErro(QStringLiteral("'%1' não é uma data válida.").arg(displayText()));
    }
}

void TDBDateEditPlus::DropDown()
{
    m_popup->DropDown();
}

} // namespace shell
