/*
 * Totals of the receipts journal, summed from database groups (totalsFromGroups) or line by line
 * (addLine, totalsOfLines). Both paths route each amount through addToCode, so the two give the
 * same fields for the same lines. Totals are also added together, turned into label texts through
 * Currency, and the file has the padding helper the printouts use.
 */
#include "rules/journalrules.h"

#include <QLocale>

namespace Journal {

namespace {

void addToCode(Totals &totals, const QString &code, Money tarif, std::int64_t lines)
{
    // Codes match exactly and case-sensitively, and an unknown code adds nothing here. ESP keeps
    // no line count.
    if (code == QStringView(u"ESP")) {
        totals.esp += tarif;
    } else if (code == QStringView(u"CHQ")) {
        totals.chq += tarif;
        totals.chqLines += lines;
    } else if (code == QStringView(u"CB")) {
        totals.cb += tarif;
        totals.cbLines += lines;
    } else if (code == QStringView(u"TP")) {
        totals.tp += tarif;
        totals.tpLines += lines;
    } else if (code == QStringView(u"NR")) {
        totals.nr += tarif;
        totals.nrLines += lines;
    }
}

} // namespace

QStringList paymentCodes()
{
    return {QStringLiteral("ESP"), QStringLiteral("CHQ"), QStringLiteral("CB"), QStringLiteral("TP"),
            QStringLiteral("NR")};
}

Currency Currency::withSystemSeparator(const QString &symbol)
{
    const QString point = QLocale::system().decimalPoint();
    // Only the first character of the system's separator is used, and '.' when it is empty.
    return Currency{symbol, point.isEmpty() ? u'.' : point.front()};
}

Totals totalsFromGroups(const QList<CodeGroup> &groups)
{
    Totals totals;
    for (const CodeGroup &group : groups) {
        totals.acts = Money::saturatedAdd(totals.acts, group.acts);
        totals.total += group.tarif;
        addToCode(totals, group.moyReg, group.tarif, group.lines);
    }
    return totals;
}

void addLine(Totals &totals, const Line &line)
{
    // A missing fee counts as zero and a missing count adds no act, yet the line still counts once
    // for its code: a CHQ line without a fee raises chqLines but not chq.
    const Money tarif = line.tarif.value_or(Money());
    totals.acts = Money::saturatedAdd(totals.acts, line.nbr.value_or(0));
    totals.total += tarif;
    addToCode(totals, line.moyReg, tarif, 1);
}

Totals totalsOfLines(const QList<Line> &lines)
{
    Totals totals;
    for (const Line &line : lines)
        addLine(totals, line);
    return totals;
}

Totals &operator+=(Totals &sum, const Totals &more)
{
    sum.acts = Money::saturatedAdd(sum.acts, more.acts);
    sum.total += more.total;
    sum.esp += more.esp;
    sum.chq += more.chq;
    sum.cb += more.cb;
    sum.tp += more.tp;
    sum.nr += more.nr;
    sum.chqLines += more.chqLines;
    sum.cbLines += more.cbLines;
    sum.tpLines += more.tpLines;
    sum.nrLines += more.nrLines;
    return sum;
}

TotalsTexts totalsTexts(const Totals &totals, const Currency &currency)
{
    TotalsTexts texts;
    texts.total = currency.amount(totals.total);
    texts.totEsp = currency.amount(totals.esp);
    texts.totChq = currency.amount(totals.chq);
    texts.totCb = currency.amount(totals.cb);
    texts.totTp = currency.amount(totals.tp);
    texts.totNr = currency.amount(totals.nr);
    texts.nbrActes = QString::number(totals.acts);
    texts.nbrChq = QString::number(totals.chqLines);
    texts.nbrCb = QString::number(totals.cbLines);
    texts.nbrTp = QString::number(totals.tpLines);
    texts.nbrNr = QString::number(totals.nrLines);
    return texts;
}

QString field(const QString &text, int width)
{
    // For example "NR" in a width of 4 becomes "NR  ", while a text of 5 characters in that width
    // is returned whole.
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

} // namespace Journal
