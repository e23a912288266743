/*
 * Converts the values of one column between their stored form and the texts and numbers callers
 * use. Values live in the record set, as QString for string fields and as double for the others,
 * dates being day counts. The setters meet in SetAsVariant, where toStored converts before
 * writeValue is called, so a conversion that throws leaves the set untouched. Display and edit
 * texts meet in textFor, where OnGetText takes the place of the default text.
 */
#include "TField.h"

#include "TClientDataSet.h"
#include "rpc/Packet.h"

#include <QDateTime>
#include <QLocale>

namespace platform {

TFieldType FieldTypeOf(rpc::FieldKind kind)
{
    switch (kind) {
    case rpc::FieldKind::String: return TFieldType::ftString;
    case rpc::FieldKind::Float: return TFieldType::ftFloat;
    case rpc::FieldKind::DateTime: return TFieldType::ftDateTime;
    }
    // Reached when kind holds a number outside the enumerators; such a field is treated as text.
    return TFieldType::ftString;
}

rpc::FieldKind FieldKindOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString: return rpc::FieldKind::String;
    case TFieldType::ftFloat: return rpc::FieldKind::Float;
    case TFieldType::ftDateTime: return rpc::FieldKind::DateTime;
    }
    return rpc::FieldKind::String;
}

namespace {

bool isNumber(const QVariant &value)
{
    bool ok = false;
    rpc::daysFromVariant(value, &ok);
    // Dates convert to a day count as well, so they are ruled out by type to keep the two cases
    // apart.
    return ok && value.metaType().id() != QMetaType::QDate
           && value.metaType().id() != QMetaType::QDateTime;
}

bool isDate(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

// Restores the row the field accessors read, also when a get-text handler throws.
class DisplayRowScope
{
public:
    DisplayRowScope(const TClientDataSet *dataSet, int row) : m_dataSet(dataSet)
    {
        m_dataSet->SetDisplayRow(row);
    }
    ~DisplayRowScope() { m_dataSet->SetDisplayRow(-1); }

private:
    const TClientDataSet *m_dataSet;
};

} // namespace

QString FloatToText(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3 with the locale's
    // decimal sign, not 0.30000000000000004.
    return locale.toString(value, 'g', 15);
}

std::optional<double> TextToFloat(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The locale's reading wins: where the dot groups thousands, "1.234" is 1234. "1234.56" is
    // badly grouped there, so it falls through to the C reading, 1234.56. Blank text fails both,
    // which is why asNumber and toStored deal with it beforehand.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString DateTimeToText(double days)
{
    if (days == 0)
        return {};
    const QLocale locale;
    QString text = locale.toString(rpc::dateFromDays(days), QLocale::ShortFormat);
    const QTime time = rpc::timeFromDays(days);
    if (time != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(time, QStringLiteral("HH:mm:ss"));
    return text;
}

std::optional<double> TextToDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QLocale locale;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // A format must match the whole text, so "18/12/2026 10:30" fails the ones with seconds and is
    // taken by one ending in HH:mm. A text without a time fails all four and goes on to the date
    // formats.
    for (const QString &format : {shortDate + QStringLiteral(" HH:mm:ss"),
                                  shortDate + QStringLiteral(" HH:mm"),
                                  QStringLiteral("d/M/yyyy HH:mm:ss"),
                                  QStringLiteral("d/M/yyyy HH:mm")}) {
        const QDateTime dt = locale.toDateTime(trimmed, format);
        if (dt.isValid())
            return rpc::daysFromDate(dt.date(), dt.time());
    }
    for (const QString &format : {shortDate, QStringLiteral("d/M/yyyy")}) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return rpc::daysFromDate(date);
    }
    // Last resort, for texts such as "2026-12-18".
    const QDate iso = QDate::fromString(trimmed, Qt::ISODate);
    if (iso.isValid())
        return rpc::daysFromDate(iso);
    return std::nullopt;
}

TField::TField(TClientDataSet *dataSet, int index, const QString &name, TFieldType type, int size)
    : m_dataSet(dataSet), m_index(index), m_name(name), m_type(type), m_size(size)
{
}

int TField::DisplayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    // A string field of size 40 gets 40 characters; one without a size limit gets 14, like numbers
    // and dates.
    return m_type == TFieldType::ftString && m_size > 0 ? m_size : 14; // room for "1.234.567,89"
}

