/*
 * Fixed-width text printouts of the journal: the list of selected lines, the bank deposit form and
 * the monthly journal. Each free function feeds its lines one at a time to a builder class and
 * then calls take or finish, so the view can also drive a builder row by row. The finishing call
 * moves the builder's content out. DepositForm and MonthlyJournal hold a Printout that is replaced
 * by an error-only Printout when a printed line has no fee, so no half printout escapes. Amounts
 * are formatted through Currency, and totals through addLine and totalsTexts.
 */
#include "rules/journalprintouts.h"

#include "data/dates.h"
#include "rules/datepanel.h"

#include <algorithm>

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
    // The returned Printout has no lines, only the error.
    Printout printout;
    printout.error = error;
    return printout;
}

// The act code at the left of a field of 14, the amount ending the field.
QString actAndAmount(const QString &acte, const QString &amount)
{
    constexpr int width = 14;
    // For "C" and "25.00" the gap is 14 - 1 - 5 = 8 spaces; when the two are longer than 14
    // together, no space is put and the field overflows.
    const qsizetype gap = width - acte.size() - amount.size();
    return acte + QString(gap > 0 ? gap : 0, u' ') + amount;
}

} // namespace

QStringList selectionPrintout(const QList<Line> &shownLines, const Currency &currency)
{
    SelectionPrintout printout(currency);
    for (const Line &line : shownLines)
        printout.add(line);
    return printout.take();
}

void SelectionPrintout::add(const Line &line)
{
    // A line without a fee is left out entirely.
    if (!line.tarif)
        return;
    const QString nbr = line.nbr ? QString::number(*line.nbr) : QString();
    // The columns are the date, two spaces, the name padded to 52, the count padded to 3, the
    // 14-wide act and amount, the symbol, and the payment code padded to 4. Since field never
    // cuts, a long name shifts every later column.
    m_lines << Dates::toText(line.date) + QStringLiteral("  ") + field(line.nom, 52) + field(nbr, 3)
                   + actAndAmount(line.acte, m_currency.number(*line.tarif)) + u' ' + m_currency.symbol
                   + QStringLiteral("   ") + field(line.moyReg, 4) + line.point;
}

Printout depositForm(const Practitioner &p, const QDate &today, const QList<Line> &chequeLines,
                     const Totals &chequeTotals, const Currency &currency)
{
    DepositForm form(p, today, currency);
    for (const Line &line : chequeLines)
        form.add(line);
    // Passing chequeTotals makes finish print the caller's totals rather than those summed while
    // adding.
    return form.finish(chequeTotals);
}

DepositForm::DepositForm(const Practitioner &p, const QDate &today, const Currency &currency)
    : m_currency(currency)
{
    // The header holds the practitioner and the date, the bank, the account number parts joined by
    // spaces, and the column titles.
    m_printout.lines
        << QStringLiteral("   Dr ") + p.nom + u' ' + p.prenom + QString(58, u' ') + QStringLiteral("Le ")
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
}

void DepositForm::add(const Line &line)
{
    // Totals are counted before the ok check, so totals() covers every line given, even after the
    // form has failed.
    addLine(m_totals, line);
    if (!m_printout.ok())
        return;
    if (!line.tarif) {
        // The first line without a fee turns the form into that error; the later lines add no
        // text.
        m_printout = failed(missingFeeError(line));
        return;
    }
    m_printout.lines << QStringLiteral("   ") + field(line.nom, 60) + m_currency.amount(*line.tarif);
}

Printout DepositForm::finish(const std::optional<Totals> &chequeTotals)
{
    if (!m_printout.ok())
        return std::move(m_printout);
    // The count and total of the cheques come from the caller when given, otherwise from the lines
    // added.
    const TotalsTexts texts = totalsTexts(chequeTotals.value_or(m_totals), m_currency);
    m_printout.lines << QString()
                     << QStringLiteral("           Nombre de chèques = ") + texts.nbrChq
                            + QStringLiteral("  TOTAL = ") + texts.totChq;
    return std::move(m_printout);
}

QString totalsLine(const TotalsTexts &t)
{
    return QStringLiteral("    CHQ = ") + t.totChq + QStringLiteral("  ESP = ") + t.totEsp
           + QStringLiteral("  TP = ") + t.totTp + QStringLiteral("  NR = ") + t.totNr
           + QStringLiteral("  TOTAL = ") + t.total;
}

