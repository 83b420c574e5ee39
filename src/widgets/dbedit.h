#pragma once

#include "editmask.h"
#include "fieldbound.h"
#include "writingtint.h"

#include <QPointer>

class QRegularExpressionValidator;

// A one-line edit bound to a field of the current record.
class DBEdit : public TintedLineEdit, public FieldBound
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    DBEdit(DataSource *source, const QString &field, QWidget *parent = nullptr);

protected:
    // The text written to the field.
    virtual QString fieldText() const { return text(); }
    // Shows the field's value.
    virtual void showField();

private:
    QPointer<QRegularExpressionValidator> m_kindValidator; // what the field's kind accepts
};

// A DBEdit with an edit mask in the old notation (see EditMask). It reads back as the old
// masks did: literals kept and empty places as spaces.
class DBMaskEdit : public DBEdit
{
    Q_OBJECT
public:
    explicit DBMaskEdit(QWidget *parent = nullptr);
    DBMaskEdit(DataSource *source, const QString &field, const QString &oldMask, QWidget *parent = nullptr);

    void setEditMask(const QString &oldMask);
    void setEditMask(const EditMask &mask);
    const EditMask &editMask() const { return m_mask; }
    // The text as stored: "01 23 45 67 89", 14 spaces when empty, "  /  /  " for no date.
    QString maskedText() const { return m_mask.storedText(displayText()); }

protected:
    QString fieldText() const override;
    void showField() override;

private:
    EditMask m_mask;
};
