/*
 * Relays the signals of one record set to the controls bound to it. For state and data changes the
 * screen's handler runs first and the signal goes out after it, so controls refresh with whatever
 * the handler did. SetDataSet swaps the connections and then announces both changes itself.
 */
#include "TDataSource.h"

namespace platform {

TDataSource::TDataSource(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

void TDataSource::SetDataSet(TClientDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Some of the slots are lambdas, which can't be disconnected by name, so handles are kept. One
    // left behind would report changes of the old set.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        auto moved = [this] { onDataChanged(nullptr); };
        m_connections = {
            connect(dataSet, &TClientDataSet::stateChanged, this, &TDataSource::onStateChanged),
            connect(dataSet, &TClientDataSet::dataSetChanged, this, moved),
            connect(dataSet, &TClientDataSet::cursorMoved, this, moved),
            connect(dataSet, &TClientDataSet::rowChanged, this,
                    [this](int row) {
                        // A change to row 7 while the cursor is on row 3 is not passed on.
                        if (m_dataSet && row == m_dataSet->CurrentRow())
                            onDataChanged(nullptr);
                    }),
            connect(dataSet, &TClientDataSet::fieldChanged, this, &TDataSource::onDataChanged),
            connect(dataSet, &TClientDataSet::aboutToPost, this, &TDataSource::updateData),
            connect(dataSet, &TClientDataSet::fieldPropertiesChanged, this,
                    &TDataSource::fieldPropertiesChanged),
        };
    }
    // State goes first: TDataLink picks up the new set on stateChanged, and it must hold that set
    // when it decides whether to pass on the data change that follows.
    onStateChanged();
    onDataChanged(nullptr);
}

TDataSetState TDataSource::State() const
{
    return m_dataSet ? m_dataSet->State() : TDataSetState::dsInactive;
}

void TDataSource::onStateChanged()
{
    if (OnStateChange) {
        const auto handler = OnStateChange; // may be detached while it runs
        handler(this);
    }
    emit stateChanged();
}

void TDataSource::onDataChanged(TField *field)
{
    if (OnDataChange) {
        const auto handler = OnDataChange;
        handler(this, field);
    }
    emit dataChanged(field);
}

} // namespace platform