Printout monthlyJournal(int year, int month, const QList<Line> &monthLines, const Currency &currency)
{
    // The builder takes the lines day after day; a list in another order is put in date
    // order first, each day's lines keeping the order they came in.
    QList<Line> inOrder;
    // Only valid dates of the requested month are kept. The add method filters the same way, so
    // this step only keeps them out of the sort.
    for (const Line &line : monthLines)
        if (line.date.isValid() && line.date.year() == year && line.date.month() == month)
            inOrder.append(line);
    // The builder opens a new section whenever the day changes. Unsorted lines of days 3, 5 and 3
    // would give day 3 two sections, each with its own totals.
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const Line &a, const Line &b) { return a.date < b.date; });
    MonthlyJournal journal(year, month, currency);
    for (const Line &line : std::as_const(inOrder))
        journal.add(line);
    return journal.finish();
}

MonthlyJournal::MonthlyJournal(int year, int month, const Currency &currency)
    : m_year(year), m_month(month), m_currency(currency)
{
    // An impossible month such as 13 fails at once; add then ignores every line, and finish
    // returns the error.
    if (!QDate(year, month, 1).isValid()) {
        m_printout = failed(QStringLiteral("Le mois à imprimer n'est pas une date correcte."));
        return;
    }
    m_monthTitle = DatePanel::monthName(month) + u' ' + QString::number(year);
    m_printout.lines.reserve(2500);
    // The title sits after two blank lines and 35 spaces, as in "Mois de Mars 2026".
    m_printout.lines << QString() << QString() << QString(35, u' ') + QStringLiteral("Mois de ") + m_monthTitle;
}

void MonthlyJournal::add(const Line &line)
{
    // Lines outside the month, or with an invalid date, are not counted in any total.
    if (!m_printout.ok() || !line.date.isValid() || line.date.year() != m_year || line.date.month() != m_month)
        return;
    const int day = line.date.day();
    if (day != m_day) {
        // Closing the previous day can fail the printout when that day had acts and a line without
        // a fee.
        endDay();
        if (!m_printout.ok())
            return;
        m_day = day;
        // The section's first line is recorded so that endDay can cut the section off when the day
        // counts no act.
        m_dayStart = m_printout.lines.size();
        m_printout.lines << QString() << QString()
                         << QStringLiteral("       Journée du ") + DatePanel::rangeText(line.date) << QString()
                         << QStringLiteral("       NOM + PRENOM") + QString(48, u' ')
                                + QStringLiteral("MONTANT     REG");
    }
    // Every line of the month is counted, with or without a fee.
    addLine(m_dayTotals, line);
    if (!line.tarif) {
        // Only the first missing fee of the day is kept. It is reported in endDay only if the day
        // counts acts, so a day of no act drops it silently.
        if (m_dayError.isEmpty())
            m_dayError = missingFeeError(line);
        return;
    }
    // Once the day has an error, its later lines are not printed, since the day will fail or be
    // dropped anyway.
    if (!m_dayError.isEmpty())
        return;
    const QString amount = m_currency.number(*line.tarif);
    // The amount ends in column 73 unless the name is too long for it.
    const qsizetype gap = 73 - 7 - line.nom.size() - amount.size();
    m_printout.lines << QString(7, u' ') + line.nom + QString(gap > 0 ? gap : 0, u' ') + amount + u' '
                            + m_currency.symbol + QStringLiteral("    ") + line.moyReg;
}

void MonthlyJournal::endDay()
{
    // No day is open before the first line, or after the last day has been closed.
    if (m_day == 0)
        return;
    // The month totals take every day's totals, including days whose section is dropped.
    m_monthTotals += m_dayTotals;
    if (m_dayTotals.acts == 0) {
        // Lines of no act are counted in the month but get no section.
        m_printout.lines.resize(m_dayStart);
    } else if (!m_dayError.isEmpty()) {
        // A day with acts and a missing fee fails the whole printout.
        m_printout = failed(m_dayError);
        return;
    } else {
        m_printout.lines << QString() << totalsLine(totalsTexts(m_dayTotals, m_currency));
    }
    // The state is reset, so the endDay call in finish after the last day closes it only once.
    m_day = 0;
    m_dayTotals = Totals();
    m_dayError.clear();
}

Printout MonthlyJournal::finish()
{
    // The last day is closed here because no day change follows it.
    endDay();
    if (!m_printout.ok())
        return std::move(m_printout);
    m_printout.lines << QString() << QString()
                     << QStringLiteral("       Total du mois de ") + m_monthTitle + QStringLiteral(" :")
                     << QString() << totalsLine(totalsTexts(m_monthTotals, m_currency));
    // The totals are set only when the printout succeeds, for the results panel.
    m_printout.totals = m_monthTotals;
    return std::move(m_printout);
}

} // namespace Journal
