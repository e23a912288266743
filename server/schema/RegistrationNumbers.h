#pragma once
// Brazilian registration numbers with their check digits, digits only.

#include <QString>

namespace server::schema {

// CPF (pessoa física, 11 digits) from its first 9 digits.
QString cpfFromBase(const QString &nineDigits);
// CNPJ (pessoa jurídica, 14 digits) from its first 12 digits (8 of the root, 4 of the branch).
QString cnpjFromBase(const QString &twelveDigits);
// Whether a number of 11 (CPF) or 14 (CNPJ) digits has valid check digits.
bool hasValidCheckDigits(const QString &digits);

} // namespace server::schema
