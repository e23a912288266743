/*
 * Passes the changes of a data source on to one control and looks up fields in the record set that
 * source points at. SetDataSource wires the source's signals to this object; sourceStateChanged
 * then compares the source's set with the remembered one and announces a swap before the refresh.
 * Data changes are dropped while quiet() holds.
 */
#include "TDataLink.h"

#include "TClientDataSet.h"
#include "TDataSource.h"

namespace platform {

TDataLink::TDataLink(QObject *parent)
    : QObject(parent)
{
}

TDataSource *TDataLink::DataSource() const
{
    return m_source;
}

TClientDataSet *TDataLink::DataSet() const
{
    return m_dataSet;
}

TField *TDataLink::Field(const QString &fieldName) const
{
    return m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == m_source)
        return;
    // Without this the old source would go on refreshing the control. It also drops the lambda
    // below, whose context object is this.
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::stateChanged, this, &TDataLink::sourceStateChanged);
        connect(source, &TDataSource::dataChanged, this, [this](TField *field) {
            if (!quiet())
                emit recordChanged(field);
        });
        connect(source, &TDataSource::updateData, this, &TDataLink::aboutToPost);
        connect(source, &TDataSource::fieldPropertiesChanged, this,
                &TDataLink::fieldPropertiesChanged);
        // Qt clears QPointers before it emits destroyed, so m_source already reads null in the
        // slot and the set counts as gone.
        connect(source, &QObject::destroyed, this, &TDataLink::sourceStateChanged);
    }
    sourceStateChanged();
}

void TDataLink::sourceStateChanged()
{
    TClientDataSet *current = m_source ? m_source->DataSet() : nullptr;
    if (current != m_dataSet) {
        // A swap is told even when the new set is null or has its controls disabled, because the
        // control still shows the old set.
        m_dataSet = current;
        emit dataSetReplaced();
    } else if (quiet()) {
        return; // told once when the controls are enabled again
    }
    emit recordChanged(nullptr);
}

bool TDataLink::quiet() const
{
    return !m_dataSet || m_dataSet->ControlsDisabled();
}

bool TDataLink::Active() const
{
    return m_dataSet && m_dataSet->Active();
}

bool TDataLink::Editing() const
{
    return m_dataSet && m_dataSet->Editing();
}

bool TDataLink::HasRecord() const
{
    return Active() && m_dataSet->CurrentRow() >= 0;
}

} // namespace platform
