#include "dbcheckbox.h"

#include "fieldlink.h"
#include "guard.h"

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent), m_link(new FieldLink(this))
{
    setTristate(true); // for showing a null; clicks never choose it
    m_link->onRefresh = [this] { showField(); };
    showField();
}

DBCheckBox::DBCheckBox(DataSource *source, const QString &field, QWidget *parent) : DBCheckBox(parent)
{
    m_link->setDataField(field);
    setDataSource(source);
}

void DBCheckBox::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *DBCheckBox::dataSource() const
{
    return m_link->dataSource();
}

void DBCheckBox::setDataField(const QString &field)
{
    m_link->setDataField(field);
}

QString DBCheckBox::dataField() const
{
    return m_link->dataField();
}

void DBCheckBox::setValues(const QString &checkedValue, const QString &uncheckedValue)
{
    m_checked = checkedValue;
    m_unchecked = uncheckedValue;
    showField();
}

void DBCheckBox::setReadOnly(bool on)
{
    m_link->setReadOnly(on);
}

bool DBCheckBox::isReadOnly() const
{
    return m_link->isReadOnly();
}

void DBCheckBox::showField()
{
    const QString t = m_link->text();
    // A disabled data source shows nothing: unchecked, not grey.
    if (!m_link->isActive())
        setCheckState(Qt::Unchecked);
    else if (t == m_checked)
        setCheckState(Qt::Checked);
    else if (t == m_unchecked)
        setCheckState(Qt::Unchecked);
    else
        setCheckState(Qt::PartiallyChecked);
}

void DBCheckBox::nextCheckState()
{
    if (!m_link->edit())
        return;
    const bool toChecked = checkState() != Qt::Checked;
    guarded(this, [&] { m_link->writeText(toChecked ? m_checked : m_unchecked); });
    showField();
}
