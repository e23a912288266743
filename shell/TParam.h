#pragma once
// A named text parameter of a lookup query.

#include <QString>
#include <QVariant>

namespace shell {

class TParam
{
public:
    explicit TParam(const QString &name) : m_name(name) {}

    const QString &Name() const { return m_name; }
    void SetAsString(const QString &text) { m_value = text; }
    void SetValue(const QVariant &value) { m_value = value; }
    void Clear() { m_value = QVariant(); }
    QString AsString() const { return m_value.toString(); }
    QVariant Value() const { return m_value; }
    bool IsNull() const { return BoundValue().isNull(); }

    // What reaches the database: an empty text (an edit's text is never a null string) and a
    // cleared value both go as a null text, so "X = NVL(:X, X)" matches every row.
    QVariant BoundValue() const;

private:
    QString m_name;
    QVariant m_value;
};

} // namespace shell
