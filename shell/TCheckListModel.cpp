/*
 * Lays check marks over a source model while keeping them as a set of key texts. KeyAt maps a row
 * to its key by reading the record set directly, so rows of the source model must match rows of
 * the record set. Changes by mouse or keyboard arrive through setData and end in SetChecked, which
 * notifies the views and then emits checksChanged.
 */
#include "TCheckListModel.h"

#include "platform/TClientDataSet.h"

namespace shell {

TCheckListModel::TCheckListModel(platform::TClientDataSet *data, const QString &keyField,
                                 QObject *parent)
    : QIdentityProxyModel(parent), m_data(data), m_keyField(keyField)
{
}

QString TCheckListModel::KeyAt(int row) const
{
    // A deleted or closed record set, like an unknown key field, gives an empty key.
    if (!m_data || !m_data->Active())
        return {};
    const platform::TField *field = m_data->FindField(m_keyField);
    return field ? field->ValueAt(row).toString() : QString();
}

bool TCheckListModel::IsChecked(int row) const
{
    // Rows with equal keys share one mark.
    return m_checked.contains(KeyAt(row));
}

void TCheckListModel::SetChecked(int row, bool checked)
{
    // Returning when nothing changes spares listeners a needless checksChanged.
    if (row < 0 || row >= rowCount() || IsChecked(row) == checked)
        return;
    const QString key = KeyAt(row);
    if (checked)
        m_checked.insert(key);
    else
        m_checked.remove(key);
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    emit checksChanged();
}

void TCheckListModel::SetCheckedRows(const QList<int> &rows, bool checked)
{
    for (int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        if (checked)
            m_checked.insert(KeyAt(row));
        else
            m_checked.remove(KeyAt(row));
    }
    // One range over the whole column replaces a signal per row, even if only some rows changed.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    emit checksChanged();
}

void TCheckListModel::SetCheckedKeys(const QStringList &keys)
{
    // Replaces all earlier marks; keys without a row are stored too and show once such a row
    // appears.
    m_checked = QSet<QString>(keys.cbegin(), keys.cend());
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    emit checksChanged();
}

QStringList TCheckListModel::CheckedKeys() const
{
    QStringList keys;
    QSet<QString> seen;
    for (int row = 0; row < rowCount(); ++row) {
        const QString key = KeyAt(row);
        if (m_checked.contains(key) && !seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    return keys;
}

int TCheckListModel::CheckedCount() const
{
    // Counts distinct keys present now: checked rows A, A and B give 2.
    return int(CheckedKeys().size());
}

QVariant TCheckListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0)
        return IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return QIdentityProxyModel::data(index, role);
}

bool TCheckListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return QIdentityProxyModel::setData(index, value, role);
    // Only a full check sets the mark; any other value clears it.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TCheckListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    if (index.isValid() && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace shell
