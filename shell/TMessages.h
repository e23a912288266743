#pragma once
// A message table: lines "KEY|text"; code refers to messages by key only.

#include <QHash>
#include <QString>
#include <QStringList>

namespace shell {

class TMessages
{
public:
    TMessages() = default;
    explicit TMessages(const QStringList &lines) { SetLines(lines); }

    void SetLines(const QStringList &lines); // replaces the table
    void AddLine(const QString &line);
    QStringList Lines() const { return m_lines; }

    // Text of the key; a key without a line gives the key itself, so nothing is shown empty.
    QString Msg(const QString &key) const;
    bool Contains(const QString &key) const;
    // Shows the key's text as a question (dlgType/buttons/help kept for the callers' shape)
    // and returns the pressed button's modal result (mrYes = 6).
    int ShowMsg(const QString &key, int dlgType = 0, int buttons = 0, int helpCtx = 0) const;

private:
    QStringList m_lines;
    QHash<QString, QString> m_texts;
};

} // namespace shell
