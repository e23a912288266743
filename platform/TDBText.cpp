#include "TDBText.h"

#include "TField.h"
#include "TDataLink.h"

namespace platform {

TDBText::TDBText(QWidget *parent)
    : QLabel(parent), m_link(new TDataLink(this))
{
    setTextFormat(Qt::PlainText);
    // A caption may be built from other fields of the record, so any change shows it again.
    connect(m_link, &TDataLink::recordChanged, this, &TDBText::display);
}

TDataSource *TDBText::DataSource() const
{
    return m_link->DataSource();
}

void TDBText::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    display();
}

void TDBText::SetDataField(const QString &fieldName)
{
    m_fieldName = fieldName;
    display();
}

TField *TDBText::Field() const
{
    return m_link->Field(m_fieldName);
}

void TDBText::display()
{
    TField *field = Field();
    setText(field && m_link->HasRecord() ? field->DisplayText() : QString());
}

} // namespace platform
