#include "TMessages.h"

#include "UiService.h"

namespace shell {

namespace {

// Keys are compared without case, like a name=value lookup in a string list.
QString normalKey(const QString &key)
{
    return key.trimmed().toUpper();
}

} // namespace

void TMessages::SetLines(const QStringList &lines)
{
    m_lines.clear();
    m_texts.clear();
    for (const QString &line : lines)
        AddLine(line);
}

void TMessages::AddLine(const QString &line)
{
    m_lines += line;
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar <= 0)
        return;
    const QString key = normalKey(line.left(bar));
    // The first line of a key wins, as a lookup in the list would find it.
    if (!key.isEmpty() && !m_texts.contains(key))
        m_texts.insert(key, line.mid(bar + 1));
}

QString TMessages::Msg(const QString &key) const
{
    return m_texts.value(normalKey(key), key);
}

bool TMessages::Contains(const QString &key) const
{
    return m_texts.contains(normalKey(key));
}

int TMessages::ShowMsg(const QString &key, int dlgType, int buttons, int helpCtx) const
{
    Q_UNUSED(dlgType)
    Q_UNUSED(buttons)
    Q_UNUSED(helpCtx)
    return Ui().Question(Msg(key));
}

} // namespace shell
