#pragma once
// Lookup button beside a code edit: a magnifier with the hint "Pesquisar". F2 or Alt+Down in
// the associated edit clicks it; the screen handles the click and sets its enabled state.

#include <QPointer>
#include <QToolButton>

namespace shell {

class TBtnPesquisa : public QToolButton
{
    Q_OBJECT
public:
    explicit TBtnPesquisa(QWidget *parent = nullptr);

    QWidget *Associate() const { return m_associate; }
    void SetAssociate(QWidget *edit);
    // The picker's texts for the screen's own use: the text shown when the list is empty and
    // the picker's title.
    QString EmptyError() const { return m_emptyError; }
    void SetEmptyError(const QString &text) { m_emptyError = text; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &hint) { setToolTip(hint); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_associate;
    QString m_emptyError;
    QString m_title;
};

} // namespace shell
