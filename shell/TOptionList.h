#pragma once
// A list of "name=value" lines, looked up by name. Setting an empty value removes the name's
// line, so a saved list never holds empty entries.

#include <QString>
#include <QStringList>

namespace shell {

class TOptionList
{
public:
    QString Values(const QString &name) const;   // "" when the name has no line
    void SetValue(const QString &name, const QString &value);
    QStringList Names() const;
    QStringList Lines() const { return m_lines; }
    void SetLines(const QStringList &lines) { m_lines = lines; }
    void Clear() { m_lines.clear(); }
    int Count() const { return int(m_lines.size()); }

private:
    qsizetype indexOf(const QString &name) const;

    QStringList m_lines;
};

} // namespace shell
