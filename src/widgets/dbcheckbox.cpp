/*
 * Binds a tristate check box to a field through its link: showField maps the field's text to a
 * check state on every refresh and after each click, and nextCheckState replaces Qt's own cycling
 * by writing the next value into the field.
 */
#include "dbcheckbox.h"

#include "fieldlink.h"
#include "guard.h"
#include "writingtint.h"

#include <QStyleOptionButton>

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent), FieldBound(this)
{
    setTristate(true); // for showing a null; clicks choose it only when asked to
    m_link->onRefresh = [this] { showField(); };
    showField();
}

DBCheckBox::DBCheckBox(DataSource *source, const QString &field, QWidget *parent) : DBCheckBox(parent)
{
    bind(source, field);
}

void DBCheckBox::setValues(const QString &checkedValue, const QString &uncheckedValue)
{
    m_checked = checkedValue;
    m_unchecked = uncheckedValue;
    // The field is shown again, so the new values apply at once.
    showField();
}

void DBCheckBox::setGreyForNull(bool on)
{
    m_greyForNull = on;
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

void DBCheckBox::setTinted(bool on)
{
    if (m_tinted == on)
        return;
    m_tinted = on;
    update();
}

void DBCheckBox::initStyleOption(QStyleOptionButton *option) const
{
    QCheckBox::initStyleOption(option);
    if (m_tinted)
        WritingTint::tint(option->palette);
}

void DBCheckBox::showField()
{
    const QString t = m_link->text();
    // A disabled data source shows nothing: unchecked, not grey.
    if (!m_link->isActive())
        setCheckState(Qt::Unchecked);
    else if (t == m_checked)
        setCheckState(Qt::Checked);
    else if (t == m_unchecked || (!m_greyForNull && t.isEmpty()))
        setCheckState(Qt::Unchecked);
    else
        setCheckState(Qt::PartiallyChecked);
}

void DBCheckBox::nextCheckState()
{
    // When edit() returns false the click does nothing, not even Qt's own state change.
    if (!m_link->edit())
        return;
    QString next;
    // With grey by click, checked goes to null and grey to unchecked; otherwise checked goes to
    // unchecked and any other state to checked.
    if (checkState() == Qt::Checked)
        next = m_greyByClick ? QString() : m_unchecked;
    else if (checkState() == Qt::PartiallyChecked && m_greyByClick)
        next = m_unchecked;
    else
        next = m_checked;
    guarded(this, [&] { m_link->writeText(next); });
    // The box shows what the field holds after the write, so a failed write leaves the previous
    // state.
    showField();
}
