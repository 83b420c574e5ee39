#include "rules/journalprintouts.h"

#include "data/dates.h"
#include "rules/datepanel.h"

namespace Journal {

namespace {

// "Le montant de l'acte du 05/03/26 (DUPONT Jean) est vide."
QString missingFeeError(const Line &line)
{
    return QStringLiteral("Le montant de l'acte du %1 (%2) est vide.\n"
                          "Saisissez-le dans le Livre Journal, puis relancez l'impression.")
        .arg(Dates::toText(line.date), line.nom);
}

Printout failed(const QString &error)
{
    Printout printout;
    printout.error = error;
    return printout;
}

// The act code at the left of a field of 14, the amount ending the field.
QString actAndAmount(const QString &acte, const QString &amount)
{
    constexpr int width = 14;
    const qsizetype gap = width - acte.size() - amount.size();
    return acte + QString(gap > 0 ? gap : 0, u' ') + amount;
}

} // namespace

QStringList selectionPrintout(const QList<Line> &shownLines, const Currency &currency)
{
    QStringList out;
    for (const Line &line : shownLines) {
        if (!line.tarif)
            continue;
        const QString nbr = line.nbr ? QString::number(*line.nbr) : QString();
        out << Dates::toText(line.date) + QStringLiteral("  ") + field(line.nom, 52) + field(nbr, 3)
                   + actAndAmount(line.acte, currency.number(*line.tarif)) + u' ' + currency.symbol
                   + QStringLiteral("   ") + field(line.moyReg, 4) + line.point;
    }
    return out;
}

Printout depositForm(const Practitioner &p, const QDate &today, const QList<Line> &chequeLines,
                     const Totals &chequeTotals, const Currency &currency)
{
    Printout printout;
    QStringList &out = printout.lines;
    out << QStringLiteral("   Dr ") + p.nom + u' ' + p.prenom + QString(58, u' ') + QStringLiteral("Le ")
               + Dates::toText(today)
        << QStringLiteral("   ") + p.adresse
        << QStringLiteral("   ") + p.cp + u' ' + p.ville
        << QString()
        << QStringLiteral("   Banque : ") + p.banque
        << QStringLiteral("   ") + p.adresseBanq
        << QStringLiteral("   ") + p.cpBanq + u' ' + p.villeBanq
        << QString()
        << QStringLiteral("           N° compte : ") + p.code + u' ' + p.guichet + u' ' + p.compte + u' '
               + p.cle
        << QString()
        << QStringLiteral("   EMETTEUR") + QString(52, u' ') + QStringLiteral("MONTANT");
    for (const Line &line : chequeLines) {
        if (!line.tarif)
            return failed(missingFeeError(line));
        out << QStringLiteral("   ") + field(line.nom, 60) + currency.amount(*line.tarif);
    }
    const TotalsTexts texts = totalsTexts(chequeTotals, currency);
    out << QString()
        << QStringLiteral("           Nombre de chèques = ") + texts.nbrChq + QStringLiteral("  TOTAL = ")
               + texts.totChq;
    return printout;
}

QString totalsLine(const TotalsTexts &t)
{
    return QStringLiteral("    CHQ = ") + t.totChq + QStringLiteral("  ESP = ") + t.totEsp
           + QStringLiteral("  TP = ") + t.totTp + QStringLiteral("  NR = ") + t.totNr
           + QStringLiteral("  TOTAL = ") + t.total;
}

Printout monthlyJournal(int year, int month, const QList<Line> &monthLines, const Currency &currency)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return failed(QStringLiteral("Le mois à imprimer n'est pas une date correcte."));

    // Lines by day number, in the order they came.
    QList<QList<Line>> days(first.daysInMonth() + 1);
    for (const Line &line : monthLines)
        if (line.date.isValid() && line.date.year() == year && line.date.month() == month)
            days[line.date.day()].append(line);

    const QString monthTitle = DatePanel::monthName(month) + u' ' + QString::number(year);
    Printout printout;
    QStringList &out = printout.lines;
    out << QString() << QString() << QString(35, u' ') + QStringLiteral("Mois de ") + monthTitle;

    Totals monthTotals;
    for (int day = 1; day < days.size(); ++day) {
        const Totals dayTotals = totalsOfLines(days[day]);
        monthTotals += dayTotals;
        if (dayTotals.acts == 0)
            continue; // lines of no act are counted in the month but get no section
        out << QString() << QString()
            << QStringLiteral("       Journée du ") + DatePanel::rangeText(QDate(year, month, day))
            << QString()
            << QStringLiteral("       NOM + PRENOM") + QString(48, u' ') + QStringLiteral("MONTANT     REG");
        for (const Line &line : days[day]) {
            if (!line.tarif)
                return failed(missingFeeError(line));
            const QString amount = currency.number(*line.tarif);
            // The amount ends in column 73 unless the name is too long for it.
            const qsizetype gap = 73 - 7 - line.nom.size() - amount.size();
            out << QString(7, u' ') + line.nom + QString(gap > 0 ? gap : 0, u' ') + amount + u' '
                       + currency.symbol + QStringLiteral("    ") + line.moyReg;
        }
        out << QString() << totalsLine(totalsTexts(dayTotals, currency));
    }
    out << QString() << QString()
        << QStringLiteral("       Total du mois de ") + monthTitle + QStringLiteral(" :")
        << QString()
        << totalsLine(totalsTexts(monthTotals, currency));
    printout.totals = monthTotals;
    return printout;
}

} // namespace Journal
