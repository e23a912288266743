#pragma once
// Record navigator: first, prior, next and last buttons that move the cursor of a data
// source's record set, each enabled when it can move.

#include <QWidget>

class QToolButton;

namespace platform {

class TDataLink;
class TDataSource;

class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

    explicit TDBNavigator(QWidget *parent = nullptr);

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QToolButton *Button(TNavigateBtn which) const { return m_buttons[which]; }

private:
    void addButton(TNavigateBtn which, int icon, const QString &hint);
    void move(TNavigateBtn which);
    void updateButtons();

    TDataLink *m_link;
    QToolButton *m_buttons[4] = {};
};

} // namespace platform
