#include "journalviews.h"

namespace Journal {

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
    if (!criteria.from.isValid() || !criteria.to.isValid())
        return nothing();
    Condition c;
    c.between(QStringLiteral("DAT"), criteria.from, criteria.to);
    if (!criteria.payment.isEmpty())
        c.equal(QStringLiteral("MOYREG"), criteria.payment);
    if (!criteria.name.isEmpty()) // "{" follows the letters, digits, space and punctuation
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

const QStringList &paymentCodes()
{
    static const QStringList codes{QStringLiteral("ESP"), QStringLiteral("CHQ"), QStringLiteral("CB"),
                                   QStringLiteral("TP"), QStringLiteral("NR")};
    return codes;
}

Totals totalsFromGroups(const std::vector<Cursor::GroupTotal> &byPayment)
{
    Totals t;
    for (const Cursor::GroupTotal &g : byPayment) {
        const Money amount = Money::fromUnits(g.sums.size() > 0 ? g.sums[0] : 0);
        t.total = t.total + amount;
        t.acts += g.sums.size() > 1 ? g.sums[1] : 0;
        if (!g.key.isValid())
            continue;
        const QString code = g.key.toString();
        PaymentTotal *p = code == u"ESP" ? &t.esp
                          : code == u"CHQ" ? &t.chq
                          : code == u"CB"  ? &t.cb
                          : code == u"TP"  ? &t.tp
                          : code == u"NR"  ? &t.nr
                                           : nullptr;
        if (p) {
            p->lines += g.count;
            p->amount = p->amount + amount;
        }
    }
    return t;
}

Totals totalsOf(const Cursor &journal)
{
    return totalsFromGroups(journal.totalsBy(QStringLiteral("MOYREG"), {QStringLiteral("TARIF"), QStringLiteral("NBR")}));
}

} // namespace Journal
