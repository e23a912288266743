#pragma once
// The code page a database stores its texts in, as far as the lookups must know it: which
// characters it can hold. Texts travel as UTF-8 and the database converts them; a character
// its code page lacks must be refused before it gets there, never turned into "?".

#include <QString>

namespace shell {

class TCodePage
{
public:
    // A Firebird character set name ("WIN1252", "ISO8859_1", "ASCII"); any other name, and
    // the empty one, hold every character (Unicode, or left to the database to judge).
    explicit TCodePage(const QString &name = {});

    const QString &Name() const { return m_name; }
    bool HoldsEverything() const { return m_kind == Kind::Unicode; }

    // The characters of `text` this code page cannot hold, each once, in order of appearance.
    QString Unstorable(const QString &text) const;
    // Throws std::runtime_error with a Portuguese text naming them when there are any.
    void CheckStorable(const QString &text) const;

private:
    enum class Kind { Unicode, Windows1252, Latin1, Ascii };
    bool holds(char32_t c) const;

    QString m_name;
    Kind m_kind = Kind::Unicode;
};

} // namespace shell
