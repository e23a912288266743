#pragma once
// Adds a check box in the first column of a record-set model, one per row, remembered by the
// row's key (the value of the key field), so a reload or a filter keeps the marks.

#include "platform/TClientDataSet.h"

#include <QIdentityProxyModel>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace shell {

class TCheckListModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    TCheckListModel(platform::TClientDataSet *data, const QString &keyField,
                    QObject *parent = nullptr);

    QString KeyAt(int row) const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    void Toggle(int row) { SetChecked(row, !IsChecked(row)); }
    void SetCheckedRows(const QList<int> &rows, bool checked); // one notification for all
    void SetCheckedKeys(const QStringList &keys);
    // The checked keys in row order (each once); keys that no row holds are left out.
    QStringList CheckedKeys() const;
    int CheckedCount() const;

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void checksChanged();

private:
    QPointer<platform::TClientDataSet> m_data;
    QString m_keyField;
    QSet<QString> m_checked;
};

} // namespace shell
