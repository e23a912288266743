#pragma once
// Data-aware date edit for a date-time field: the date is typed as "dd/mm/aaaa" into a mask;
// an empty edit is the date 0 and clears the field. The time of day is not kept.

#include "TDBEdit.h"

#include <QDate>
#include <stdexcept>

namespace platform {

// The text typed into a date edit is not a date.
// The text that refuses a typed text that is not a date.
QString InvalidDateMessage(const QString &text);

class EInvalidDate : public std::runtime_error
{
public:
    explicit EInvalidDate(const QString &text);
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

class TDBDateEdit : public TDBEdit
{
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);

    double GetDate() const;          // days from 30/12/1899; 0 when empty or not a date
    void SetDate(double date);       // as if typed: written into the field with the edit's text
    void CheckValidDate() const;     // throws EInvalidDate when the text is not empty nor a date

protected:
    QString FieldText(TField *field, bool editing) const override;
    void WriteField(TField *field, const QString &text) override;
    QString FieldMask(TField *field) const override;

private:
    bool isEmptyText() const;
    QDate typedDate() const;         // invalid when empty or not a date
};

} // namespace platform
