#pragma once
// Edit masks in the platform notation "mask;saveLiterals;blank", e.g. ">aaa;0; ".
//
// Mask characters: 0 digit, 9 optional digit, # optional digit or sign, L letter, l optional
// letter, A letter or digit, a optional letter or digit, C any character, c optional any
// character; > upper case and < lower case for what follows (<> ends both); ! is accepted and
// ignored; \ makes the next character a literal; _ is a literal space; anything else is a
// literal. saveLiterals "0" means the stored value holds no literals (default: stored). The
// blank (default "_") is what an empty position shows while editing.

#include <QChar>
#include <QString>

namespace platform {

QString MaskPattern(const QString &mask);          // the mask proper, before the first ";"
bool MaskSavesLiterals(const QString &mask);
QChar MaskBlank(const QString &mask);

// The same mask in QLineEdit::setInputMask syntax, blank included; "" for an empty mask.
QString ToQtInputMask(const QString &platformMask);

// A value laid into the mask: each character fills the next position, literals are inserted
// (a literal already present in the value is taken as it), case shifts applied, positions
// left over are spaces. An empty mask returns the value.
QString FormatMaskText(const QString &mask, const QString &value);

// The text of a masked edit without the literals and blanks: the value to store when the
// mask does not save literals. Blanks become spaces; trailing spaces are dropped.
QString StripMaskLiterals(const QString &mask, const QString &text);

} // namespace platform
