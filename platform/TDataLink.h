#pragma once
// Binding of a data-aware control to a data source: follows the data source's record set and
// tells the control when to show the current record again. While the record set's controls
// are disabled nothing is told (state changes included); enabling them tells everything once.

#include <QObject>
#include <QPointer>

namespace platform {

class TClientDataSet;
class TDataSource;
class TField;

class TDataLink : public QObject
{
    Q_OBJECT
public:
    explicit TDataLink(QObject *parent = nullptr);

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TClientDataSet *DataSet() const;
    // The record set's field of that name (case-insensitive); nullptr without one.
    TField *Field(const QString &fieldName) const;

    bool Active() const;   // bound to an open record set
    bool Editing() const;  // ... in edit or insert state
    bool HasRecord() const; // ... with a current row

signals:
    void dataSetReplaced();                       // the data source points at another set
    // The current record may show other values: `field` changed, or the whole record when
    // `field` is null (moved, reloaded, opened, closed, posted, cancelled).
    void recordChanged(platform::TField *field);
    void fieldPropertiesChanged(platform::TField *field);
    void aboutToPost();                           // pending edits must reach the fields now

private:
    void sourceStateChanged();
    bool quiet() const;

    QPointer<TDataSource> m_source;
    QPointer<TClientDataSet> m_dataSet;
};

} // namespace platform
