#pragma once
// Filter of the lookup dialogs: keeps the rows whose shown texts contain the typed text,
// compared without case and accents. The folded text of each row is kept until the row
// changes, so typing stays quick on long lists.

#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVector>

namespace shell {

class TLookupFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TLookupFilterModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;
    QString SearchText() const { return m_search; }
    void SetSearchText(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const QString &rowText(int row) const;
    void forgetAll();
    void forgetRows(const QModelIndex &top, const QModelIndex &bottom, const QList<int> &roles);

    QString m_search; // folded
    mutable QVector<QString> m_rowTexts;
    mutable QVector<bool> m_known;
};

} // namespace shell
