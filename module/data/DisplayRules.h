#pragma once
// Display-text rules of the screen's fields, as OnGetText handlers. The same text serves for
// display and for editing.

#include "platform/TField.h"

#include <QString>

namespace shell { class TMessages; }

namespace fcm52000::data {

// money: null gives an empty text, any value FormatMoney's "#,##0.00".
platform::TFieldGetTextEvent MoneyGetText();

// status of a compensation: "B", "A", "P" give the texts of "Baixada", "Aberta" and
// "Planejada"; null and any other code an empty text. `msgs` must outlive the field.
platform::TFieldGetTextEvent StatusGetText(const shell::TMessages &msgs);

// caption of the current compensation: empty stays empty; otherwise the text of "Comp", the
// value, " - " and VRTOTALCOMPPAG of the same row as money. `msgs` must outlive the field.
platform::TFieldGetTextEvent CaptionGetText(const shell::TMessages &msgs);

// What a registration rule shows for a null number.
enum class NullRegistration {
    Empty,       // nothing: the record sets' rule
    ThroughMask, // the mask's literals, like any value: the lookup queries' rule
};

// registration number: the value laid into the mask that PictPess gives for the person type
// held in `personTypeField` of the same row, literals inserted.
platform::TFieldGetTextEvent RegistrationGetText(const QString &personTypeField,
                                                 NullRegistration nullRegistration);

} // namespace fcm52000::data
