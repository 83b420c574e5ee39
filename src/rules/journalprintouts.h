#pragma once

#include "rules/journalrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The three journal printouts as text lines for the notepad, laid out in characters for a
// fixed-pitch font.
namespace Journal {

// A printout, or the reason it could not be made (then no line is given, so that the notepad
// never holds half a printout).
struct Printout
{
    QStringList lines;
    QString error;  // French, for a message box; empty when the printout was made
    Totals totals;  // of the month, for the monthly journal: the results panel shows them after

    bool ok() const { return error.isEmpty(); }
};

// The practitioner's and the bank's particulars as the settings hold them.
struct Practitioner
{
    QString nom, prenom, adresse, cp, ville;
    QString banque, adresseBanq, cpBanq, villeBanq;
    QString code, guichet, compte, cle;
};

// The shown lines, one text line each; lines without a fee are left out.
QStringList selectionPrintout(const QList<Line> &shownLines, const Currency &currency);

// The same, built as the lines are read: one pass over the view's rows.
class SelectionPrintout
{
public:
    explicit SelectionPrintout(const Currency &currency) : m_currency(currency) {}
    void add(const Line &line);
    QStringList take() { return std::move(m_lines); }

private:
    Currency m_currency;
    QStringList m_lines;
};

// The bank deposit form of the cheque lines shown, with their totals.
Printout depositForm(const Practitioner &practitioner, const QDate &today,
                     const QList<Line> &chequeLines, const Totals &chequeTotals,
                     const Currency &currency);

// The same, built as the cheque lines are read, their totals summed on the way: one pass over
// the view's rows. totals() are those of every line given, also when the form failed.
class DepositForm
{
public:
    DepositForm(const Practitioner &practitioner, const QDate &today, const Currency &currency);
    void add(const Line &line);
    const Totals &totals() const { return m_totals; }
    // The form with the totals summed; chequeTotals instead when given.
    Printout finish(const std::optional<Totals> &chequeTotals = std::nullopt);

private:
    Currency m_currency;
    Printout m_printout;
    Totals m_totals;
};

// The journal of one month, day by day, from its lines in the view's order. A day is printed
// when its act count is not zero; the month totals cover every line of the month.
Printout monthlyJournal(int year, int month, const QList<Line> &monthLines,
                        const Currency &currency);

// The same, built as the month's lines are read in date order (the view's): one pass over
// the rows, each day's section written as its lines come and dropped if it counts no act.
class MonthlyJournal
{
public:
    MonthlyJournal(int year, int month, const Currency &currency);
    void add(const Line &line);
    Printout finish();

private:
    void endDay();

    int m_year, m_month;
    Currency m_currency;
    QString m_monthTitle;
    Printout m_printout;
    int m_day = 0;             // the day being read, 0 before the first
    qsizetype m_dayStart = 0;  // where its section starts in the lines
    Totals m_dayTotals, m_monthTotals;
    QString m_dayError;        // its first line without a fee, reported if the day is printed
};

// The totals line of a day or a month.
QString totalsLine(const TotalsTexts &texts);

} // namespace Journal
