/*
 * Turns the masked text of a date edit into a day count for the bound field and back. Field values
 * are formatted day first for display; typed text is split at the slashes, its short year widened,
 * and checked before anything is written. Blank text and the value 0 stand for each other.
 */
#include "TDBDateEdit.h"

#include "TField.h"
#include "rpc/Packet.h"

#include <QStringList>

namespace platform {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Two-digit years fall within fifty years of the current one.
int fullYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    // In 2025 the window is 1976 to 2075: 75 stays 2075, while 76 gives 2076 and drops to 1976. In
    // 2060, 10 gives 2010 and rises to 2110.
    int full = now - now % 100 + year;
    if (full > now + 50)
        full -= 100;
    else if (full <= now - 50)
        full += 100;
    return full;
}

} // namespace

QString InvalidDateMessage(const QString &text)
{
    return QStringLiteral("'%1' não é uma data válida.").arg(text);
}

EInvalidDate::EInvalidDate(const QString &text)
    : std::runtime_error(InvalidDateMessage(text).toStdString()),
      m_message(InvalidDateMessage(text))
{
}

TDBDateEdit::TDBDateEdit(QWidget *parent)
    : TDBEdit(parent)
{
    SetEditMask(FieldMask(nullptr));
}

QString TDBDateEdit::FieldMask(TField *) const
{
    return QStringLiteral("!99/99/9999;1; ");
}

QString TDBDateEdit::FieldText(TField *field, bool) const
{
    if (field->IsNull() || field->AsDateTime() == 0)
        return {};
    return rpc::dateFromDays(field->AsDateTime()).toString(kDateFormat);
}

bool TDBDateEdit::isEmptyText() const
{
    // The mask's slashes remain in a blank edit, so they are removed before the test.
    return displayText().remove(QLatin1Char('/')).trimmed().isEmpty();
}

QDate TDBDateEdit::typedDate() const
{
    const QStringList parts = displayText().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // Numbers that form no real date, such as 31/02, give an invalid QDate.
    return QDate(fullYear(values[2], parts[2].trimmed().size()), values[1], values[0]);
}

double TDBDateEdit::GetDate() const
{
    return rpc::daysFromDate(typedDate());
}

void TDBDateEdit::SetDate(double date)
{
    SetText(date == 0 ? QString() : rpc::dateFromDays(date).toString(kDateFormat));
}

void TDBDateEdit::CheckValidDate() const
{
    if (!isEmptyText() && !typedDate().isValid())
        throw EInvalidDate(displayText());
}

void TDBDateEdit::WriteField(TField *field, const QString &)
{
    // Throws before the field is touched, so a refused text leaves its old value.
    CheckValidDate();
    if (isEmptyText())
        field->Clear();
    else
        field->SetAsDateTime(GetDate());
}

} // namespace platform
