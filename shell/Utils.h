#pragma once
// Small validation and formatting utilities of the shell.

#include <QChar>
#include <QString>

class QWidget;

namespace platform { class TDBGrid; }

namespace shell {

// True when the text is empty or holds only blanks (spaces, tabs, line breaks): a code typed
// as blanks is no code.
bool EmptyString(const QString &text);

// The code with its blanks trimmed, left-padded with "0" to `width`. An empty (or blank) code
// stays empty; a code longer than `width` is returned unchanged.
QString Ajusta(const QString &code, int width);

// `value` rounded to `decimals` places, half away from zero on its decimal value: the value is
// read as the shortest decimal text that gives back the same double, so 1,005 gives 1,01 and
// -1,005 gives -1,01. Never returns -0.
double RoundDec(double value, int decimals);

// Whether the number edit may accept `key` typed over the selection (`selStart`,
// `selLength`) of `text`: control keys always; digits and the locale's decimal separator only
// when the resulting text keeps at most `intDigits` integer and `decimals` decimal digits.
// Grouping separators in the text are ignored.
bool MaxNumber(const QString &text, int intDigits, int decimals, QChar key, int selStart,
               int selLength);

// Edit mask of a registration number by person type: "F" (natural person) gives the CPF mask,
// "J" (legal entity) the CNPJ mask; the type is compared trimmed and without case. Any other
// type gives "" (free entry).
QString PictPess(const QString &personType);

// Index of the grid column showing `fieldName`; -1 when none does.
int IndiceCol(platform::TDBGrid *grid, const QString &fieldName);

// Enables or disables every descendant widget of `container` (the container itself is left).
void SetChildEnabled(QWidget *container, bool enabled);

} // namespace shell
