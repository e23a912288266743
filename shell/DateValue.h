#pragma once
// Dates as the record sets hold them: days counted from 30/12/1899, 0 meaning no date; and
// the "dd/MM/yyyy" text the date edits show.

#include <QDate>
#include <QString>
#include <optional>

namespace shell {

double DateToValue(const QDate &date);      // invalid date -> 0
QDate ValueToDate(double value);            // 0 (or less) -> invalid date; the time is dropped
QString DateValueText(double value);        // "18/12/2026"; 0 -> ""
// The date typed in a "99/99/9999" entry: nullopt when nothing is typed, an invalid QDate when
// the text is incomplete or not a calendar date.
std::optional<QDate> ParseDateText(const QString &text);

} // namespace shell
