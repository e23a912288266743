#pragma once
// The single-choice lookup dialog: the record set's shown fields as a grid, a search line that
// filters the rows as the operator types, Enter (or a double click) picks, Esc cancels. A pick
// leaves the record set on the chosen row; a cancel leaves its cursor alone. With no row, the
// empty-list text is shown instead of the grid.

#include "platform/TClientDataSet.h"

#include <QDialog>
#include <QPointer>

class QAbstractProxyModel;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace platform { class TDBGridModel; }

namespace shell {

class TLookupFilterModel;

class TfrmPesquisar : public QDialog
{
    Q_OBJECT
public:
    TfrmPesquisar(platform::TClientDataSet *data, const QString &title,
                  const QString &emptyText, QWidget *parent = nullptr);

    QLineEdit *SearchEdit() const { return m_search; }
    QTableView *Grid() const { return m_grid; }
    QLabel *EmptyLabel() const { return m_emptyLabel; }
    QPushButton *OkButton() const { return m_ok; }
    bool ShowsEmptyText() const;
    // Record-set row (0-based) of the grid's current row; -1 when none is shown.
    int CurrentSourceRow() const;

    void accept() override;

protected:
    platform::TClientDataSet *DataSet() const { return m_data; }
    // Puts `layer` between the record-set model and the filter (the check boxes of the
    // multiple choice); it must keep the rows as they are.
    void InsertLayer(QAbstractProxyModel *layer);
    QHBoxLayout *ExtraButtons() const { return m_extraButtons; }
    virtual bool Pick(); // runs on Enter/OK; true closes the dialog
    bool eventFilter(QObject *watched, QEvent *event) override;
    void UpdateStatus();
    virtual QString StatusText() const;

private:
    void buildGrid();
    void sizeColumns();
    void searchChanged(const QString &text);
    void selectCurrentOrFirst();

    QPointer<platform::TClientDataSet> m_data;
    platform::TDBGridModel *m_source;
    TLookupFilterModel *m_filter;
    QLineEdit *m_search;
    QStackedWidget *m_pages;
    QTableView *m_grid;
    QLabel *m_emptyLabel;
    QLabel *m_status;
    QHBoxLayout *m_extraButtons;
    QDialogButtonBox *m_buttons;
    QPushButton *m_ok;
};

} // namespace shell
