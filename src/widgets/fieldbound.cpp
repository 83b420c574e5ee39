/*
 * Forwards a control's data source and field to the FieldLink created as its child. bind sets the
 * field before the source, because setting the source refreshes the link.
 */
#include "fieldbound.h"

#include "fieldlink.h"

FieldBound::FieldBound(QWidget *control) : m_link(new FieldLink(control))
{
}

void FieldBound::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *FieldBound::dataSource() const
{
    return m_link->dataSource();
}

void FieldBound::setDataField(const QString &field)
{
    m_link->setDataField(field);
}

QString FieldBound::dataField() const
{
    return m_link->dataField();
}

void FieldBound::bind(DataSource *source, const QString &field)
{
    m_link->setDataField(field);
    m_link->setDataSource(source);
}
