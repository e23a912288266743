#pragma once
// The multiple-choice lookup dialog: the lookup grid with a check box per row. Space toggles
// the current row, "Marcar todos" and "Desmarcar todos" act on the rows shown (all of them
// unless a search text filters them), the keys chosen before come checked, and OK gives the
// checked keys in row order.

#include "TfrmPesquisar.h"

#include <QStringList>

namespace shell {

class TCheckListModel;

class TfrmPesquisaLista : public TfrmPesquisar
{
    Q_OBJECT
public:
    TfrmPesquisaLista(platform::TClientDataSet *data, const QString &keyField,
                      const QString &title, const QString &emptyText,
                      const QStringList &chosen, QWidget *parent = nullptr);

    QStringList ChosenKeys() const { return m_chosen; } // valid after OK
    TCheckListModel *Checks() const { return m_checks; }
    QPushButton *MarkAllButton() const { return m_markAll; }
    QPushButton *UnmarkAllButton() const { return m_unmarkAll; }
    void MarkShown(bool checked);

protected:
    bool Pick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString StatusText() const override;

private:
    TCheckListModel *m_checks;
    QPushButton *m_markAll;
    QPushButton *m_unmarkAll;
    QStringList m_chosen;
};

} // namespace shell
