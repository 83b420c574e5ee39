/*
 * Turns the journal's views into Conditions on its columns and reads per-payment totals from a
 * cursor. multipleSelection starts from the date range and adds a test only for each criterion
 * that is not empty.
 */
#include "journalviews.h"

namespace JournalViews {

namespace {

// Admits no line at all.
Condition nothing()
{
    return Condition().in(QStringLiteral("DAT"), {});
}

} // namespace

Condition dayView(const QDate &day)
{
    if (!day.isValid())
        return nothing();
    return Condition().equal(QStringLiteral("DAT"), day);
}

Condition multipleSelection(const Criteria &criteria)
{
    // A missing bound yields no line at all, rather than an open range.
    if (!criteria.from.isValid() || !criteria.to.isValid())
        return nothing();
    Condition c;
    c.between(QStringLiteral("DAT"), criteria.from, criteria.to);
    if (!criteria.payment.isEmpty())
        c.equal(QStringLiteral("MOYREG"), criteria.payment);
    // For "DUP" the bounds are "DUP" and "DUP{", so "DUPONT" is admitted and "DUR" is not.
    if (!criteria.name.isEmpty()) // "{" comes after the letters, digits, space and punctuation
        c.atLeastBelow(QStringLiteral("NOM"), criteria.name, criteria.name + u'{');
    if (!criteria.act.isEmpty())
        c.equal(QStringLiteral("ACTE"), criteria.act);
    const QString point = QStringLiteral("POINT");
    if (criteria.pointing == u"P" || criteria.pointing == u"A")
        c.equal(point, criteria.pointing);
    else if (criteria.pointing == u"0")
        c.notIn(point, {QStringLiteral("P"), QStringLiteral("A")});
    return c;
}

std::vector<PaymentGroup> groupsByPayment(const Cursor &journal)
{
    std::vector<PaymentGroup> groups;
    // The sums come back in the order the columns were asked for, so sums[0] is TARIF and sums[1]
    // is NBR.
    for (const Cursor::GroupTotal &g :
         journal.totalsBy(QStringLiteral("MOYREG"), {QStringLiteral("TARIF"), QStringLiteral("NBR")}))
        groups.push_back({g.key.toString(), Money::fromUnits(g.sums[0]), g.count, g.sums[1]});
    return groups;
}

} // namespace JournalViews
