/*
 * Decides which characters a database code page can hold and refuses text that goes beyond it. The
 * constructor maps the page's name to a kind, holds tests one code point against that kind,
 * Unstorable collects the failures and CheckStorable turns them into an exception.
 */
#include "TCodePage.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace shell {

namespace {

// Windows-1252 puts these where ISO 8859-1 has its C1 controls (0x80 to 0x9F); 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D are unassigned.
constexpr char32_t kWindows1252Extra[] = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178,
};

QString fromCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

TCodePage::TCodePage(const QString &name) : m_name(name.trimmed().toUpper())
{
    // Names are compared trimmed and in upper case; one that matches none of the three leaves
    // m_kind at its initial value.
    if (m_name == QLatin1String("WIN1252"))
        m_kind = Kind::Windows1252;
    else if (m_name == QLatin1String("ISO8859_1"))
        m_kind = Kind::Latin1;
    else if (m_name == QLatin1String("ASCII"))
        m_kind = Kind::Ascii;
}

bool TCodePage::holds(char32_t c) const
{
    switch (m_kind) {
    case Kind::Unicode:
        return true;
    case Kind::Ascii:
        return c < 0x80;
    case Kind::Latin1:
        return c <= 0xFF;
    case Kind::Windows1252:
        break;
    }
    // Outside 0x80 to 0x9F this page equals Latin-1, so 0xE9 passes here. The euro sign, 0x20AC,
    // passes through the table, while 0x85 is in neither and fails.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return std::find(std::begin(kWindows1252Extra), std::end(kWindows1252Extra), c)
        != std::end(kWindows1252Extra);
}

QString TCodePage::Unstorable(const QString &text) const
{
    QString found;
    if (HoldsEverything())
        return found;
    // Works on code points, so a character stored as a surrogate pair is tested and reported as
    // one.
    for (const char32_t c : text.toUcs4()) {
        const QString character = fromCodePoint(c);
        if (!holds(c) && !found.contains(character))
            found += character;
    }
    return found;
}

void TCodePage::CheckStorable(const QString &text) const
{
    const QString unstorable = Unstorable(text);
    if (unstorable.isEmpty())
        return;
    QStringList quoted;
    for (const char32_t c : unstorable.toUcs4())
        quoted += QStringLiteral("\"%1\"").arg(fromCodePoint(c));
    throw std::runtime_error(
        QStringLiteral("O texto \"%1\" tem caracteres que o banco de dados não guarda (página "
                       "de código %2): %3. Digite-o sem eles.")
            .arg(text, m_name, quoted.join(QStringLiteral(", ")))
            .toStdString());
}

} // namespace shell
