#pragma once
// Binds data-aware controls to a TClientDataSet: forwards its state and data changes to the
// controls and runs the screen's OnStateChange / OnDataChange handlers.

#include "TClientDataSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace platform {

class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(const QString &name = {}, QObject *parent = nullptr);

    TClientDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet *dataSet); // state change runs for the new set at once
    TDataSetState State() const;             // dsInactive without a set

    // Runs on every state change of the set, and when the set is assigned.
    std::function<void(TDataSource *sender)> OnStateChange;
    // Runs when the current row moves or its values change (`field` is the changed field, or
    // null when the row moved or the content was replaced). Held back while controls are off.
    std::function<void(TDataSource *sender, TField *field)> OnDataChange;

signals:
    void stateChanged();
    void dataChanged(platform::TField *field);
    // Post is starting: bound controls write their pending text into the fields now.
    void updateData();
    // A field's presentation (edit mask) changed.
    void fieldPropertiesChanged(platform::TField *field);

private:
    void onStateChanged();
    void onDataChanged(TField *field);

    QPointer<TClientDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace platform
