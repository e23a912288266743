#pragma once
// Data-aware radio group: one radio button per item, laid out in columns; each item stores
// its value (or its caption when no values are given) in the bound field. A click writes the
// value while the record set is being edited and is undone otherwise.

#include "TFocusContainer.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace platform {

class TDataLink;
class TDataSource;
class TField;

class TDBRadioGroup : public QGroupBox, public TFocusContainer
{
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &captions);
    QStringList Values() const { return m_values; }
    void SetValues(const QStringList &values);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QString DataField() const { return m_fieldName; }
    void SetDataField(const QString &fieldName);
    TField *Field() const;

    int ItemIndex() const { return m_shown; } // -1 when no item is selected
    // Selects an item as a click would: written into the field while editing.
    void SetItemIndex(int index);
    QString Value() const; // stored value of the selected item; empty when none

    // Runs whenever the selected item changes, by the operator or because the field changed.
    TNotifyEvent OnChange;

private:
    void rebuild();
    void display();
    void showIndex(int index);
    void clicked(int index);
    bool write(int index);
    QString valueOf(int index) const;

    TDataLink *m_link;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QStringList m_items;
    QStringList m_values;
    QString m_fieldName;
    int m_columns = 1;
    int m_shown = -1;
};

} // namespace platform
