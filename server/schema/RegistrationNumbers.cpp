/*
 * Completes and checks CPF and CNPJ numbers with weighted sums modulo 11. Validation rebuilds the
 * number from its base and compares, so both directions share one calculation.
 */
#include "RegistrationNumbers.h"

#include <QList>

namespace server::schema {

namespace {

// Needs at least as many digits as weights. Base 123456789 sums to 210, remainder 1, giving 0;
// with that 0 appended the sum is 255, remainder 2, giving 9.
QChar checkDigit(const QString &digits, const QList<int> &weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < weights.size(); ++i)
        sum += digits[i].digitValue() * weights[i];
    const int rest = sum % 11;
    return QChar(u'0' + (rest < 2 ? 0 : 11 - rest));
}

QList<int> descending(int from, int count)
{
    QList<int> weights;
    for (int i = 0; i < count; ++i)
        weights += from - i;
    return weights;
}

const QList<int> kCnpjFirst = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const QList<int> kCnpjSecond = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

} // namespace

QString cpfFromBase(const QString &nineDigits)
{
    QString number = nineDigits;
    // The second digit also covers the first, so the order matters.
    number += checkDigit(number, descending(10, 9));
    number += checkDigit(number, descending(11, 10));
    return number;
}

QString cnpjFromBase(const QString &twelveDigits)
{
    QString number = twelveDigits;
    number += checkDigit(number, kCnpjFirst);
    number += checkDigit(number, kCnpjSecond);
    return number;
}

bool hasValidCheckDigits(const QString &digits)
{
    // Must come before the calculation, since digitValue() gives -1 for a non-digit.
    for (QChar c : digits) {
        if (!c.isDigit())
            return false;
    }
    if (digits.size() == 11)
        return cpfFromBase(digits.left(9)) == digits;
    if (digits.size() == 14)
        return cnpjFromBase(digits.left(12)) == digits;
    return false;
}

} // namespace server::schema
