#pragma once
// A typed column of a TClientDataSet, and the accessor of its value in the current row.

#include "rpc/Packet.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace platform {

class TClientDataSet;

enum class TFieldType { ftString, ftFloat, ftDateTime };

// The field type that holds a packet field of `kind`, and the kind a field travels as.
TFieldType FieldTypeOf(rpc::FieldKind kind);
rpc::FieldKind FieldKindOf(TFieldType type);

class TField;
// Display-text handler: fills `text` for the current row; `displayText` is true for display
// (grid, read-only view) and false for the text an edit control shows while editing. `text`
// arrives empty, so a handler that sets nothing shows an empty text.
using TFieldGetTextEvent = std::function<void(TField *sender, QString &text, bool displayText)>;

// Texts of values in the user's locale (QLocale()): floats without grouping ("1234,56"),
// date-times as the short date ("18/12/2026") plus the time when it is not midnight; the date
// 0 (no date) gives an empty text. Parsing accepts grouping and, failing the locale, C text.
QString FloatToText(double value);
std::optional<double> TextToFloat(const QString &text);
QString DateTimeToText(double days);
std::optional<double> TextToDateTime(const QString &text);

class TField
{
public:
    TField(TClientDataSet *dataSet, int index, const QString &name, TFieldType type, int size);

    TClientDataSet *DataSet() const { return m_dataSet; }
    int Index() const { return m_index; }
    const QString &FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    // The one rule for a text longer than a string field's size, wherever it comes from (an
    // assignment, a copied row, a loaded packet): refused with EDatabaseError, never cut, so a
    // key keeps matching its source. A size of 0 takes any length.
    void CheckSize(QStringView text) const;

    // Presentation properties.
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString &label) { m_label = label; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int DisplayWidth() const;                 // characters; defaults from the size
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    Qt::Alignment Alignment() const;          // defaults: numbers right, others left
    void SetAlignment(Qt::Alignment a) { m_alignment = a; }
    bool FixedChar() const { return m_fixed; }
    void SetFixedChar(bool fixed) { m_fixed = fixed; }
    bool Required() const { return m_required; }
    void SetRequired(bool r) { m_required = r; }
    // Edit mask in the platform notation ("mask;saveLiterals;blank"); empty = free entry.
    // Replacing it notifies the bound controls.
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);

    TFieldGetTextEvent OnGetText;

    // Value of the current row. Reading needs an active data set with a current row (else null);
    // writing needs edit or insert state and throws EDatabaseError otherwise.
    bool IsNull() const;
    QVariant AsVariant() const;               // null -> invalid; QString, or double (also dates)
    QString AsString() const;                 // float/date: text in the user's locale; null -> ""
    double AsFloat() const;                   // null -> 0; a string is parsed in the locale
    double AsDateTime() const;                // days from 30/12/1899; null -> 0
    // invalid/null QVariant -> null; numbers, texts, QDate and QDateTime are converted to the
    // field's type; a text that does not convert throws EDatabaseError, as does a text longer
    // than a string field's size (CheckSize), leaving the value as it was.
    void SetAsVariant(const QVariant &value);
    void SetAsString(const QString &text);    // float/date: parsed in the locale; "" -> null
    void SetAsFloat(double value);
    void SetAsDateTime(double value);         // 0 stays 0 (a real value), use Clear() for null
    void Clear();

    QString DisplayText() const;              // OnGetText(display) or the default text
    QString Text() const;                     // OnGetText(edit) or the default text
    void SetText(const QString &text) { SetAsString(text); }

    // Values of any row, without moving the cursor (for grid models).
    QVariant ValueAt(int row) const;
    QString DisplayTextAt(int row) const;     // runs OnGetText with the row made current briefly

private:
    QVariant toStored(const QVariant &value) const; // the value as this field keeps it
    [[noreturn]] void badText(const QString &text, bool date) const;
    double asNumber(bool date) const;
    QString textFor(bool display) const; // OnGetText's text, or the default one

    TClientDataSet *m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_type;
    int m_size;
    QString m_label;
    bool m_visible = true;
    int m_displayWidth = 0;
    Qt::Alignment m_alignment = {};
    bool m_fixed = false;
    bool m_required = false;
    QString m_editMask;
};

} // namespace platform
