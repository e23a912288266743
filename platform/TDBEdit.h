#pragma once
// Data-aware edit: shows a field of the current record (its edit text while the record set is
// being edited, its display text otherwise) through the field's edit mask. What the operator
// types stays in the edit until it is written into the field: when the edit loses the focus
// and when the record set is about to post, if the text was modified while editing.
// A field written by code is shown again at once, and OnChange runs for it.

#include "TMaskEdit.h"

namespace platform {

class TDataLink;
class TDataSource;
class TField;

class TDBEdit : public TMaskEdit
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QString DataField() const { return m_fieldName; }
    void SetDataField(const QString &fieldName);
    TField *Field() const;

    // Writes a modified text into the field while the record set is being edited.
    void UpdateRecord();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    // Text the edit shows for the field; `editing` while the record set is being edited.
    virtual QString FieldText(TField *field, bool editing) const;
    virtual void WriteField(TField *field, const QString &text);
    virtual QString FieldMask(TField *field) const; // field may be null (unbound)
    void Display();

private:
    void applyFieldProperties();

    TDataLink *m_link;
    QString m_fieldName;
};

} // namespace platform
