#pragma once

#include <QString>

class DataSource;
class FieldLink;
class QWidget;

// The data source and field of a data-bound control, kept by its FieldLink.
class FieldBound
{
public:
    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    FieldLink *link() const { return m_link; }

protected:
    // The link is a child of the control, which owns it.
    explicit FieldBound(QWidget *control);
    ~FieldBound() = default;
    // The field first, so that the source's first refresh already shows it.
    void bind(DataSource *source, const QString &field);

    FieldLink *const m_link;
};
