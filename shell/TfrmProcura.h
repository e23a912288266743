#pragma once
// The search dialog of a record set: the operator chooses one of the shown columns and types a
// value; "Procurar" moves the record set to the first row whose text in that column starts
// with the value (or contains it, when asked), compared without case and accents. When no row
// matches, the dialog says so and stays open.

#include "platform/TClientDataSet.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace shell {

class TfrmProcura : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProcura(platform::TClientDataSet *data, QWidget *parent = nullptr);

    QComboBox *ColumnCombo() const { return m_column; }
    QLineEdit *ValueEdit() const { return m_value; }
    QCheckBox *AnywhereCheck() const { return m_anywhere; }
    QLabel *MessageLabel() const { return m_message; }

    // First row (0-based) whose display text of `field` starts with (or contains) `value`;
    // -1 when none does.
    static int FindRow(const platform::TField *field, const QString &value, bool anywhere);

    void accept() override;

private:
    platform::TField *chosenField() const;

    QPointer<platform::TClientDataSet> m_data;
    QComboBox *m_column;
    QLineEdit *m_value;
    QCheckBox *m_anywhere;
    QLabel *m_message;
};

} // namespace shell
