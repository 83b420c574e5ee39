#pragma once

#include "fieldbound.h"

#include <QCheckBox>

// A check box bound to a field: checked for its "true" value, unchecked for its "false"
// value, grey for a null (or any other value). A click cycles between checked and unchecked,
// or through the three states when the grey one may be chosen, and writes the value at once. The values are texts of the field: "Vrai"/"Faux"
// for a true/false field (the default), or chosen strings such as "H"/"F".
class DBCheckBox : public QCheckBox, public FieldBound
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(DataSource *source, const QString &field, QWidget *parent = nullptr);

    void setValues(const QString &checkedValue, const QString &uncheckedValue);
    QString valueChecked() const { return m_checked; }
    QString valueUnchecked() const { return m_unchecked; }

    void setReadOnly(bool on);
    bool isReadOnly() const;
    // The writing tint, in the box.
    void setTinted(bool on);
    bool isTinted() const { return m_tinted; }
    // Off for a yes/no field whose null means "no": it then shows unchecked, never grey.
    void setGreyForNull(bool on);
    // On for a mark that may be left unsaid: clicks go unchecked, checked, grey (null), unchecked.
    void setGreyByClick(bool on) { m_greyByClick = on; }

protected:
    void nextCheckState() override;
    void initStyleOption(QStyleOptionButton *option) const override;

private:
    void showField();

    QString m_checked = QStringLiteral("Vrai");
    QString m_unchecked = QStringLiteral("Faux");
    bool m_greyForNull = true;
    bool m_greyByClick = false;
    bool m_tinted = false;
};
