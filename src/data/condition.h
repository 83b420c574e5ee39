#pragma once

#include "record.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

// Which records a view admits, as a value: terms on fields, all of which must hold. A cursor
// hands it to the database as one WHERE clause with bound values, so that a view reads only
// the rows it admits, through an index. Texts compare byte by byte (capitals and accents
// matter), as the store orders them; an empty (null) value satisfies no comparison.
class Condition
{
public:
    enum class Op {
        Equal,        // = a; equal to null is the null test
        Between,      // >= a and <= b
        AtLeastBelow, // >= a and < b, the bound of a prefix
        In,           // one of the values
        NotIn,        // none of the values, an empty value included
        IsNull,
        IsNotNull,
    };
    struct Term
    {
        QString field;
        Op op = Op::Equal;
        QVariantList values;
        friend bool operator==(const Term &, const Term &) = default;
    };

    Condition() = default;

    // A null bound of a range leaves that side open.
    Condition &equal(const QString &field, const QVariant &value);
    Condition &between(const QString &field, const QVariant &low, const QVariant &high);
    Condition &atLeastBelow(const QString &field, const QVariant &low, const QVariant &below);
    Condition &in(const QString &field, const QVariantList &values);
    Condition &notIn(const QString &field, const QVariantList &values);
    Condition &isNull(const QString &field);
    Condition &isNotNull(const QString &field);
    // Both conditions must hold.
    Condition &andAlso(const Condition &other);

    bool isEmpty() const { return m_terms.empty(); }
    const std::vector<Term> &terms() const { return m_terms; }
    friend bool operator==(const Condition &, const Condition &) = default;

private:
    std::vector<Term> m_terms;
};

// A condition checked against one table: fields found, values brought to their fields' types.
// Gives the SQL that the database runs and answers the same question for a record in memory.
class CompiledCondition
{
public:
    CompiledCondition() = default;
    // Throws DataError, in French, for an unknown field or a value its field cannot take.
    CompiledCondition(const Condition &condition, const TableDef &def, const QDate &today);

    bool isEmpty() const { return m_terms.empty(); }
    // "(...) AND (...)" with one "?" per value of values(); empty when every record is admitted.
    QString whereSql() const { return m_sql; }
    const QVariantList &values() const { return m_sqlValues; }
    bool admits(const Record &record) const;

private:
    struct Term
    {
        int column = -1;
        Condition::Op op = Condition::Op::Equal;
        QVariantList values; // in the field's own type, nulls kept only as open bounds
    };
    std::vector<Term> m_terms;
    QString m_sql;
    QVariantList m_sqlValues;
};
