/*
 * Turns a list of field terms into a WHERE fragment with bound values, and into the same test on a
 * Record in memory, so a view can both query the store and decide on its own whether a written row
 * belongs to it. Condition only records terms in call order. CompiledCondition resolves each
 * field, normalizes its values, rewrites empty values as null tests, and keeps the "?" marks and
 * the bound values in one order. For text, an empty string counts as empty on both sides.
 */
#include "condition.h"

#include "dataerror.h"

namespace {

bool isText(const FieldDef &f)
{
    return f.type == FieldType::Text || f.type == FieldType::Memo;
}

// A text field written by hand may hold an empty text rather than nothing: both are empty.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString emptyTest(const FieldDef &f)
{
    // For a text field "Nom" this gives "(Nom IS NULL OR Nom = '')"; other types test for null
    // only.
    return isText(f) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(f.name) : QStringLiteral("%1 IS NULL").arg(f.name);
}

QString notEmptyTest(const FieldDef &f)
{
    // A null text also fails "<> ''" in SQL, so one comparison excludes both kinds of empty.
    return isText(f) ? QStringLiteral("%1 <> ''").arg(f.name) : QStringLiteral("%1 IS NOT NULL").arg(f.name);
}

QString marks(qsizetype count)
{
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return list.join(u", ");
}

} // namespace

// --- building -----------------------------------------------------------------------------

Condition &Condition::equal(const QString &field, const QVariant &value)
{
    // The builders only append: the same field may appear in several terms, all of which must
    // hold.
    m_terms.push_back({field, Op::Equal, {value}});
    return *this;
}

Condition &Condition::between(const QString &field, const QVariant &low, const QVariant &high)
{
    m_terms.push_back({field, Op::Between, {low, high}});
    return *this;
}

Condition &Condition::atLeastBelow(const QString &field, const QVariant &low, const QVariant &below)
{
    m_terms.push_back({field, Op::AtLeastBelow, {low, below}});
    return *this;
}

Condition &Condition::in(const QString &field, const QVariantList &values)
{
    m_terms.push_back({field, Op::In, values});
    return *this;
}

Condition &Condition::notIn(const QString &field, const QVariantList &values)
{
    m_terms.push_back({field, Op::NotIn, values});
    return *this;
}

Condition &Condition::isNull(const QString &field)
{
    m_terms.push_back({field, Op::IsNull, {}});
    return *this;
}

Condition &Condition::isNotNull(const QString &field)
{
    m_terms.push_back({field, Op::IsNotNull, {}});
    return *this;
}

Condition &Condition::andAlso(const Condition &other)
{
    m_terms.insert(m_terms.end(), other.m_terms.begin(), other.m_terms.end());
    return *this;
}

// --- compiled -----------------------------------------------------------------------------

