#pragma once

#include "money.h"
#include "schema.h"

#include <QDate>
#include <QVariant>
#include <QVariantList>

// Field values as the program sees them. A value is null (an invalid QVariant) or holds, by
// field type: QString (text, memo), QDate, qint64 (whole numbers, auto-numbers, and money as
// ten-thousandths), double (numbers) or bool.
namespace Fields {

QString displayText(const FieldDef &field, const QVariant &value);
// Reads a display text into a value of the field's type; an empty text is null.
// Throws DataError with the runtime's French words ("'x' n'est pas une date correcte").
QVariant fromText(const FieldDef &field, const QString &text, const QDate &today);
// Brings a value given by the program to the field's own type (a text is read as display
// text); throws DataError as fromText does when it cannot be read.
QVariant normalize(const FieldDef &field, const QVariant &value, const QDate &today);
QVariant toSql(const FieldDef &field, const QVariant &value);
QVariant fromSql(const FieldDef &field, const QVariant &stored);
// A name as the name index compares it: without case or accents ("Émile", "EMILE" and
// "emile" alike), the ligatures œ and æ as their two letters. Never a null string.
QString foldedKey(const QString &text);
// The sort key of names (surname, first name): the folded names, then the names as typed,
// each after a separator below any letter, so that one text orders as the folded names do
// and alike names in the byte order of what was typed.
QString sortKey(const QStringList &names);
// What a search of the first names typed is compared with: their folded forms, separated.
QString sortKeyPrefix(const QStringList &names);
// Order of two values of one field, nulls first, texts in the byte order of their UTF-8
// form (the order of the store).
int compare(const QVariant &a, const QVariant &b);

} // namespace Fields

// The values of one record of a table.
class Record
{
public:
    Record() = default;
    explicit Record(const TableDef *def);

    const TableDef *def() const { return m_def; }
    qint64 rowId() const { return m_rowId; }
    void setRowId(qint64 id) { m_rowId = id; }

    int indexOf(const QString &field) const; // throws DataError for an unknown field
    QVariant value(int index) const { return m_values.value(index); }
    QVariant value(const QString &field) const { return m_values.value(indexOf(field)); }
    void setValue(int index, const QVariant &v) { m_values[index] = v; }

    QString text(const QString &field) const;
    QString text(int index) const; // by the field's place, found once with indexOf()
    qint64 asInt(const QString &field) const;
    Money asMoney(const QString &field) const;
    Money asMoney(int index) const;
    QDate asDate(const QString &field) const;
    bool asBool(const QString &field) const;
    bool isNull(const QString &field) const { return !value(field).isValid(); }

private:
    const TableDef *m_def = nullptr;
    qint64 m_rowId = 0;
    QVariantList m_values;
};
