#include "DateValue.h"

#include <cmath>

namespace shell {

namespace {

const QDate kEpoch(1899, 12, 30);

} // namespace

double DateToValue(const QDate &date)
{
    return date.isValid() ? double(kEpoch.daysTo(date)) : 0.0;
}

QDate ValueToDate(double value)
{
    if (!(value > 0) || !std::isfinite(value))
        return {};
    return kEpoch.addDays(qint64(std::floor(value)));
}

QString DateValueText(double value)
{
    const QDate date = ValueToDate(value);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::optional<QDate> ParseDateText(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    if (digits.isEmpty())
        return std::nullopt;
    if (digits.size() != 8)
        return QDate();
    return QDate(digits.mid(4, 4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
}

} // namespace shell