CompiledCondition::CompiledCondition(const Condition &condition, const TableDef &def, const QDate &today)
{
    using Op = Condition::Op;
    QStringList parts;
    for (const Condition::Term &given : condition.terms()) {
        Term term;
        term.column = def.fieldIndex(given.field);
        // An unknown field throws, so no compiled condition exists for a condition that names one.
        if (term.column < 0)
            throw DataError(QStringLiteral("Champ '%1' non trouvé").arg(given.field));
        const FieldDef &f = def.fields[term.column];
        term.op = given.op;
        QVariantList values;
        for (const QVariant &v : given.values)
            values << Fields::normalize(f, v, today);

        QString sql;
        switch (given.op) {
        case Op::Equal:
            // Equal to an empty value becomes the IsNull term, so admits() applies the empty test
            // too and no value is bound.
            if (!values.value(0).isValid()) {
                term.op = Op::IsNull;
                sql = emptyTest(f);
                values = {};
            } else {
                term.values = {values[0]};
                sql = QStringLiteral("%1 = ?").arg(f.name);
            }
            break;
        case Op::Between:
        case Op::AtLeastBelow: {
            const QVariant low = values.value(0), high = values.value(1);
            term.values = {low, high};
            QStringList sides;
            if (low.isValid())
                sides << QStringLiteral("%1 >= ?").arg(f.name);
            if (high.isValid())
                sides << (given.op == Op::Between ? QStringLiteral("%1 <= ?") : QStringLiteral("%1 < ?")).arg(f.name);
            // With both sides open only a null is refused, as admits() does.
            sql = sides.isEmpty() ? QStringLiteral("%1 IS NOT NULL").arg(f.name) : sides.join(QStringLiteral(" AND "));
            values = {};
            // Only the bounds that are present are bound, low before high, in the order of the
            // marks: between(Age, 18, null) gives "Age >= ?" with [18].
            for (const QVariant &v : {low, high})
                if (v.isValid())
                    values << v;
            break;
        }
        case Op::In:
        case Op::NotIn: {
            // Empty values are taken out of the list, since SQL's IN never matches a null; only a
            // flag remembers them.
            bool withEmpty = false;
            QVariantList kept;
            for (const QVariant &v : values) {
                if (v.isValid())
                    kept << v;
                else
                    withEmpty = true;
            }
            term.values = kept;
            values = kept;
            const QString list = QStringLiteral("%1 %2 (%3)")
                                     .arg(f.name, given.op == Op::In ? QStringLiteral("IN") : QStringLiteral("NOT IN"),
                                          marks(kept.size()));
            if (given.op == Op::In) {
                // An empty value among the wanted ones admits the empty fields.
                QStringList alternatives;
                if (withEmpty)
                    alternatives << emptyTest(f);
                if (!kept.isEmpty())
                    alternatives << list;
                // With no values at all, In admits no row ("1 = 0"); in(Nom, {null, "A"}) gives
                // "(Nom IS NULL OR Nom = '') OR Nom IN (?)".
                sql = alternatives.isEmpty() ? QStringLiteral("1 = 0") : alternatives.join(QStringLiteral(" OR "));
            } else {
                // SQL's NOT IN alone rejects a null field; an empty field is in none of the values.
                sql = kept.isEmpty() ? QStringLiteral("1 = 1") : QStringLiteral("%1 IS NULL OR %2").arg(f.name, list);
            }
            if (withEmpty && given.op == Op::In)
                term.values.prepend(QVariant()); // remembered for admits()
            break;
        }
        case Op::IsNull:
            sql = emptyTest(f);
            values = {};
            break;
        case Op::IsNotNull:
            sql = notEmptyTest(f);
            values = {};
            break;
        }
        // Each fragment is wrapped in parentheses, so an OR inside it does not spread across the
        // AND that joins the terms.
        parts << QStringLiteral("(%1)").arg(sql);
        for (const QVariant &v : values)
            m_sqlValues << Fields::toSql(f, v);
        m_terms.push_back(std::move(term));
    }
    m_sql = parts.join(QStringLiteral(" AND "));
}

bool CompiledCondition::admits(const Record &record) const
{
    using Op = Condition::Op;
    for (const Term &t : m_terms) {
        const QVariant v = record.value(t.column);
        // Empty covers a null and an empty string, as emptyTest does in SQL.
        const bool empty = isEmptyValue(v);
        bool ok = false;
        switch (t.op) {
        case Op::Equal:
            // A null field never equals anything, as in SQL.
            ok = v.isValid() && Fields::compare(v, t.values[0]) == 0;
            break;
        case Op::Between:
        case Op::AtLeastBelow: {
            const QVariant &low = t.values[0], &high = t.values[1];
            // A null field fails any range, as SQL comparisons with NULL do; an open side is
            // skipped.
            ok = v.isValid() && (!low.isValid() || Fields::compare(v, low) >= 0);
            if (ok && high.isValid()) {
                const int c = Fields::compare(v, high);
                ok = t.op == Op::Between ? c <= 0 : c < 0;
            }
            break;
        }
        case Op::In:
            for (const QVariant &w : t.values) {
                // An invalid entry in the list marks an empty value and matches an empty field.
                if (w.isValid() ? v.isValid() && Fields::compare(v, w) == 0 : empty) {
                    ok = true;
                    break;
                }
            }
            break;
        case Op::NotIn:
            ok = true;
            // A null field passes, matching "IS NULL OR ... NOT IN" in the SQL.
            if (v.isValid())
                for (const QVariant &w : t.values)
                    if (Fields::compare(v, w) == 0)
                        ok = false;
            break;
        case Op::IsNull:
            ok = empty;
            break;
        case Op::IsNotNull:
            ok = !empty;
            break;
        }
        // The terms are ANDed, so the first one that fails decides; with no terms every record is
        // admitted.
        if (!ok)
            return false;
    }
    return true;
}
