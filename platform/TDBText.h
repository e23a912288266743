#pragma once
// Caption text: shows the display text of a field of the current record.

#include <QLabel>

namespace platform {

class TDataLink;
class TDataSource;
class TField;

class TDBText : public QLabel
{
    Q_OBJECT
public:
    explicit TDBText(QWidget *parent = nullptr);

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    QString DataField() const { return m_fieldName; }
    void SetDataField(const QString &fieldName);
    TField *Field() const;

private:
    void display();

    TDataLink *m_link;
    QString m_fieldName;
};

} // namespace platform