Qt::Alignment TField::Alignment() const
{
    if (m_alignment)
        return m_alignment;
    return (m_type == TFieldType::ftFloat ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TField::SetEditMask(const QString &mask)
{
    if (mask == m_editMask)
        return;
    m_editMask = mask;
    // TField is no QObject, so the record set emits for it, and TDataSource and TDataLink carry
    // the signal on to the controls.
    emit m_dataSet->fieldPropertiesChanged(this);
}

bool TField::IsNull() const
{
    return !AsVariant().isValid();
}

QVariant TField::AsVariant() const
{
    return m_dataSet->readValue(m_index);
}

QString TField::AsString() const
{
    const QVariant value = AsVariant();
    if (!value.isValid())
        return {};
    switch (m_type) {
    case TFieldType::ftString: return value.toString();
    case TFieldType::ftFloat: return FloatToText(value.toDouble());
    case TFieldType::ftDateTime: return DateTimeToText(value.toDouble());
    }
    return {};
}

// A number or date read from any field: null and blank text are 0; text must parse.
double TField::asNumber(bool date) const
{
    const QVariant value = AsVariant();
    if (!value.isValid())
        return 0;
    // Number and date fields already hold a double, so `date` matters just for string fields.
    // AsFloat on a date field gives its day count.
    if (m_type != TFieldType::ftString)
        return value.toDouble();
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return 0;
    const auto number = date ? TextToDateTime(text) : TextToFloat(text);
    // badText throws and does not return, so number holds a value below this point.
    if (!number)
        badText(text, date);
    return *number;
}

double TField::AsFloat() const
{
    return asNumber(false);
}

double TField::AsDateTime() const
{
    return asNumber(true);
}

void TField::SetAsVariant(const QVariant &value)
{
    // Conversion and size check finish before the set is touched.
    m_dataSet->writeValue(m_index, toStored(value));
}

void TField::SetAsString(const QString &text)
{
    // Just the empty text becomes null here. Blanks go on to toStored, which keeps them in a
    // string field and makes them null in a number or date field.
    SetAsVariant(text.isEmpty() ? QVariant() : QVariant(text));
}

void TField::SetAsFloat(double value)
{
    SetAsVariant(value);
}

void TField::SetAsDateTime(double value)
{
    // toStored would see a plain double and write the day count as a number, so a string field is
    // given the date text instead.
    if (m_type == TFieldType::ftString)
        SetAsVariant(DateTimeToText(value));
    else
        SetAsVariant(value);
}

void TField::Clear()
{
    SetAsVariant(QVariant());
}

QString TField::DisplayText() const
{
    return textFor(true);
}

QString TField::Text() const
{
    return textFor(false);
}

QString TField::textFor(bool display) const
{
    if (!OnGetText)
        return AsString();
    QString text;
    const TFieldGetTextEvent handler = OnGetText; // the handler may replace itself
    handler(const_cast<TField *>(this), text, display);
    return text;
}

QVariant TField::ValueAt(int row) const
{
    return m_dataSet->ValueAt(row, m_index);
}

QString TField::DisplayTextAt(int row) const
{
    // A get-text handler reads fields through the current-row accessors, so the row is switched
    // for the length of the call. The scope ends after the returned text is built.
    DisplayRowScope scope(m_dataSet, row);
    return DisplayText();
}

QVariant TField::toStored(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    if (m_type == TFieldType::ftString) {
        QString text;
        if (isNumber(value))
            text = FloatToText(value.toDouble());
        else if (isDate(value))
            text = DateTimeToText(rpc::daysFromVariant(value));
        else
            text = value.toString();
        // Checked after the conversion, so a number or date is measured by its text: 1234.5 needs
        // a size of at least 6.
        CheckSize(text);
        return text;
    }
    if (isNumber(value) || isDate(value))
        return rpc::daysFromVariant(value);
    const QString text = value.toString();
    if (isText(value) && text.trimmed().isEmpty())
        return {};
    std::optional<double> parsed = m_type == TFieldType::ftFloat ? TextToFloat(text)
                                                                 : TextToDateTime(text);
    // A date field also takes a day count written as a number: "46000" fits none of the date
    // formats and is stored as 46000.
    if (!parsed && m_type == TFieldType::ftDateTime)
        parsed = TextToFloat(text);
    if (!parsed)
        badText(text, m_type == TFieldType::ftDateTime);
    return *parsed;
}

void TField::CheckSize(QStringView text) const
{
    // A text of exactly m_size passes. The count is in UTF-16 units, so a character outside the
    // basic plane takes two.
    if (m_size <= 0 || text.size() <= m_size)
        return;
    throw EDatabaseError(QStringLiteral("O texto \"%1\" tem %2 caracteres; o campo %3 aceita "
                                        "até %4.")
                             .arg(text.toString()).arg(text.size()).arg(DisplayLabel())
                             .arg(m_size));
}

void TField::badText(const QString &text, bool date) const
{
    const QString what = date ? QStringLiteral("uma data válida")
                              : QStringLiteral("um número válido");
    throw EDatabaseError(
        QStringLiteral("\"%1\" não é %2 para o campo %3.").arg(text, what, DisplayLabel()));
}

} // namespace platform
