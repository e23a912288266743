/*
 * Produces the handlers that turn a field's stored value into the text on screen. Each factory
 * returns a lambda that the field calls whenever it needs its text, so nothing is computed when
 * the record set is built. Some rules read a second field of the same row through the sender's
 * data set, which makes them depend on that field's name. Message texts come from a TMessages
 * object held by reference.
 */
#include "data/DisplayRules.h"

#include "data/CompMessages.h"
#include "data/Money.h"
#include "platform/EditMask.h"
#include "platform/TClientDataSet.h"
#include "shell/TMessages.h"
#include "shell/Utils.h"

namespace fcm52000::data {

namespace {

// Maps a status code to a message key, not to the text itself. The comparison is exact: "B" gives
// "Baixada", while "b" or "B " falls through to the empty key.
QString statusKey(const QString &code)
{
    if (code == QLatin1String("B"))
        return QStringLiteral("Baixada");
    if (code == QLatin1String("A"))
        return QStringLiteral("Aberta");
    if (code == QLatin1String("P"))
        return QStringLiteral("Planejada");
    return {};
}

// Another field of the row `field` is read on (grids read rows other than the current one).
QString siblingText(const platform::TField *field, const QString &name)
{
    // Going through the sender's own data set lets one handler serve many record sets, provided
    // each has a field of this name.
    const platform::TField *sibling = field->DataSet()->FieldByName(name);
    return sibling->AsString();
}

} // namespace

platform::TFieldGetTextEvent MoneyGetText()
{
    return [](platform::TField *sender, QString &text, bool) {
        // A null stays blank, which keeps it distinct from a stored zero, shown as "0,00" in a
        // pt_BR locale.
        text = sender->IsNull() ? QString() : FormatMoney(sender->AsFloat());
    };
}

platform::TFieldGetTextEvent StatusGetText(const shell::TMessages &msgs)
{
    return [&msgs](platform::TField *sender, QString &text, bool) {
        // An empty key stands for both a null and an unknown code, and the next line then skips
        // the message lookup.
        const QString key = sender->IsNull() ? QString() : statusKey(sender->AsString());
        text = key.isEmpty() ? QString() : MsgText(msgs, key);
    };
}

platform::TFieldGetTextEvent CaptionGetText(const shell::TMessages &msgs)
{
    return [&msgs](platform::TField *sender, QString &text, bool) {
        // The value is read as stored text; asking for the display text here would call this same
        // handler again.
        const QString value = sender->AsString();
        if (value.isEmpty()) {
            text.clear();
            return;
        }
        const platform::TField *total = sender->DataSet()->FieldByName(
            QStringLiteral("VRTOTALCOMPPAG"));
        // With "12" in the field and 1234.5 in VRTOTALCOMPPAG, a pt_BR locale gives the text of
        // "Comp" followed by "12 - 1.234,50". The total is formatted from its number, so it does
        // not depend on that field's own handler.
        text = MsgText(msgs, QStringLiteral("Comp")) + value + QStringLiteral(" - ")
            + FormatMoney(total->AsFloat());
    };
}

platform::TFieldGetTextEvent RegistrationGetText(const QString &personTypeField,
                                                 NullRegistration nullRegistration)
{
    // Both settings are captured by value, so the handler stays valid after the caller's temporary
    // field name is gone.
    return [personTypeField, nullRegistration](platform::TField *sender, QString &text, bool) {
        // With ThroughMask a null does not stop here but goes on to the mask, which then shows its
        // literals alone.
        if (sender->IsNull() && nullRegistration == NullRegistration::Empty) {
            text.clear();
            return;
        }
        // The mask is chosen anew for the row being drawn, because neighbouring rows may hold
        // different person types.
        const QString mask = shell::PictPess(siblingText(sender, personTypeField));
        text = platform::FormatMaskText(mask, sender->AsString());
    };
}

} // namespace fcm52000::data
